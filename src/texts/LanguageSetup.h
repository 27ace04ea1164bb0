#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "texts/UiTexts.h"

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
// The "*.ini" files of a folder no larger than a language file can be, sorted by name
// without regard to case.
std::vector<std::string> listLanguageFiles(const std::string& languageDir);
// "English.ini" when present, else the first file.
size_t preselectedLanguage(const std::vector<std::string>& files);

// The language part of a locale name: "ja" of "ja_JP.UTF-8"; empty for "C" and "POSIX".
std::string localeLanguage(std::string_view localeName);
// The locale of the user's messages: LC_ALL, else LC_MESSAGES, else LANG.
std::string userLocale();
// The file whose [Language] Locale is the language of localeName; else as above.
size_t preselectedLanguage(const std::vector<std::string>& files, const std::string& languageDir,
                           const std::string& localeName);

// Makes sure a language is chosen (asking the chooser when the active language file is
// missing, then copying the choice over it safely) and reads every text into texts.
LanguageResult initLanguage(const std::string& appDir, UiTexts& texts,
                              const LanguageChooser& choose);
// The same with the active language file and the language folder (ending with "/")
// apart, as when the settings live outside the program's folder. The first choice
// preselects the language of localeName.
LanguageResult initLanguage(const std::string& activeFile, const std::string& languageDir, UiTexts& texts,
                              const LanguageChooser& choose, const std::string& localeName = userLocale());

// A later change of language: the chooser is offered the files with the active one
// preselected; the choice replaces the active file and its texts are read. Nothing
// chosen (Cancel) keeps everything as it was (status Read).
LanguageResult switchLanguage(const std::string& activeFile, const std::string& languageDir, UiTexts& texts,
                                const LanguageChooser& choose);

}  // namespace nt
