#pragma once

#include <string>

#include "base/AtomicFile.h"
#include "base/PrivateProfile.h"
#include "base/ScriptedFileChooser.h"
#include "base/ScriptedPrompter.h"
#include "dialogs/StandardDialogs.h"
#include "song/SongState.h"
#include "texts/UiTexts.h"
#include "widgets/PictureStore.h"
#include "widgets/UiContext.h"

namespace nt::test {

// The texts of a delivered language file ("English", "Japanese"), as a user sees them.
inline UiTexts languageTexts(const std::string& language) {
  UiTexts t;
  std::string bytes;
  if (readWholeFile(NT_SOURCE_DIR "/data/Language/" + language + ".ini", bytes)) t.load(PrivateProfile::parse(bytes));
  return t;
}
inline UiTexts englishTexts() { return languageTexts("English"); }

// What a window is given: a new song, the texts of a delivered language, scripted
// message boxes and file dialogs, the built pictures and the settings dialogs.
struct WindowContext {
  SongState st;
  UiTexts texts;
  ScriptedPrompter prompter;
  ScriptedFileChooser chooser;
  PictureStore pictures{NT_APP_DIR "/Image", NT_APP_DIR "/Bmp", nullptr};
  UiContext ctx{st, texts, prompter, pictures, nullptr, &standardDialogs()};

  explicit WindowContext(const std::string& language = "English") : texts(languageTexts(language)) { newSong(st, 2); }
};

}  // namespace nt::test
