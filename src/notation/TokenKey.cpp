#include "notation/TokenKey.h"

namespace nt {

int tokenKey(std::string_view t) {
  static constexpr std::pair<char, int> kSteps[] = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  int step = 0;
  for (auto [c, v] : kSteps)
    if (c == t[2]) step = v;
  const std::string_view prefix = t.substr(0, 2);
  const int octave = prefix == "< " ? 4 : prefix == "> " ? 6 : prefix == ">>" ? 7 : 5;
  return 12 * octave + step + (t[3] == '#' ? 1 : 0);
}

}  // namespace nt
