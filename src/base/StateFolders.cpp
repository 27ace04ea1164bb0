/*
 * Picks the folders the program writes to, and makes them when asked. The environment and the file
 * system are read again on each call. settingsFolderFor chooses between the program's folder and
 * userConfigFolder, which only names a path, so makeConfigFolder has to run before files can go
 * there. RunFolder makes its folder under temporaryFolder and ties it to the life of the object.
 */
#include "base/StateFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace nt {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

std::string userConfigFolder() {
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  std::string base = environment("XDG_CONFIG_HOME");
  if (base.empty() || base[0] != '/') {
    std::string home = environment("HOME");
    if (home.empty()) home = "/tmp";
    base = home + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/ninetone";
}

bool folderWritable(const std::string& folder) {
  return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string makeConfigFolder(const std::string& given) {
  std::string folder = given;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  // An error here is not looked at: without the parent, mkdir fails too and its errno gives the
  // message. Only the last folder gets 0700.
  fs::create_directories(fs::path(folder).parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  // EEXIST also comes back when a plain file has the name, so the type decides.
  if (!fs::is_directory(folder, ec)) return folder + " is not a folder";
  return {};
}

bool runsInstalled(const std::string& programFolder, const std::string& relativeDataFolder) {
  std::error_code ec;
  if (fs::is_directory(fs::path(programFolder) / "Language", ec)) return false;
  // The strings are joined before a path is made: with a relativeDataFolder that begins with "/",
  // the / operator of fs::path would drop programFolder.
  return fs::is_directory(fs::path(programFolder + relativeDataFolder) / "Language", ec);
}

std::string settingsFolderFor(const std::string& programFolder, bool installed) {
  if (!installed && folderWritable(programFolder)) return programFolder;
  return userConfigFolder();
}

std::string temporaryFolder() {
  std::string base = environment("TMPDIR");
  std::error_code ec;
  if (base.empty() || base[0] != '/' || !fs::is_directory(base, ec) || !folderWritable(base)) return "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

RunFolder::RunFolder() {
  const std::string base = temporaryFolder();
  std::string pattern = base + "/ninetone-XXXXXX";
  // mkdtemp makes the folder 0700: no other user can read or plant interchange files.
  if (char* made = ::mkdtemp(pattern.data())) m_path = made;
  else m_error = std::string(std::strerror(errno)) + " (" + base + ")";
}

RunFolder::~RunFolder() {
  std::error_code ec;
  if (!m_path.empty()) fs::remove_all(m_path, ec);
}

}  // namespace nt
