#pragma once

#include <string>

#include "song/SongState.h"

namespace nt {

// The song as the phone sounds it, as the bytes of a WAV file (8000 Hz, 16-bit mono):
// what `render` writes and File > Export Sound saves.
struct SoundFile {
  int message = 0;  // 0, or the ErrN that refuses the song (2 no notes, 6 and 7 the phone's limits)
  std::string bytes;
  double seconds = 0;
  bool cut = false;  // longer than the generator renders
};

// All parts, or only the parts chosen to listen to.
SoundFile songSoundFile(const SongState& st, bool allParts);

}  // namespace nt
