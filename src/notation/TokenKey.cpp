#include "notation/TokenKey.h"

#include "song/NoteToken.h"

namespace nt {

// Pitch index 0, the A of octave 4, is MIDI key 57.
int tokenKey(std::string_view t) { return 57 + NoteToken::parse(t).unclampedPitch(0); }

}  // namespace nt
