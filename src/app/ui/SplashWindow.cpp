#include "app/ui/SplashWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace nt {

SplashWindow::SplashWindow(const QPixmap& picture, int milliseconds, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("SplashWindow");
  setModal(true);
  setFixedSize(317, 360);
  auto* image = new QLabel(this);
  image->setGeometry(0, 0, 317, 360);
  if (picture.isNull()) {
    image->setText("Ninetone");
    image->setAlignment(Qt::AlignCenter);
    image->setStyleSheet("QLabel { background: black; color: #00ff00; font-size: 28px; }");
  } else {
    image->setPixmap(picture);
  }
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, &QDialog::accept);
  timer->start(milliseconds);
}

}  // namespace nt
