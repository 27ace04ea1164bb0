#pragma once

#include <QImage>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <set>

#include "base/MessageTable.h"

namespace nt {

class Prompter;

// The installed pictures: "Image/" holds score and dialog pictures, "Bmp/" the button
// icons and the splash picture. A missing picture is reported once, with its path,
// and the window goes on without it (an empty pixmap).
class PictureStore {
 public:
  PictureStore(QString imageFolder, QString bmpFolder, Prompter* prompter)
      : m_imageFolder(std::move(imageFolder)), m_bmpFolder(std::move(bmpFolder)),
        m_prompter(prompter) {}

  // On a screen of device pixel ratio 1.5 or more, a picture's 2x form ("NAME@2x.png")
  // when the installation has it, with its ratio set so that it keeps its size.
  QPixmap image(const QString& name);
  QPixmap button(const QString& name);
  // The ratio a window draws its own surfaces at (scores, graphs): that of the pictures
  // it copies from, 2 on a screen of ratio 1.5 or more, else 1. A screen of 1.5 shows
  // them scaled down, as sharp as its pixels allow.
  double surfaceRatio() const;
  // The ratio the pictures are chosen for; by default the application's.
  void setDevicePixelRatio(double ratio) { m_ratio = ratio; }
  double devicePixelRatio() const;

  // A picture file of the installation, through the reader every file goes through: a
  // regular file of at most kMaxDataFileBytes. Null when it cannot be had.
  static QImage readPicture(const QString& path);

  const QString& imageFolder() const { return m_imageFolder; }
  const QString& bmpFolder() const { return m_bmpFolder; }
  // The pictures that could not be read so far, by full path.
  const std::set<QString>& missing() const { return m_missing; }
  // The texts of the message about a missing picture, once they are read.
  void setMessages(const MessageTable* messages) { m_messages = messages; }

 private:
  QPixmap load(const QString& folder, const QString& name);
  QPixmap sharpest(const QString& folder, const QString& name);

  QString m_imageFolder;
  QString m_bmpFolder;
  Prompter* m_prompter;
  const MessageTable* m_messages = nullptr;
  std::set<QString> m_missing;
  bool m_reported = false;
  double m_ratio = 0;  // 0: the application's
};

// A surface to draw on in the window's own coordinates, at a ratio of device pixels.
QImage drawingSurface(QSize logical, double ratio, QImage::Format format = QImage::Format_RGB32);
// Copies a part of a picture sheet (given in the sheet's coordinates at its own size,
// as the 1x sheet has it) whatever the sheet's ratio.
void drawSheetPart(QPainter& p, QPointF at, const QImage& sheet, const QRect& part);
QPixmap sheetPart(const QPixmap& sheet, const QRect& part);
// A line of one pixel of the window along a row or a column, drawn through the middle of
// its pixels: the same pixels at 1, and on a finer grid the same place, two device pixels
// thick. Other lines are drawn as they are.
void drawPixelLine(QPainter& p, int x1, int y1, int x2, int y2);

}  // namespace nt
