#include "song/PitchTables.h"

#include <cmath>
#include <numbers>

namespace nt {

namespace {

// The phone's own frequencies (tenths of a hertz). They are not exact equal
// temperament, and the phone's codes derive from these values, so they are kept as is.
constexpr std::array<int, kPitchCount> kFrequencies = {
    4401,  4661,  4937,  5229,  5539,  5867,  6215,  6583,  6974,  7387,
    7824,  8288,  8800,  9321,  9874,  10459, 11079, 11735, 12430, 13167,
    13947, 14773, 15649, 16576, 17600, 18643, 19748, 20918, 22157, 23470,
    24861, 26334, 27894, 29547, 31298, 33152, 35200, 37286, 39495};

std::array<int, kPitchCount> computeCoefficients() {
  std::array<int, kPitchCount> codes{};
  for (int i = 0; i < kPitchCount; ++i) {
    double angle = 2.0 * std::numbers::pi * kFrequencies[i] / 80000.0;
    int c = static_cast<int>(std::trunc(8192.0 * std::cos(angle)));
    codes[i] = c < 0 ? 16384 + c : c;  // 14-bit two's complement
  }
  return codes;
}

}  // namespace

const std::array<int, kPitchCount>& frequencyTable() { return kFrequencies; }

const std::array<int, kPitchCount>& toneCoefficientTable() {
  static const std::array<int, kPitchCount> codes = computeCoefficients();
  return codes;
}

std::string pitchName(int index) {
  static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const int fromC = index + 9 + 48;  // from the C four octaves below octave 4's
  if (fromC < 0) return "?";
  return std::string(kNames[fromC % 12]) + std::to_string(fromC / 12);
}

int nStaffNoteTop(char letter, int octaveNo) {
  int top = 93;
  switch (letter) {
    case 'D': top = 89; break;
    case 'E': top = 85; break;
    case 'F': top = 81; break;
    case 'G': top = 77; break;
    case 'A': top = 73; break;
    case 'B': top = 69; break;
    default: break;
  }
  if (octaveNo == 4) top += 28;
  else if (octaveNo == 6) top -= 28;
  else if (octaveNo == 7) top -= 56;
  return top;
}

}  // namespace nt
