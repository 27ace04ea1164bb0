/*
 * Copies a name through one UTF-8 sequence at a time, putting a single "?" for each character or
 * byte it will not keep. sequenceAt decodes and checks, refused judges the code point, and
 * cleanName advances by the length found.
 */
#include "song/SongName.h"

#include <cstdint>

namespace nt {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
size_t sequenceAt(std::string_view s, size_t i, uint32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t n = 0;
  uint32_t min = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // min catches overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogates are no characters
  // either.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool refused(uint32_t cp) { return cp == ']' || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::string cleanName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    uint32_t cp = 0;
    const size_t n = sequenceAt(name, i, cp);
    if (n == 0) {
      out += '?';
      // Only one byte is skipped, so the bytes C3 41 give "?A" and the "A" survives.
      ++i;
      continue;
    }
    if (refused(cp))
      out += '?';
    else
      out.append(name.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace nt
