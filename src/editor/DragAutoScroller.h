#pragma once

#include "editor/DragTarget.h"

namespace nt {

// Follows one mouse drag over a scrolled area. While the mouse stays in an edge zone
// it scrolls the bars one small change every 0.1 second, so a selection can be
// dragged beyond what is visible.
class DragAutoScroller {
 public:
  static constexpr int kWaitMilliseconds = 100;
  static constexpr double kLeftZoneExtra = 80;  // the left zone is wider by this

  explicit DragAutoScroller(DragEventPump& pump) : m_pump(pump) {}

  void setTarget(DragArea* area, DragScrollBar* hBar, DragScrollBar* vBar,
                    double hZone, double vZone);
  void startDrag(double x, double y);
  // One mouse move during the drag; scrolls while the mouse is in an edge zone.
  void drag(double x, double y);
  void endDrag(double x, double y);
  // Forgets the area and the bars (before they go away).
  void release();

  double startX() const { return m_startX; }
  double startY() const { return m_startY; }
  int startH() const { return m_startH; }
  int startV() const { return m_startV; }
  double endX() const { return m_endX; }
  double endY() const { return m_endY; }
  int endH() const { return m_endH; }
  int endV() const { return m_endV; }
  int hStep() const { return m_hStep; }
  int vStep() const { return m_vStep; }
  bool busy() const { return m_busy; }

 private:
  static void stepBar(DragScrollBar* bar, int& step);

  DragEventPump& m_pump;
  DragArea* m_target = nullptr;
  DragScrollBar* m_hBar = nullptr;
  DragScrollBar* m_vBar = nullptr;
  double m_hZone = 0;
  double m_vZone = 0;
  double m_startX = 0, m_startY = 0;
  int m_startH = 0, m_startV = 0;
  double m_endX = 0, m_endY = 0;
  int m_endH = 0, m_endV = 0;
  int m_hStep = 0, m_vStep = 0;
  bool m_busy = false;
};

}  // namespace nt
