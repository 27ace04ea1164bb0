/*
 * Turns clicks on two stacked child buttons into one signal, and auto-repeat steps on while a
 * button is held.
 */
#include "widgets/UpDown.h"

#include <QToolButton>

namespace nt {

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
  m_up = new QToolButton(this);
  m_up->setArrowType(Qt::UpArrow);
  m_up->setAutoRepeat(true);
  m_down = new QToolButton(this);
  m_down->setArrowType(Qt::DownArrow);
  m_down->setAutoRepeat(true);
  connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(1); });
  connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

void UpDown::resizeEvent(QResizeEvent*) {
  int half = height() / 2;
  m_up->setGeometry(0, 0, width(), half);
  // The lower button takes the odd pixel: height 25 splits into 12 and 13.
  m_down->setGeometry(0, half, width(), height() - half);
}

}  // namespace nt
