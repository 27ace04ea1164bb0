#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "synth/ToneGenerator.h"

namespace nt::test {

// The magnitude of one frequency in `count` samples from `from` (a single DFT bin), at
// the tone generator's sample rate.
inline double magnitudeAt(const std::vector<int16_t>& s, size_t from, size_t count, double hz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < count; ++i) {
    const double a = 2 * M_PI * hz * static_cast<double>(i) / kToneSampleRate;
    re += s[from + i] * std::cos(a);
    im -= s[from + i] * std::sin(a);
  }
  return std::hypot(re, im) / static_cast<double>(count);
}

}  // namespace nt::test
