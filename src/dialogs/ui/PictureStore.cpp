/*
 * Loads pictures from disk, records the path of each one that fails and returns a null pixmap in
 * its place.
 */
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
    const MessageTable builtIn;
    const MessageTable& m = m_messages ? *m_messages : builtIn;
    m_prompter->error(Message{"", "Ninetone",
                              m.text(noFolder ? "System7" : "System8") + "\n" + shown.toStdString() + "\n" +
                                  m.text("System12")});
  }
  return QPixmap();
}

}  // namespace nt
