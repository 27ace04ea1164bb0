#pragma once

#include "dialogs/ui/PictureStore.h"
#include "app/UiTexts.h"
#include "song/SongChecks.h"
#include "song/SongState.h"

namespace nt {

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

  CheckContext checks() const { return CheckContext{texts.messages(), prompter}; }
};

}  // namespace nt
