/*
 * Derives file names from other names by plain string work: the parts of a path a dialog returned,
 * the name a save proposes, and a free name for an export. Nothing here opens a file;
 * exportFileName learns about the disk through the callbacks it is given. An empty result from
 * saveFileName, saveAsFileName or exportFileName means that no name could be formed.
 */
#include "song/SongFileNames.h"

#include <cctype>

namespace nt {

namespace {

std::string lowerLastThree(std::string s) {
  // The size test keeps the subtraction from wrapping, so a name of three characters or fewer is
  // lowered from its start.
  for (size_t i = s.size() > 3 ? s.size() - 3 : 0; i < s.size(); ++i)
    s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

}  // namespace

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
  // The folder is cut by the title's length, which lowering does not change: "/a/Tune.SNG" less
  // the 8 characters of "Tune.sng" leaves "/a/", separator included.
  f.folder = f.path.size() >= f.title.size() ? f.path.substr(0, f.path.size() - f.title.size())
                                             : std::string();
  return f;
}

bool isMidiFileName(std::string_view path) {
  auto endsWith = [&](std::string_view ending) {
    if (path.size() < ending.size()) return false;
    for (size_t i = 0; i < ending.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(path[path.size() - ending.size() + i])) != ending[i]) return false;
    return true;
  };
  return endsWith("mid") || endsWith(".midi") || endsWith(".kar");
}

std::string saveFileName(std::string_view path) {
  size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  return std::string(path.substr(0, dot + 1)) + "sng";
}

std::string saveAsFileName(std::string_view title, bool midi) {
  // The first "." counts here, the last one in saveFileName: "a.b.mid" gives "a.sng" here and
  // "a.b.sng" there.
  size_t dot = title.find('.');
  if (dot == std::string_view::npos) return {};
  return std::string(title.substr(0, dot + 1)) + (midi ? "mid" : "sng");
}

std::string songFileNameFor(std::string_view title) {
  const size_t dot = title.rfind('.');
  // Without a "." dot is npos and substr takes the whole title.
  return std::string(title.substr(0, dot)) + ".sng";
}

std::string exportFileName(std::string_view title, std::string_view ending,
                           const std::function<bool(const std::string&)>& isSource,
                           const std::function<bool(const std::string&)>& exists) {
  const std::string stem(title.substr(0, title.rfind('.')));
  if (stem.empty()) return {};
  const std::string plain = stem + "." + std::string(ending);
  if (!isSource(plain)) return plain;
  // Past a thousand earlier exports the last is proposed; the dialog asks before replacing it.
  std::string name;
  for (int n = 1; n <= 1000; ++n) {
    name = stem + (n == 1 ? " (Ninetone)." : " (Ninetone " + std::to_string(n) + ").") + std::string(ending);
    if (!exists(name)) break;
  }
  return name;
}

std::string phoneSongFileName(std::string_view songName) {
  std::string name(songName);
  bool leading = true;
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    // A replaced character keeps leading true, so a run of dots goes as a whole: "../x" becomes
    // "___x". Bytes from 0x80 up pass, which keeps UTF-8 names intact.
    if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F || (leading && c == '.')) c = '_';
    leading = leading && c == '_';
  }
  if (name.empty()) name = "Untitled";
  return name + ".sng";
}

}  // namespace nt
