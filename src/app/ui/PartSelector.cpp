/*
 * Draws the nine part cells and turns mouse input into signals and a tool tip. A press reports the
 * raw x, which the receiver must turn into a part; the highlight changes only through
 * setHighlighted, not by the press itself.
 */
#include "app/ui/PartSelector.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/ui/ShellRules.h"

namespace nt {

PartSelector::PartSelector(const QPixmap& picture, QWidget* parent)
    : QWidget(parent), m_picture(picture) {
  setObjectName("pctNote");
  setFixedSize(225, 25);
  // Without tracking, moves would arrive only while a button is held and the tool tip would not
  // follow the mouse.
  setMouseTracking(true);
}

void PartSelector::setHighlighted(int part) {
  m_highlighted = part;
  update();
}

void PartSelector::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_picture.isNull()) {
    p.drawPixmap(0, 0, m_picture);
  } else {
    // Without the picture: numbered cells.
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    for (int i = 0; i < 9; ++i) {
      p.drawRect(25 * i, 0, 24, 24);
      p.drawText(QRect(25 * i, 0, 25, 25), Qt::AlignCenter, QString::number(i + 1));
    }
  }
  if (m_highlighted >= 1 && m_highlighted <= 9) {
    // The green shape over the cell; multiplying keeps the cell's drawing readable.
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(QRect(25 * (m_highlighted - 1), 0, 26, 50), QColor(0, 255, 0));
  }
}

void PartSelector::mousePressEvent(QMouseEvent* event) {
  int x = event->position().toPoint().x();
  if (x >= 0 && x < 225) emit partPressed(x);
}

// Qt's default handler would treat the double-click as another press and emit partPressed a second
// time.
void PartSelector::mouseDoubleClickEvent(QMouseEvent*) { emit editRequested(); }

void PartSelector::mouseMoveEvent(QMouseEvent* event) {
  setToolTip(QString::fromStdString(
      partToolTip(m_melodyWord.toStdString(), event->position().toPoint().x())));
}

}  // namespace nt
