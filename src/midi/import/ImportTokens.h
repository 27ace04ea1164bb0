#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "song/SongLimits.h"

namespace nt {

// The import's token tables. Lengths of the normalised file are MIDI ticks (480 a
// quarter); positions of lines are song ticks, "units" (48 a whole note).

constexpr int kMidiTicksPerUnit = 40;

// The MIDI keys the phone sounds: 57 (A3, pitch index 0) to 95 (B6, pitch index 38).
constexpr int kMidiKeyOfLowestPitch = 57;
constexpr int kMidiKeyOfHighestPitch = kMidiKeyOfLowestPitch + kHighestPitch;

// Octave prefix, letter and accidental of a MIDI key; "  R " outside keys 57..95, so
// that such a note is written as a rest of its length.
std::string noteHeadOfKey(int key);

// Units of a token: its ticks (NoteToken::ticks).
int tokenUnits(std::string_view token);

// True when a token's length field (characters 5 and 6) is "12".
bool isTripletToken(std::string_view token);

// Token i of a note string, empty beyond its end.
std::string_view tokenAt(std::string_view text, std::int64_t i);

// A run of tokens made from one of the tables. When the receiving line ends with a
// triplet token, triplet pieces go in front of the pieces made so far, so that the new
// triplets stand next to the old one.
struct TokenRun {
  std::string text;
  std::int64_t tokens = 0;
  std::int64_t units = 0;
};

// Table N: a note of ticks length with the given head, tied pieces, the last untied.
// False (and nothing built) when it would need more than maxTokens tokens.
bool noteRun(std::int64_t ticks, std::string_view head, bool afterTriplet, std::int64_t maxTokens, TokenRun& out);
// Table R: rests for ticks.
bool restRunTicks(std::int64_t ticks, bool afterTriplet, std::int64_t maxTokens, TokenRun& out);
// Table U: rests for units.
bool restRunUnits(std::int64_t units, bool afterTriplet, std::int64_t maxTokens, TokenRun& out);
// Units of table R for ticks (what the rest step adds to every silent line).
std::int64_t restUnitsForTicks(std::int64_t ticks);


}  // namespace nt
