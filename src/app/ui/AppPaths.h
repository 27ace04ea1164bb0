#pragma once

#include <QString>

namespace nt {

// The folders and files of the application folder (the executable's folder).
struct AppPaths {
  QString appFolder;       // ends with "/"
  QString languageFile;    // Language.ini, the active texts
  QString languageFolder;  // Language/, the files to choose from
  QString imageFolder;     // Image/
  QString bmpFolder;       // Bmp/
  QString sampleFolder;    // Sample
  QString readme;          // Readme.txt

  static AppPaths forFolder(QString folder);
};

}  // namespace nt
