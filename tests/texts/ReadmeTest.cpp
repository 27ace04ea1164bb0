// The readmes name the menus as the program shows them in their language.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "base/LegacyText.h"
#include "base/PrivateProfile.h"

namespace nt {
namespace {

std::string readData(const std::string& name) {
  std::ifstream in(std::string(NT_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "&File", "ファイル(&F)", "Edit &Melody..." as the reader sees them: "File",
// "ファイル", "Edit Melody...".
std::string shown(std::string caption) {
  caption = std::regex_replace(caption, std::regex("\\(&.\\)"), "");
  caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
  return caption;
}

// The main window's menus and their items, as "Menu > Item".
std::set<std::string> menuPaths(const PrivateProfile& p) {
  struct Menu {
    const char* stem;
    int items;
  };
  std::set<std::string> paths;
  for (const Menu& m : {Menu{"File", 7}, Menu{"Edit", 5}, Menu{"Communicate", 3}, Menu{"Setting", 1},
                        Menu{"help", 3}}) {
    const std::string menu = shown(p.read("Form-Zizodir", std::string(m.stem) + "0"));
    for (int i = 1; i <= m.items; ++i)
      paths.insert(menu + " > " + shown(p.read("Form-Zizodir", m.stem + std::to_string(i))));
  }
  // File's items named by what they do rather than numbered.
  const std::string file = shown(p.read("Form-Zizodir", "File0"));
  for (const char* key : {"ExportSound", "ExportMusicXml", "ExportRingtone"})
    paths.insert(file + " > " + shown(p.read("Form-Zizodir", key)));
  return paths;
}

TEST(ReadmeTest, EveryMenuCommandItNamesIsInTheMenusOfItsLanguage) {
  for (const auto& [readme, language] : {std::pair{"Readme.txt", "English.ini"}, {"Readme_ja.txt", "Japanese.ini"}}) {
    SCOPED_TRACE(readme);
    const std::string text = readData(readme);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(isValidUtf8(text));
    const PrivateProfile profile = PrivateProfile::parse(readData(std::string("Language/") + language));
    const std::set<std::string> paths = menuPaths(profile);
    std::set<std::string> items;
    const std::regex bracket("\\[([^\\]\\n]+) > ([^\\]\\n]+)\\]");
    for (std::sregex_iterator it(text.begin(), text.end(), bracket), end; it != end; ++it) {
      const std::string path = (*it)[1].str() + " > " + (*it)[2].str();
      EXPECT_TRUE(paths.count(path)) << "no such menu command: " << path;
      items.insert((*it)[2]);
    }
    // The phone's commands and the language are where a new user looks first.
    for (const char* key : {"Communicate1", "Communicate2", "Communicate3", "Setting1", "File3"})
      EXPECT_TRUE(items.count(shown(profile.read("Form-Zizodir", key)))) << "the readme does not name " << key;
  }
}

}  // namespace
}  // namespace nt
