#pragma once

#include <QImage>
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

  QPixmap image(const QString& name) { return load(m_imageFolder, name); }
  // On a screen of device pixel ratio 1.5 or more, the 2x form ("NAME@2x.png") when
  // the installation has it, with its ratio set so that it keeps its size.
  QPixmap button(const QString& name);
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

  QString m_imageFolder;
  QString m_bmpFolder;
  Prompter* m_prompter;
  const MessageTable* m_messages = nullptr;
  std::set<QString> m_missing;
  bool m_reported = false;
  double m_ratio = 0;  // 0: the application's
};

}  // namespace nt
