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
  // A coarse timer may fire 5% early or late (150 ms of 3 s); a precise one keeps to the
  // millisecond. It runs from the moment the window is shown.
  m_timer = new QTimer(this);
  m_timer->setTimerType(Qt::PreciseTimer);
  m_timer->setSingleShot(true);
  m_timer->setInterval(milliseconds);
  connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
}

void SplashWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_shown) m_timer->start();
  m_shown = true;
}

}  // namespace nt
