/*
 * Holds the main window's rules for file names, titles, part cells, dialog filters and the speed
 * bar as functions without shared state. They work on plain strings and numbers, so the widgets
 * only pass values in and show the results.
 */
#include "app/ui/ShellRules.h"

#include <algorithm>
#include <cctype>

namespace nt {

namespace {

std::string lowerLastThree(std::string s) {
  // A string of three characters or fewer is lowered as a whole; "Song.SNG" becomes "Song.sng".
  for (size_t i = s.size() > 3 ? s.size() - 3 : 0; i < s.size(); ++i)
    s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

}  // namespace

std::string commandLineFile(std::string_view p) {
  // Quotes are stripped only as a pair and only when at least three characters stand between them.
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

CurrentFile takeCurrentFile(std::string_view dialogPath, std::string_view dialogTitle) {
  CurrentFile f;
  f.path = std::string(dialogPath);
  if (!dialogTitle.empty()) {
    f.title = lowerLastThree(std::string(dialogTitle));
  } else {
    size_t slash = dialogPath.find_last_of('/');
    f.title = lowerLastThree(std::string(slash == std::string_view::npos ? dialogPath
                                                                       : dialogPath.substr(slash + 1)));
  }
  // Only the length of the title counts, so its lowered ending does no harm: "/a/Song.SNG" with
  // "Song.sng" leaves "/a/". The path keeps its own case.
  f.folder = f.path.size() >= f.title.size() ? f.path.substr(0, f.path.size() - f.title.size())
                                             : std::string();
  return f;
}

bool endsWithMid(std::string_view path) {
  if (path.size() < 3) return false;
  std::string tail(path.substr(path.size() - 3));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == "mid";
}

std::string saveFileName(std::string_view path) {
  // The last dot counts here, the first one in saveAsFileName: "a.b.mid" becomes "a.b.sng" here
  // and "a.sng" there. Both return an empty string when there is no dot.
  size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  return std::string(path.substr(0, dot + 1)) + "sng";
}

std::string saveAsFileName(std::string_view title, bool midi) {
  size_t dot = title.find('.');
  if (dot == std::string_view::npos) return {};
  return std::string(title.substr(0, dot + 1)) + (midi ? "mid" : "sng");
}

std::string phoneSongFileName(std::string_view songName) {
  std::string name(songName);
  bool leading = true;
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F || (leading && c == '.')) c = '_';
    // leading lasts as long as the name so far consists of underscores, so "..a" becomes "__a"
    // while the dot in "a.b" stays.
    leading = leading && c == '_';
  }
  if (name.empty()) name = "Untitled";
  return name + ".sng";
}

// x 60 gives 60 / 25 + 1 = 3; positions left or right of the cells count as part 1 or 9.
int partAtX(int x) { return std::clamp(x / 25 + 1, 1, 9); }

std::string partToolTip(std::string_view melodyWord, int x) {
  return std::string(melodyWord) + " " + std::to_string(partAtX(x));
}

// Splits name|patterns pairs: "Songs|*.sng;*.mid" gives "Songs (*.sng *.mid)". A last name without
// patterns is dropped, and if no pair remains the single entry "*" is returned.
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

// Speeds other than 2, 3 and 4 have no level and give -1.
int speedBarLevel(int speed) {
  switch (speed) {
    case 2: return 1;
    case 3: return 5;
    case 4: return 10;
    default: return -1;
  }
}

}  // namespace nt
