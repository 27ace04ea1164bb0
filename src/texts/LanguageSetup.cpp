#include "texts/LanguageSetup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/UserFile.h"

namespace nt {

namespace fs = std::filesystem;

namespace {

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hasIniExtension(const std::string& name) {
  return name.size() > 4 && lowered(name.substr(name.size() - 4)) == ".ini";
}

// Only a plain name from the list may be copied: no folder parts.
bool isPlainName(const std::string& name, const std::vector<std::string>& files) {
  if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
  return std::find(files.begin(), files.end(), name) != files.end();
}

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A language file is a few KiB with its [Language] section at the top: the head of each
// file tells its language, and a huge file is not read on.
constexpr std::size_t kLanguageHeadBytes = 64 * 1024;

std::string fileLocale(const std::string& file) {
  std::string head;
  if (!readUserFileHead(file, kLanguageHeadBytes, head).ok()) return {};
  // The last line may be cut: only whole lines count.
  if (const size_t end = head.find_last_of('\n'); end != std::string::npos) head.resize(end + 1);
  else head.clear();
  return localeLanguage(PrivateProfile::parse(head).read("Language", "Locale"));
}

// True when the file holds exactly these bytes; a file of another size is not read.
bool holdsExactly(const std::string& file, const std::string& bytes) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  if (error || size != bytes.size()) return false;
  std::string other;
  return readUserFile(file, kMaxUserFileBytes, other).ok() && other == bytes;
}

// Copies the chosen file over the active one and reads it.
LanguageResult takeLanguage(const std::string& active, const std::string& source, UiTexts& texts) {
  std::string bytes;
  if (!readUserFile(source, kMaxUserFileBytes, bytes).ok()) {
    texts.load(PrivateProfile{});
    return {LanguageStatus::NoLanguageFile, "cannot read " + source};
  }
  texts.load(PrivateProfile::parse(bytes));
  const bool known = texts.hasLanguageTexts();
  WriteResult written = writeFileAtomically(active, bytes);
  if (!written.ok()) return {LanguageStatus::CopyFailed, written.detail, !known};
  return {LanguageStatus::Chosen, {}, !known};
}

// Reads the texts; true when the file gave at least one known text.
bool readTexts(const std::string& file, UiTexts& texts) {
  std::string bytes;
  if (!readUserFile(file, kMaxUserFileBytes, bytes).ok()) bytes.clear();
  texts.load(PrivateProfile::parse(bytes));
  return texts.hasLanguageTexts();
}

}  // namespace

std::string activeLanguageFile(const std::string& appDir) { return appDir + "Language.ini"; }

std::vector<std::string> listLanguageFiles(const std::string& languageDir) {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(languageDir, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    // What no language file can be is not offered.
    if (it->file_size(typeError) > kMaxUserFileBytes || typeError) continue;
    std::string name = it->path().filename().string();
    if (hasIniExtension(name)) files.push_back(name);
  }
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    std::string la = lowered(a), lb = lowered(b);
    return la != lb ? la < lb : a < b;
  });
  return files;
}

size_t preselectedLanguage(const std::vector<std::string>& files) {
  auto it = std::find(files.begin(), files.end(), "English.ini");
  return it == files.end() ? 0 : static_cast<size_t>(it - files.begin());
}

std::string localeLanguage(std::string_view name) {
  const size_t end = name.find_first_of("_.@");
  std::string lang = lowered(std::string(name.substr(0, end)));
  if (lang == "c" || lang == "posix") return {};
  return lang;
}

std::string userLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (std::string v = environment(name); !v.empty()) return v;
  return {};
}

size_t preselectedLanguage(const std::vector<std::string>& files, const std::string& languageDir,
                           const std::string& localeName) {
  if (const std::string lang = localeLanguage(localeName); !lang.empty())
    for (size_t i = 0; i < files.size(); ++i)
      if (fileLocale(languageDir + files[i]) == lang) return i;
  return preselectedLanguage(files);
}

LanguageResult initLanguage(const std::string& appDir, UiTexts& texts,
                              const LanguageChooser& choose) {
  return initLanguage(activeLanguageFile(appDir), appDir + "Language/", texts, choose);
}

LanguageResult switchLanguage(const std::string& active, const std::string& languageDir, UiTexts& texts,
                                const LanguageChooser& choose) {
  const std::vector<std::string> files = listLanguageFiles(languageDir);
  if (files.empty() || !choose) return {LanguageStatus::Read, {}, !texts.hasLanguageTexts()};
  // The file the active one was copied from comes preselected.
  std::string current;
  if (!readUserFile(active, kMaxUserFileBytes, current).ok()) current.clear();
  size_t preselected = preselectedLanguage(files, languageDir, userLocale());
  for (size_t i = 0; i < files.size(); ++i)
    if (!current.empty() && holdsExactly(languageDir + files[i], current)) preselected = i;
  const std::optional<std::string> chosen = choose(files, preselected);
  if (!chosen || !isPlainName(*chosen, files)) return {LanguageStatus::Read, {}, !texts.hasLanguageTexts()};
  UiTexts fresh;
  LanguageResult r = takeLanguage(active, languageDir + *chosen, fresh);
  // An unreadable choice leaves the texts in use as they are.
  if (r.status != LanguageStatus::NoLanguageFile) texts = fresh;
  return r;
}

LanguageResult initLanguage(const std::string& active, const std::string& languageDir, UiTexts& texts,
                              const LanguageChooser& choose, const std::string& localeName) {
  std::error_code error;
  if (fs::exists(active, error)) {
    const bool known = readTexts(active, texts);
    return {LanguageStatus::Read, {}, !known};
  }

  std::vector<std::string> files = listLanguageFiles(languageDir);
  std::optional<std::string> chosen;
  if (!files.empty() && choose) chosen = choose(files, preselectedLanguage(files, languageDir, localeName));
  if (!chosen || !isPlainName(*chosen, files)) {
    texts.load(PrivateProfile{});
    return {LanguageStatus::NoLanguageFile, {}};
  }

  return takeLanguage(active, languageDir + *chosen, texts);
}

}  // namespace nt
