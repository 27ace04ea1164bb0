/*
 * Builds a fixed-size tool button, owned by its parent, whose 28-pixel icon leaves two pixels free
 * on each side of the square.
 */
#include "widgets/PictureButton.h"

#include <QIcon>
#include <QToolButton>

namespace nt {

QToolButton* pictureToolButton(QWidget* parent, const char* name, const QPixmap& picture, const QString& fallback) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setFixedSize(32, 32);
  if (picture.isNull()) {
    b->setText(fallback);
  } else {
    b->setIcon(QIcon(picture));
    b->setIconSize(QSize(28, 28));
  }
  return b;
}

}  // namespace nt
