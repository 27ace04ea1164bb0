/*
 * Writes mono 16-bit samples as a WAV byte string and reads such a string back, both on one fixed
 * 44-byte header with the numbers low byte first.
 */
#include "synth/WavFile.h"

namespace nt {

namespace {

void put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t get(std::string_view in, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(in[at + i]);
  return v;
}

}  // namespace

std::string wavBytes(const std::vector<int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its first 8 bytes: a 44-byte header less 8 is 36.
  put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, 1, 2);  // mono
  put(out, static_cast<uint32_t>(sampleRate), 4);
  put(out, static_cast<uint32_t>(sampleRate) * 2, 4);
  put(out, 2, 2);
  put(out, 16, 2);
  out += "data";
  put(out, dataBytes, 4);
  out.reserve(out.size() + dataBytes);
  for (int16_t s : samples) put(out, static_cast<uint16_t>(s), 2);
  return out;
}

WavReadResult parseWav(std::string_view in) {
  WavReadResult r;
  if (in.size() < 44 || in.substr(0, 4) != "RIFF" || in.substr(8, 8) != "WAVEfmt ") return r;
  // The offsets are fixed, so a file with another chunk before the data is refused.
  if (get(in, 20, 2) != 1 || get(in, 22, 2) != 1 || get(in, 34, 2) != 16 || in.substr(36, 4) != "data") return r;
  const uint32_t n = get(in, 40, 4);
  // The size check above keeps this subtraction from wrapping; bytes after the data are ignored.
  if (n > in.size() - 44) return r;
  r.sampleRate = static_cast<int>(get(in, 24, 4));
  r.samples.resize(n / 2);
  for (size_t i = 0; i < r.samples.size(); ++i) r.samples[i] = static_cast<int16_t>(get(in, 44 + 2 * i, 2));
  r.ok = true;
  return r;
}

}  // namespace nt
