#pragma once

#include "widgets/PictureStore.h"
#include "texts/UiTexts.h"
#include "song/SongChecks.h"
#include "song/SongState.h"

namespace nt {

class DialogOpener;
class Prompter;
class SoundPlayback;

// What every window is given: the shared song state, the interface texts, where to
// show messages and where to find the pictures. Nothing here is owned.
struct UiContext {
  SongState& st;
  const UiTexts& texts;
  Prompter& prompter;
  PictureStore& pictures;
  // The program's sound; null where a window is built without it (it then stays silent).
  SoundPlayback* sound = nullptr;
  // The settings dialogs; null where a window is built without them (it then opens none).
  const DialogOpener* dialogs = nullptr;

  CheckContext checks() const { return CheckContext{texts.messages(), prompter}; }
};

}  // namespace nt
