#include "dialogs/ui/PictureStore.h"

#include <QDir>

#include "base/Prompter.h"

namespace nt {

QPixmap PictureStore::load(const QString& folder, const QString& name) {
  QString path = QDir(folder).filePath(name);
  QPixmap pixmap;
  if (pixmap.load(path)) return pixmap;
  m_missing.insert(path);
  // One message for the whole run: a broken installation should not flood the user.
  if (!m_reported && m_prompter) {
    m_reported = true;
    const bool noFolder = !QDir(folder).exists();
    const QString shown = QDir::toNativeSeparators(noFolder ? folder : path);
    m_prompter->error(Message{"", "Ninetone",
                              (noFolder ? "The picture folder of the installation is missing:\n"
                                        : "A picture of the installation is missing or unreadable:\n") +
                                  shown.toStdString() +
                                  "\nThe program goes on without its pictures."});
  }
  return QPixmap();
}

}  // namespace nt
