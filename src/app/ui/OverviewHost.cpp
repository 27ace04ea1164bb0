/*
 * Shows three blank staves above a horizontal scroll bar and turns a click at the left of a staff
 * into rhythmClicked.
 */
#include "app/ui/OverviewHost.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace nt {

namespace {
// Each strip is 149 high, leaving 3 pixels between them; the last ends at 453, just above the
// scroll bar at 455.
constexpr int kStripTop[3] = {0, 152, 304};
}

OverviewHost::OverviewHost(SongState& st, const QString&, QWidget* parent)
    : QWidget(parent), m_st(st) {
  setObjectName("overview");
  setGeometry(16, 84, 985, 472);
  m_scroll = new QScrollBar(Qt::Horizontal, this);
  m_scroll->setObjectName("sclScore");
  m_scroll->setGeometry(0, 455, 985, 17);
  // While the range is 0 to 0, setScroll has no effect, because Qt clamps the value to the range.
  m_scroll->setRange(0, 0);
  m_scroll->setPageStep(4);
}

void OverviewHost::redraw() { update(); }
void OverviewHost::clear() { update(); }

int OverviewHost::scrollMax() const { return m_scroll->maximum(); }
void OverviewHost::setScroll(int quarterSteps) { m_scroll->setValue(quarterSteps); }
int OverviewHost::scroll() const { return m_scroll->value(); }

void OverviewHost::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int top : kStripTop) {
    p.fillRect(QRect(0, top, 985, 149), Qt::white);
    p.setPen(Qt::black);
    for (int y = 80; y <= 112; y += 8) p.drawLine(0, top + y, 984, top + y);
  }
}

void OverviewHost::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  for (int top : kStripTop) {
    // Spans the staff's height exactly: in the second strip y runs from 232 to 264.
    if (QRect(40, top + 80, 21, 33).contains(pos)) {
      emit rhythmClicked();
      return;
    }
  }
  // Lets the parent widget receive the click.
  event->ignore();
}

}  // namespace nt
