#pragma once

#include <QStringList>

#include "editor/EditorKeys.h"

namespace nt {

// What the keyboard layout in use types at each piano key's place, as the user's
// keyboard labels it, in the order of EditorKeys::pianoKeys(): "Y" at the lower row's
// first place on a German layout, "W" on a French one. Read from the X server's keymap
// when the program runs on X11; elsewhere, or for a place the keymap gives no
// character, the US layout's character.
QStringList pianoKeyCaps();

}  // namespace nt
