/*
 * Works out where the program finds its data and keeps its settings, run files and documents.
 * forProgram decides between two layouts: a build folder starts from forFolder and moves only what
 * must move, an installation sets each path on its own. Folder paths pass through slashed, so
 * callers can append a file name directly.
 */
#include "app/ui/AppPaths.h"

#include <QDir>
#include <QFileInfo>

#include "base/StateFolders.h"

namespace nt {

namespace {

QString slashed(QString folder) {
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

void setDataFolder(AppPaths& p, const QString& folder) {
  p.appFolder = slashed(folder);
  p.languageFolder = p.appFolder + "Language/";
  p.imageFolder = p.appFolder + "Image/";
  p.bmpFolder = p.appFolder + "Bmp/";
  // The one folder kept without a slash at its end.
  p.sampleFolder = p.appFolder + "Sample";
  p.readme = p.appFolder + "Readme.txt";
}

}  // namespace

QString readmeFor(const AppPaths& paths, const std::string& locale) {
  // "ja_JP.UTF-8" is cut at the "_" and gives "ja"; without any of these marks the whole locale is
  // used.
  const size_t end = locale.find_first_of("_.@");
  const QString lang = QString::fromStdString(locale.substr(0, end)).toLower();
  if (!lang.isEmpty() && lang != "en") {
    const QString local = paths.appFolder + "Readme_" + lang + ".txt";
    if (QFileInfo(local).isFile()) return local;
  }
  return paths.readme;
}

AppPaths AppPaths::forFolder(QString folder) {
  AppPaths p;
  setDataFolder(p, folder);
  p.settingsFolder = p.runFolder = p.documentFolder = p.appFolder;
  p.languageFile = p.appFolder + "Language.ini";
  p.transferProgram = p.appFolder + "Comport";
  return p;
}

AppPaths AppPaths::forProgram(const QString& programFolder, const QString& runFolder) {
  const QString program = slashed(QDir::cleanPath(programFolder));
  // A build folder has the data beside the program; an installation has it in
  // share/ninetone and the transfer program in libexec/ninetone.
  const QString shared = QDir::cleanPath(program + NT_REL_DATADIR);
  // The data folder's path relative to the executable tells the two layouts apart.
  if (!runsInstalled(program.toStdString(), NT_REL_DATADIR)) {
    AppPaths p = forFolder(program);
    const QString settings = slashed(QString::fromStdString(settingsFolderFor(program.toStdString(), false)));
    // Both sides end with a slash, so equal folders compare equal as text.
    if (settings != p.appFolder) {
      // A read-only build folder: the settings move, the data stays.
      makeConfigFolder(settings.toStdString());
      p.settingsFolder = settings;
      p.languageFile = settings + "Language.ini";
    }
    // Without a private run folder the interchange files go to the settings folder, which may have
    // just moved.
    p.runFolder = runFolder.isEmpty() ? p.settingsFolder : slashed(runFolder);
    return p;
  }
  AppPaths p;
  p.installed = true;
  setDataFolder(p, shared);
  p.settingsFolder = slashed(QString::fromStdString(userConfigFolder()));
  makeConfigFolder(p.settingsFolder.toStdString());
  p.languageFile = p.settingsFolder + "Language.ini";
  p.runFolder = runFolder.isEmpty() ? p.settingsFolder : slashed(runFolder);
  p.transferProgram = QDir::cleanPath(program + NT_REL_LIBEXECDIR) + "/Comport";
  p.documentFolder = slashed(QDir::homePath());
  return p;
}

}  // namespace nt
