#include "app/ui/AppPaths.h"

namespace nt {

AppPaths AppPaths::forFolder(QString folder) {
  if (!folder.endsWith('/')) folder += '/';
  AppPaths p;
  p.appFolder = folder;
  p.languageFile = folder + "Language.ini";
  p.languageFolder = folder + "Language/";
  p.imageFolder = folder + "Image/";
  p.bmpFolder = folder + "Bmp/";
  p.sampleFolder = folder + "Sample";
  p.readme = folder + "Readme.txt";
  return p;
}

}  // namespace nt
