#include "base/LegacyText.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace nt {

namespace {

// Converts with iconv, one character at a time on failure so that only the
// offending character is replaced.
std::string convert(std::string_view in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2 + 4);
  std::vector<char> buf(4096);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buf.data();
    size_t room = buf.size();
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf.data(), dst - buf.data());
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip one whole source character and write "?".
      size_t skip = 1;
      if (std::string_view(from) == "UTF-8") {
        unsigned char c = static_cast<unsigned char>(*src);
        skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A malformed lead byte or a cut-off sequence: skip only what belongs to it.
        size_t n = 1;
        while (n < skip && n < left && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) ++n;
        skip = n;
      } else {
        unsigned char c = static_cast<unsigned char>(*src);
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        skip = (lead && left >= 2) ? 2 : 1;
      }
      if (skip > left) skip = left;
      src += skip;
      left -= skip;
      out.push_back('?');
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string toLegacy(std::string_view utf8) { return convert(utf8, "CP932", "UTF-8"); }

std::string fromLegacy(std::string_view cp932) { return convert(cp932, "UTF-8", "CP932"); }

bool isValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    if (n == 2 && c < 0xC2) return false;  // overlong
    i += n;
  }
  return true;
}

}  // namespace nt
