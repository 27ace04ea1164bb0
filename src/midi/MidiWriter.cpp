/*
 * Appends the numbers and chunks of a Standard MIDI File to the caller's vector. startChunk and
 * endChunk have to be paired around a body written in place, while appendChunk takes a finished
 * one.
 */
#include "midi/MidiWriter.h"

namespace nt {

void appendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
  value &= 0x0FFFFFFFu;
  std::uint8_t groups[4];
  int n = 0;
  // Runs at least once, so zero still gives one 00 byte.
  do {
    groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0 && n < 4);
  while (n > 1) out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

size_t startChunk(std::vector<std::uint8_t>& out, const char (&id)[5]) {
  out.insert(out.end(), id, id + 4);
  appendBigEndian32(out, 0);
  // An offset, unlike a pointer, stays right when the vector reallocates.
  return out.size() - 4;
}

void endChunk(std::vector<std::uint8_t>& out, size_t lengthAt) {
  // The 4 takes off the length field itself: lengthAt 4 and size 18 give 10.
  const auto length = static_cast<std::uint32_t>(out.size() - lengthAt - 4);
  for (int i = 0; i < 4; ++i) out[lengthAt + static_cast<size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
}

void appendChunk(std::vector<std::uint8_t>& out, const char (&id)[5], const std::vector<std::uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  appendBigEndian32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace nt
