#pragma once

#include <cstddef>
#include <cstdint>

#include "phone/PhoneFormat.h"
#include "song/PitchTables.h"

namespace nt::test {

// The largest phone file: empty steps of the longest delay and the closing step, 65,534
// words of steps in all, at speed 4 (one unit a tick) in the given rhythm.
inline ForwardFile largestPhoneFile(int numerator, int denominator) {
  ForwardFile f;
  f.name = "Empty";
  f.rhythmByte = rhythmByteOf(numerator, denominator, 4);
  ForwardStep closing;
  closing.delay = kMaxDelay;
  closing.active[0] = true;
  closing.channels[0].sound = true;
  closing.channels[0].toneCoefficient = toneCoefficientTable()[0];
  closing.channels[0].length = 1;
  ForwardStep empty;
  empty.delay = kMaxDelay;
  f.steps.assign(static_cast<std::size_t>(0xFFFE - closing.words()), empty);
  f.steps.push_back(closing);
  f.wordCount = 0xFFFF;
  f.totalTime = static_cast<std::uint32_t>(f.steps.size() * kMaxDelay);
  return f;
}

}  // namespace nt::test
