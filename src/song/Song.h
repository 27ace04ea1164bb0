#pragma once

#include <array>
#include <string>

#include "song/SongLimits.h"

namespace nt {


// One of the nine melody parts.
struct MelodyPart {
  int wave = 0;     // 0 sine, 1 square
  int volume = 0;   // 0 (silent) to 5
  std::string name; // UTF-8
  int attack = 0;   // 1..3, units of 20 ms
  int decay = 0;    // 1..127
  int release = 0;  // 1..3
  int sustain = 0;  // 1..31
  std::string notes;  // 8-character note tokens, empty for a silent part
};

// The current song.
struct Song {
  std::string name;  // UTF-8; at most 20 bytes in the legacy code page
  int speed = 0;     // 1 (slowest) to 4
  int rhythmNumerator = 0;    // 1..16
  int rhythmDenominator = 0;  // 2, 4, 8 or 16
  int shift = 0;     // -38..38 semitones
  std::array<MelodyPart, kPartCount> parts;
};

}  // namespace nt
