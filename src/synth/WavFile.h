#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nt {

// A mono 16-bit PCM WAV file.
std::string wavBytes(const std::vector<int16_t>& samples, int sampleRate);

struct WavReadResult {
  bool ok = false;
  int sampleRate = 0;
  std::vector<int16_t> samples;
};
// Reads what wavBytes writes (mono, 16 bits); anything else is not ok.
WavReadResult parseWav(std::string_view bytes);

}  // namespace nt
