#pragma once

#include <string>

namespace nt {

// Where the program keeps what it writes when its own folder is not the place:
// $XDG_CONFIG_HOME/ninetone, or ~/.config/ninetone when that variable is unset or not
// an absolute path. The folder is not made here.
std::string userConfigFolder();

// True when files can be made and removed in the folder by this user.
bool folderWritable(const std::string& folder);

// Makes the folder and its parents (the last one private, 0700) when missing; the
// system's words when that fails, else empty.
std::string makeConfigFolder(const std::string& folder);

// Whether a program in programFolder runs from the installed layout: no data beside it
// (no Language/ folder), but at relativeDataFolder from it ("/../share/ninetone").
bool runsInstalled(const std::string& programFolder, const std::string& relativeDataFolder);

// The settings folder (Language.ini, ComInf.ini): the program's folder when it is a
// writable build folder, else the user's configuration folder.
std::string settingsFolderFor(const std::string& programFolder, bool installed);

// The folder for temporary files: $TMPDIR when it names a folder this user can write
// (an absolute path), else /tmp.
std::string temporaryFolder();

// A private folder for one run (0700, in temporaryFolder()), removed with everything
// in it when the object goes. path() is empty when none could be made.
class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::string& path() const { return m_path; }
  // The system's words when the folder could not be made.
  const std::string& error() const { return m_error; }

 private:
  std::string m_path;
  std::string m_error;
};

}  // namespace nt
