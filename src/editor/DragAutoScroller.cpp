/*
 * Scrolls up to two bars while a drag stays near an edge. drag() sets a step for each bar from the
 * mouse position, then loops, moving the bars and waiting while events are processed. Mouse moves
 * during that wait call drag() again, which only updates the steps the outer loop reads; endDrag()
 * and release() stop the loop by zeroing them.
 */
#include "editor/DragAutoScroller.h"

namespace nt {

void DragAutoScroller::setTarget(DragArea* area, DragScrollBar* hBar,
                              DragScrollBar* vBar, double hZone, double vZone) {
  m_target = area;
  m_hBar = hBar;
  m_vBar = vBar;
  m_hZone = hZone;
  m_vZone = vZone;
}

void DragAutoScroller::startDrag(double x, double y) {
  m_startX = x;
  m_startY = y;
  m_endX = m_endY = 0;
  m_endH = m_endV = 0;
  m_hStep = m_vStep = 0;
  if (m_hBar) m_startH = m_hBar->value();
  if (m_vBar) m_startV = m_vBar->value();
}

void DragAutoScroller::endDrag(double x, double y) {
  m_endX = x;
  m_endY = y;
  m_hStep = m_vStep = 0;  // a running scroll loop ends after its wait
  if (m_hBar) m_endH = m_hBar->value();
  if (m_vBar) m_endV = m_vBar->value();
}

void DragAutoScroller::release() {
  m_target = nullptr;
  m_hBar = m_vBar = nullptr;
  m_startX = m_startY = m_endX = m_endY = 0;
  m_startH = m_startV = m_endH = m_endV = 0;
  m_hStep = m_vStep = 0;
}

void DragAutoScroller::stepBar(DragScrollBar* bar, int& step) {
  if (!bar || step == 0) return;
  const int next = bar->value() + step;
  // An overshooting step is dropped, not shortened: at 8 with maximum 10, a step of 3 leaves the
  // bar at 8.
  if (next < bar->minimum() || next > bar->maximum()) {
    step = 0;
    return;
  }
  bar->setValue(next);
}

void DragAutoScroller::drag(double x, double y) {
  if (!m_target) return;
  if (m_hBar) {
    // With a zone of 10, scrolling left begins at x 90 or less; the left test wins where the zones
    // overlap.
    if (x <= m_hZone + kLeftZoneExtra)
      m_hStep = -m_hBar->smallChange();
    else if (x >= m_target->innerWidth() - m_hZone)
      m_hStep = m_hBar->smallChange();
    else
      m_hStep = 0;
  }
  if (m_vBar) {
    if (y <= m_vZone)
      m_vStep = -m_vBar->smallChange();
    else if (y >= m_target->innerHeight() - m_vZone)
      m_vStep = m_vBar->smallChange();
    else
      m_vStep = 0;
  }
  // Without this return every nested mouse move would start a loop of its own inside the wait.
  if (m_busy) return;  // the running loop picks up the new steps
  while (m_hStep != 0 || m_vStep != 0) {
    stepBar(m_hBar, m_hStep);
    stepBar(m_vBar, m_vStep);
    if (m_hStep == 0 && m_vStep == 0) break;  // both bars at their ends
    m_busy = true;
    m_pump.waitProcessingEvents(kWaitMilliseconds);
    m_busy = false;
  }
}

}  // namespace nt
