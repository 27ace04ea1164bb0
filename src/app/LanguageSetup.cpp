/*
 * Fills the interface texts from the active language file or, when there is none, from a file that
 * a callback picks out of the language folder. sbInitLanguage looks for the active file first;
 * only without it does it list the folder, ask, check the answer against the list, read the file,
 * load it and copy it into place. Every path loads something into texts, an empty profile where no
 * file was chosen or readable, so the caller can go on after any status.
 */
#include "app/LanguageSetup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/UserFile.h"

namespace nt {

namespace fs = std::filesystem;

namespace {

std::string lowered(std::string s) {
  // std::tolower accepts only unsigned char values and EOF; a byte above 0x7F in a signed char
  // would be negative and out of its range.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hasIniExtension(const std::string& name) {
  // The length test rejects a file called just ".ini"; "A.INI" passes.
  return name.size() > 4 && lowered(name.substr(name.size() - 4)) == ".ini";
}

// Only a plain name from the list may be copied: no folder parts.
bool isPlainName(const std::string& name, const std::vector<std::string>& files) {
  if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
  return std::find(files.begin(), files.end(), name) != files.end();
}

// Reads the texts; true when the file gave at least one known text.
bool readTexts(const std::string& file, UiTexts& texts) {
  std::string bytes;
  // A file that cannot be read counts as an empty one, so the result is false rather than an
  // error.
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
    // Each entry has its own error code: one that cannot be examined is skipped, while the loop's
    // code ends the listing.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    if (hasIniExtension(name)) files.push_back(name);
  }
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    std::string la = lowered(a), lb = lowered(b);
    // Names that differ only in case fall back to byte order, so the list does not depend on the
    // folder's order.
    return la != lb ? la < lb : a < b;
  });
  return files;
}

size_t preselectedLanguage(const std::vector<std::string>& files) {
  auto it = std::find(files.begin(), files.end(), "English.ini");
  return it == files.end() ? 0 : static_cast<size_t>(it - files.begin());
}

LanguageResult sbInitLanguage(const std::string& appDir, UiTexts& texts,
                              const LanguageChooser& choose) {
  const std::string active = activeLanguageFile(appDir);
  std::error_code error;
  if (fs::exists(active, error)) {
    const bool known = readTexts(active, texts);
    return {LanguageStatus::Read, {}, !known};
  }

  const std::string languageDir = appDir + "Language/";
  std::vector<std::string> files = listLanguageFiles(languageDir);
  std::optional<std::string> chosen;
  if (!files.empty() && choose) chosen = choose(files, preselectedLanguage(files));
  if (!chosen || !isPlainName(*chosen, files)) {
    texts.load(PrivateProfile{});
    return {LanguageStatus::NoLanguageFile, {}};
  }

  const std::string source = languageDir + *chosen;
  std::string bytes;
  if (!readUserFile(source, kMaxUserFileBytes, bytes).ok()) {
    texts.load(PrivateProfile{});
    return {LanguageStatus::NoLanguageFile, "cannot read " + source};
  }
  texts.load(PrivateProfile::parse(bytes));
  const bool known = texts.hasLanguageTexts();
  // Written from the bytes already loaded: if this fails, the choice still holds for this run.
  WriteResult written = writeFileAtomically(active, bytes);
  if (!written.ok()) return {LanguageStatus::CopyFailed, written.detail, !known};
  return {LanguageStatus::Chosen, {}, !known};
}

}  // namespace nt
