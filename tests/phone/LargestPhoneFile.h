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
  f.Name = "Empty";
  f.RhythmByte = rhythmByteOf(numerator, denominator, 4);
  ForwardStep closing;
  closing.Delay = kMaxDelay;
  closing.Active[0] = true;
  closing.Channels[0].Sound = true;
  closing.Channels[0].ToneCoefficient = toneCoefficientTable()[0];
  closing.Channels[0].Length = 1;
  ForwardStep empty;
  empty.Delay = kMaxDelay;
  f.Steps.assign(static_cast<std::size_t>(0xFFFE - closing.words()), empty);
  f.Steps.push_back(closing);
  f.WordCount = 0xFFFF;
  f.TotalTime = static_cast<std::uint32_t>(f.Steps.size() * kMaxDelay);
  return f;
}

}  // namespace nt::test
