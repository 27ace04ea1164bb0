/*
 * Does the arithmetic behind the speed, rhythm, shift and volume controls in functions that keep
 * no state and need no window. Option indexes and song values are converted both ways, with
 * unknown input mostly brought to a usable value instead of being reported. The knob functions
 * translate between pixel positions and levels through the shared track constants.
 */
#include "dialogs/DialogRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "song/SongChecks.h"

namespace nt {

int speedOptionIndex(int speed) {
  switch (speed) {
    case 2: return 0;
    case 4: return 2;
    default: return 1;
  }
}

int speedOfOption(int index) { return std::clamp(index, 0, 2) + 2; }

bool numeratorAllowed(int denominator, int numerator) {
  switch (denominator) {
    case 2: return numerator >= 1 && numerator <= 3;
    case 4: return numerator >= 1 && numerator <= 7;
    case 8: return numerator >= 2 && numerator <= 15;
    case 16: return numerator >= 4 && numerator <= 16;
    default: return false;
  }
}

int numeratorForDenominator(int denominator, int numerator) {
  if (numeratorAllowed(denominator, numerator)) return numerator;
  switch (denominator) {
    case 2: return 3;
    case 4: return 7;
    case 8: return numerator < 2 ? 2 : 15;
    // A numerator that another denominator allows is at most 15, so it can only fail here by being
    // below 4.
    case 16: return 4;
    default: return numerator;
  }
}

int denominatorIndex(int denominator) {
  switch (denominator) {
    case 2: return 0;
    case 8: return 2;
    case 16: return 3;
    default: return 1;
  }
}

int denominatorOfIndex(int index) { return 2 << std::clamp(index, 0, 3); }

ShiftRange shiftRange(const SongState& st) {
  ShiftRange r;
  if (!st.songHasNotes) return r;
  int highest = 0;
  int lowest = kHighestPitch;
  findPitchRange(st, highest, lowest);
  // The lowest note may sink to pitch 0 and the highest rise to kHighestPitch: a lowest pitch of 5
  // gives a minimum of -5.
  r.minimum = -lowest;
  r.maximum = kHighestPitch - highest;
  return r;
}

std::string shiftRangeText(const ShiftRange& r) {
  std::string max = (r.maximum > 0 ? "+" : "") + std::to_string(r.maximum);
  return "(" + std::to_string(r.minimum) + "  -  " + max + ")";
}

int shiftStep(int value, int delta, const ShiftRange& r) {
  return std::clamp(value + delta, r.minimum, r.maximum);
}

int shiftValue(const std::string& shown) {
  char* end = nullptr;
  long v = std::strtol(shown.c_str(), &end, 10);
  // Clamped while still a long, so a huge number cannot overflow the int. "+12" reads as 12, and
  // "7x" as 7.
  return static_cast<int>(std::clamp(v, -1000L, 1000L));
}

int knobTop(int volume) { return kKnobTopMax - kKnobBand * std::clamp(volume, 0, 5); }

int knobVolume(int top) {
  // Top 32 gives |26 / 26 - 5| = 4. A top between two levels rounds to the nearer one.
  double v = std::fabs((top - kKnobTopMin) / static_cast<double>(kKnobBand) - 5.0);
  return std::clamp(static_cast<int>(std::lround(v)), 0, 5);
}

int knobTopForClick(int y) {
  y = std::clamp(y, 0, kTrackHeight - 1);
  // A click at 30 is in the second band: 30 - 4 + 6 = 32, the top of volume 4.
  return y - y % kKnobBand + kKnobTopMin;
}

int knobTopAfterDrag(int top, int d) {
  // The remainder has the sign of d, so both directions cut toward zero: 30 moves 26 pixels, -30
  // moves -26, and 20 none.
  int moved = top + (d - d % kKnobBand);
  if (moved <= 5) return kKnobTopMin;
  if (moved > kKnobTopMax) return kKnobTopMax;
  return moved;
}

}  // namespace nt
