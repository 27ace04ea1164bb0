#pragma once

#include <QString>
#include <string>

namespace nt {

// The folders and files the program reads and writes. Run from its build folder
// everything is in the application folder (the executable's folder); installed, the
// data is in share/ninetone, the settings in the user's configuration folder and the
// interchange files in a private folder of the run.
struct AppPaths {
  QString appFolder;       // the data: ends with "/"
  QString languageFile;    // Language.ini, the active texts
  QString languageFolder;  // Language/, the files to choose from
  QString imageFolder;     // Image/
  QString bmpFolder;       // Bmp/
  QString sampleFolder;    // Sample
  QString readme;          // Readme.txt
  QString settingsFolder;  // Language.ini, ComInf.ini and sound.ini
  QString runFolder;       // Forward.ti, Name.bin, RtnInf.rtn, clean.mid
  QString transferProgram; // Comport
  QString documentFolder;  // where the file dialogs start
  bool installed = false;

  // Everything in one folder, as in a build folder.
  static AppPaths forFolder(QString folder);
  // The layout around the executable's folder. runFolder is the run's private folder
  // (empty: the settings folder). The settings folder is made when missing.
  static AppPaths forProgram(const QString& programFolder, const QString& runFolder);
};

// The readme in the language of locale ("ja": Readme_ja.txt) when there is one, else
// Readme.txt.
QString readmeFor(const AppPaths& paths, const std::string& locale);

}  // namespace nt
