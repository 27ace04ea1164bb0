#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nt {

// Reads a variable-length quantity of at most four bytes at pos, moving pos past it.
// False when the data ends first; a fourth byte with its high bit set ends it anyway.
inline bool readVarLen(std::string_view s, size_t& pos, std::uint32_t& v) {
  v = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= s.size()) return false;
    const std::uint8_t b = static_cast<std::uint8_t>(s[pos++]);
    v = v * 128 + (b & 0x7F);
    if (b < 0x80) return true;
  }
  return true;
}

}  // namespace nt
