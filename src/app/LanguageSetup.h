#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/UiTexts.h"

namespace nt {

// The language selection: given the language files (names in the language folder)
// and the one to preselect, the name chosen. The window implements it; returning
// nothing leaves the program on the built-in texts for this run.
using LanguageChooser =
    std::function<std::optional<std::string>(const std::vector<std::string>& files,
                                              size_t preselected)>;

enum class LanguageStatus {
  Read,            // the active language file was there and has been read
  Chosen,          // a language was chosen, copied and read
  CopyFailed,      // chosen and read, but the active language file could not be written
  NoLanguageFile,  // no language file to choose from, or none chosen: built-in texts
};

struct LanguageResult {
  LanguageStatus status = LanguageStatus::Read;
  std::string detail;  // the system's words when the copy failed
  // The language file that was read holds none of the known keys (a damaged or
  // foreign file): every text is a built-in one.
  bool noKnownText = false;
};

// "Language.ini" in the application folder (which ends with "/").
std::string activeLanguageFile(const std::string& appDir);
// The "*.ini" files of a folder, sorted by name without regard to case.
std::vector<std::string> listLanguageFiles(const std::string& languageDir);
// "English.ini" when present, else the first file.
size_t preselectedLanguage(const std::vector<std::string>& files);

// Makes sure a language is chosen (asking the chooser when the active language file is
// missing, then copying the choice over it safely) and reads every text into texts.
LanguageResult sbInitLanguage(const std::string& appDir, UiTexts& texts,
                              const LanguageChooser& choose);
// The same with the active language file and the language folder (ending with "/")
// apart, as when the settings live outside the program's folder.
LanguageResult sbInitLanguage(const std::string& activeFile, const std::string& languageDir, UiTexts& texts,
                              const LanguageChooser& choose);

}  // namespace nt
