#pragma once

#include <string>

#include "song/SongState.h"

namespace nt {

// Speed: the options S, M, F stand for the speeds 2, 3 and 4.
int speedOptionIndex(int speed);  // 2 -> 0, 3 -> 1, 4 -> 2, any other -> 1
int speedOfOption(int index);

// Rhythm: denominator 2 allows numerators 1-3, 4 allows 1-7, 8 allows 2-15, 16 4-16.
bool numeratorAllowed(int denominator, int numerator);
// The numerator kept after choosing a denominator: the selected one when allowed,
// otherwise the nearest allowed one.
int numeratorForDenominator(int denominator, int numerator);
int denominatorIndex(int denominator);  // 2 -> 0, 4 -> 1, 8 -> 2, 16 -> 3
int denominatorOfIndex(int index);      // 0 -> 2 ... 3 -> 16

// Shift: the range that keeps every sounding note within the 39 semitones, without
// the current shift; -38..38 for a song without notes.
struct ShiftRange {
  int minimum = -kMaxShift;
  int maximum = kMaxShift;
  bool contains(int v) const { return v >= minimum && v <= maximum; }
};
ShiftRange shiftRange(const SongState& st);
std::string shiftRangeText(const ShiftRange& r);  // "(-5  -  +12)"
// One step of the up-down control, kept inside the range.
int shiftStep(int value, int delta, const ShiftRange& r);
// The shown value as a number; text that is not a number reads as 0.
int shiftValue(const std::string& shown);

// Volume knobs inside a 156-pixel track: level v has its top at 136 - 26 v.
constexpr int kKnobTopMax = 136;  // volume 0
constexpr int kKnobTopMin = 6;    // volume 5
constexpr int kKnobBand = 26;
constexpr int kTrackHeight = 156;
int knobTop(int volume);
int knobVolume(int top);
// A click at height y of the track puts the knob on the level of the clicked band.
int knobTopForClick(int y);
// Dragging by d pixels moves the knob in whole bands, held inside the track.
int knobTopAfterDrag(int top, int d);

}  // namespace nt
