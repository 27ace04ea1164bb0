#include "texts/MessageFormat.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace nt {

namespace {

// The number at the start of a text ("1.0" is 1, "12abc" 12, "abc" 0), rounded to a
// whole number with halves to even.
long long leadingNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  }
  if (!digits) return 0;
  double value = std::strtod(std::string(s.substr(start, i - start)).c_str(), nullptr);
  if (!(value > -9.2e18)) return INT64_MIN / 2;  // out of range or not a number
  if (value > 9.2e18) return INT64_MAX / 2;
  double whole = std::nearbyint(value);  // the default rounding: halves to even
  return static_cast<long long>(whole);
}

std::string hexOf(long long n) {
  char buf[24];
  // Negative numbers as the 32-bit two's complement when they fit, as the phone tools
  // print them.
  unsigned long long bits = (n < 0 && n >= INT32_MIN)
                                ? static_cast<unsigned long long>(static_cast<uint32_t>(n))
                                : static_cast<unsigned long long>(n);
  std::snprintf(buf, sizeof buf, "%llX", bits);
  return buf;
}

}  // namespace

std::string formatMessage(std::string_view text, const std::vector<std::string>& arguments) {
  std::string out(text);
  for (const std::string& argument : arguments) {
    size_t at = out.find('%');
    if (at == std::string::npos) break;
    if (at + 1 >= out.size()) continue;
    switch (std::toupper(static_cast<unsigned char>(out[at + 1]))) {
      case '%': out.replace(at, 2, "%"); break;
      case 'D': out.replace(at, 2, std::to_string(leadingNumber(argument))); break;
      case 'X': out.replace(at, 2, hexOf(leadingNumber(argument))); break;
      case 'S': out.replace(at, 2, argument); break;
      default: break;
    }
  }
  return out;
}

}  // namespace nt
