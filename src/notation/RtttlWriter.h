#pragma once

#include <string>

#include "song/Song.h"

namespace nt {

struct RtttlWriteResult {
  bool ok = false;
  std::string message;  // why nothing was written
  std::string text;     // one line, ending with a line break
  int moved = 0;        // notes whose start or end moved to the sixteenth grid (triplets)
  int split = 0;        // notes longer than any value, written as several notes
  int dropped = 0;      // notes nothing was left of on the grid
};

// One melody (0-based) as ringtone text: its name and the song's, the speed as beats a
// minute, and the notes as laid out for the rhythm. Tied notes of one pitch become one
// value where ringtone text has it; triplet eighths, which it has not, are moved to the
// nearest sixteenth line so that the beats stay where they are.
RtttlWriteResult writeRtttl(const Song& song, int melody);

}  // namespace nt
