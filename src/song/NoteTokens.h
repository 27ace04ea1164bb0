#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "song/PartTimeline.h"
#include "song/SongLimits.h"

namespace nt {


// NoteToken::parse(token).ticks() and .duration, for a token's text.
int tokenTicks(std::string_view token);
int durationOf(std::string_view token);

// Ticks of one bar for a rhythm, the numerator clamped to 1..16 and the denominator
// fitted to 2, 4, 8 or 16.
int ticksPerBar(int numerator, int denominator);

// The note string laid out for the rhythm: notes split at bar lines, tie pieces merged
// and split anew, filler rests before triplet eighths that would cross a bar line.
std::string layoutBars(std::string_view notes, int numerator, int denominator);
// The size of layoutBars' result without making it; counting stops once it is past
// limit, so any result above limit only says "too large".
size_t laidOutBytes(std::string_view notes, int numerator, int denominator, size_t limit);

// Decomposition of n ticks for a token head (prefix, letter, accidental): pieces from
// the duration table, shortest first, the last one carrying the mark.
std::string decomposeTicks(std::string_view head, int ticks, char lastMark);

void buildTimeline(std::string_view notes, PartTimeline& timeline);
std::string notesFromTimeline(const PartTimeline& timeline);

// Rest tokens that fill total ticks, split at bar lines; first is the number of ticks
// up to the next bar line, tripletCount (0..2) the triplet eighths of an open group.
// Without an open group the run lasts exactly total ticks, unless total is 1, 2 or 5.
std::string restRun(int total, int barTicks, int first, int tripletCount);

// The pitch index of a token's text with a shift (NoteToken::pitchIndex); a piece too
// short to be a token lies outside.
PitchIndex pitchIndexOf(std::string_view token, int shift);

// Phone time: the unit for a speed (24, 12, 6, 3 for speeds 1..4), a note's length in
// units, and the phone's code of a rhythm denominator.
int phoneUnit(int speed);
int noteUnits(int duration, char dot, int speed);
int denominatorCode(int denominator);

}  // namespace nt
