#include "widgets/PictureStore.h"

#include <QDir>
#include <QGuiApplication>

#include "base/Prompter.h"
#include "base/UserFile.h"

namespace nt {

double PictureStore::devicePixelRatio() const {
  if (m_ratio > 0) return m_ratio;
  return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage PictureStore::readPicture(const QString& path) {
  std::string bytes;
  if (!readUserFile(path.toStdString(), kMaxDataFileBytes, bytes).ok()) return {};
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

QPixmap PictureStore::button(const QString& name) {
  if (devicePixelRatio() >= 1.5) {
    const int dot = name.lastIndexOf('.');
    QPixmap big = QPixmap::fromImage(readPicture(QDir(m_bmpFolder).filePath((dot < 0 ? name : name.left(dot)) + "@2x.png")));
    if (!big.isNull()) {
      big.setDevicePixelRatio(2.0);
      return big;
    }
  }
  return load(m_bmpFolder, name);
}

QPixmap PictureStore::load(const QString& folder, const QString& name) {
  QString path = QDir(folder).filePath(name);
  const QPixmap pixmap = QPixmap::fromImage(readPicture(path));
  if (!pixmap.isNull()) return pixmap;
  m_missing.insert(path);
  // One message for the whole run: a broken installation should not flood the user.
  if (!m_reported && m_prompter) {
    m_reported = true;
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

}  // namespace nt
