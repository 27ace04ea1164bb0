// Clipboard text pasted into the melody editor: whatever the text holds, the note string
// stays whole valid tokens, and Undo brings back the string from before the paste.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "editor/ClipText.h"
#include "editor/EditorModel.h"
#include "editor/StringClipboard.h"
#include "song/NoteTokens.h"
#include "song/SongState.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool wholeTokens(const std::string& text) {
  if (text.size() % nt::kTokenSize != 0) return false;
  for (size_t i = 0; i < text.size(); i += nt::kTokenSize)
    if (!nt::isValidToken(std::string_view(text).substr(i, nt::kTokenSize))) return false;
  return true;
}

const char* const kMelodies[] = {
    "",
    "  C  4    D  8    E  8    F  2  ",
    "  G 12    A 12    B 12  > C  2.=> C  4  ",
    "  R  1    R  2  ",
};

}  // namespace

// The first byte picks the melody, the second the cell the cursor goes to (in steps of
// three ticks), the rest is the clipboard text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const nt::MessageTable texts;
  nt::SongState st;
  nt::newSong(st, 2);
  nt::ScriptedPrompter prompter;
  nt::StringClipboard clipboard(
      std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
  nt::EditorModel m(st, texts, prompter, clipboard);
  st.edit.editRhythm = {4, 4};
  st.edit.noteText = kMelodies[data[0] % std::size(kMelodies)];
  st.edit.topCell = 0;
  m.open();
  m.moveCursorTo((data[1] % 32) * 3);
  const std::string before = m.noteText();
  check(wholeTokens(before));

  m.editPaste();
  check(wholeTokens(m.noteText()));
  if (m.noteText() != before && m.state().undoEnabled) {
    m.editUndo();
    check(m.noteText() == before);
  }
  return 0;
}
