/*
 * Turns command line, title, part and filter values into the texts and numbers the windows show.
 * The functions use no widgets and keep no state, so each result depends on the arguments alone.
 */
#include "app/ui/ShellRules.h"

#include <algorithm>
#include <cctype>

namespace nt {

std::string commandLineFile(std::string_view p) {
  // The quoted "a.s" has 5 characters and loses its quotes; the quoted "ab" has 4 and keeps them.
  if (p.size() > 4 && p.front() == '"' && p.back() == '"') p = p.substr(1, p.size() - 2);
  return std::string(p);
}

std::string windowTitle(std::string_view caption, std::string_view fileTitle) {
  std::string t(caption);
  if (!fileTitle.empty()) {
    t += " - ";
    t += fileTitle;
  }
  return t;
}

// x 24 gives part 1 and x 25 part 2; 225 would give 10 and is held at 9, and negative x ends at 1.
int partAtX(int x) { return std::clamp(x / 25 + 1, 1, 9); }

std::string partToolTip(std::string_view melodyWord, int x) {
  return std::string(melodyWord) + " " + std::to_string(partAtX(x));
}

std::vector<std::string> dialogFilters(std::string_view filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= filter.size()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) bar = filter.size();
    parts.emplace_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::string> out;
  // Parts are taken in pairs, so a last name without a pattern is dropped. "Songs|*.sng;*.mid"
  // becomes "Songs (*.sng *.mid)".
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns = parts[i + 1];
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    // The dialog reads its patterns from the last parentheses of each entry; a name
    // that already ends with them is kept as it is.
    const std::string tail = "(" + patterns + ")";
    const std::string& name = parts[i];
    bool hasTail = name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    out.push_back(hasTail ? name : name + " " + tail);
  }
  if (out.empty()) out.emplace_back("*");
  return out;
}

int speedBarLevel(int speed) {
  switch (speed) {
    case 2: return 1;
    case 3: return 5;
    case 4: return 10;
    default: return -1;
  }
}

}  // namespace nt
