/*
 * Loads pictures by name and draws from them at whatever sharpness was found. image and button
 * both go through sharpest, which tries the 2x file on a dense screen and otherwise falls back to
 * load, the one place that records and reports a missing picture. The drawing helpers take
 * coordinates at 1x size and scale them by the sheet's own ratio, so callers need not know which
 * file was loaded.
 */
#include "widgets/PictureStore.h"

#include <QDir>
#include <QGuiApplication>

#include "base/Prompter.h"
#include "base/UserFile.h"

namespace nt {

double PictureStore::devicePixelRatio() const {
  // A ratio set by the caller wins; without one and before an application object exists, 1.0 is
  // used.
  if (m_ratio > 0) return m_ratio;
  return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage PictureStore::readPicture(const QString& path) {
  std::string bytes;
  if (!readUserFile(path.toStdString(), kMaxDataFileBytes, bytes).ok()) return {};
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

QPixmap PictureStore::image(const QString& name) { return sharpest(m_imageFolder, name); }

QPixmap PictureStore::button(const QString& name) { return sharpest(m_bmpFolder, name); }

double PictureStore::surfaceRatio() const { return devicePixelRatio() >= 1.5 ? 2.0 : 1.0; }

QPixmap PictureStore::sharpest(const QString& folder, const QString& name) {
  if (surfaceRatio() == 2.0) {
    const int dot = name.lastIndexOf('.');
    QPixmap big = QPixmap::fromImage(readPicture(QDir(folder).filePath((dot < 0 ? name : name.left(dot)) + "@2x.png")));
    if (!big.isNull()) {
      big.setDevicePixelRatio(2.0);
      return big;
    }
  }
  return load(folder, name);
}

QPixmap PictureStore::load(const QString& folder, const QString& name) {
  QString path = QDir(folder).filePath(name);
  const QPixmap pixmap = QPixmap::fromImage(readPicture(path));
  if (!pixmap.isNull()) return pixmap;
  m_missing.insert(path);
  // One message for the whole run: a broken installation should not flood the user.
  if (!m_reported && m_prompter) {
    m_reported = true;
    // When the whole folder is absent the message names the folder, not the single file.
    const bool noFolder = !QDir(folder).exists();
    const QString shown = QDir::toNativeSeparators(noFolder ? folder : path);
    const MessageTable builtIn;
    const MessageTable& m = m_messages ? *m_messages : builtIn;
    m_prompter->error(Message{"", "Ninetone",
                              m.text(noFolder ? MessageKey::PictureFolderMissing : MessageKey::PictureMissing) + "\n" + shown.toStdString() + "\n" +
                                  m.text(MessageKey::NoPictures)});
  }
  return QPixmap();
}

QImage drawingSurface(QSize logical, double ratio, QImage::Format format) {
  // A logical size of 100 x 50 at ratio 2 gives 200 x 100 pixels, still painted in 100 x 50
  // coordinates. The pixels start uninitialised, so the caller has to fill them.
  QImage surface(logical * ratio, format);
  surface.setDevicePixelRatio(ratio);
  return surface;
}

void drawSheetPart(QPainter& p, QPointF at, const QImage& sheet, const QRect& part) {
  // The part is given in the sheet's own pixels at its size; a sharper sheet holds more.
  const double r = sheet.devicePixelRatio();
  // The source rectangle counts real pixels: at ratio 2 the part (21, 0, 21, 16) is read from (42,
  // 0, 42, 32).
  p.drawImage(at, sheet, QRectF(part.x() * r, part.y() * r, part.width() * r, part.height() * r));
}

QPixmap sheetPart(const QPixmap& sheet, const QRect& part) {
  const double r = sheet.devicePixelRatio();
  QPixmap cut = sheet.copy(QRect(QPoint(int(part.x() * r), int(part.y() * r)), part.size() * r));
  cut.setDevicePixelRatio(r);
  return cut;
}

void drawPixelLine(QPainter& p, int x1, int y1, int x2, int y2) {
  // True when exactly one pair of coordinates is equal, so a single point takes the other branch
  // together with the slanted lines.
  if ((x1 == x2) != (y1 == y2)) p.drawLine(QLineF(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5));
  else p.drawLine(x1, y1, x2, y2);
}

}  // namespace nt
