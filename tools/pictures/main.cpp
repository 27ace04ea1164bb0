// Draws every picture of the installation:
// nt_picture_generator APP_DIR [MUSIC_FONT [ICON_DIR]]
#include <QGuiApplication>
#include <cstdio>

#include "AppIcon.h"
#include "MusicFont.h"
#include "PictureTable.h"

// Writes each picture in the table under APP_DIR, then the optional icons, and stops at the first
// failure, leaving earlier output in place. Exit code 2 means missing arguments, 1 a font or write
// failure.
int main(int argc, char** argv) {
  // Qt's font classes need this object to exist first.
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: nt_picture_generator APP_DIR [MUSIC_FONT [ICON_DIR]]\n");
    return 2;
  }
  // The name must be set before instance() is checked below.
  if (args.size() > 2) MusicFont::setFileName(args[2]);
  if (!MusicFont::instance().isValid()) {
    std::fprintf(stderr, "nt_picture_generator: the music font cannot be read\n");
    return 1;
  }
  for (const PictureSpec& spec : pictureTable()) {
    QString error;
    if (!writePicture(spec, args[1], &error)) {
      std::fprintf(stderr, "nt_picture_generator: %s\n", qPrintable(error));
      return 1;
    }
  }
  // args[0] is the program, so ICON_DIR is args[3] and cannot be given without MUSIC_FONT.
  if (args.size() > 3) {
    QString error;
    if (!writeAppIcons(args[3], &error)) {
      std::fprintf(stderr, "nt_picture_generator: %s\n", qPrintable(error));
      return 1;
    }
  }
  return 0;
}
