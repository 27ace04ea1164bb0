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
    m_prompter->error(Message{"", "Ninetone",
                              "A picture of the installation is missing or unreadable:\n" +
                                  QDir::toNativeSeparators(path).toStdString() +
                                  "\nThe program goes on without it."});
  }
  return QPixmap();
}

}  // namespace nt
