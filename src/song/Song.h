#pragma once

#include <array>
#include <string>

#include "song/SongLimits.h"

namespace nt {


// One of the nine melody parts. Field names are the song file's established names.
struct MelodyPart {
  int Wave = 0;     // 0 sine, 1 square
  int Volume = 0;   // 0 (silent) to 5
  std::string Name; // UTF-8
  int Attack = 0;   // 1..3, units of 20 ms
  int Decay = 0;    // 1..127
  int Release = 0;  // 1..3
  int Sustain = 0;  // 1..31
  std::string Notes;  // 8-character note tokens, empty for a silent part
};

// The current song.
struct Song {
  std::string Name;  // UTF-8; at most 20 bytes in the legacy code page
  int Speed = 0;     // 1 (slowest) to 4
  int RhythmNumerator = 0;    // 1..16
  int RhythmDenominator = 0;  // 2, 4, 8 or 16
  int Shift = 0;     // -38..38 semitones
  std::array<MelodyPart, kPartCount> Parts;
};

}  // namespace nt
