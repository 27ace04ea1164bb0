#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "editor/EditorModel.h"
#include "editor/DragAutoScroller.h"
#include "editor/ui/EngravingPainter.h"
#include "editor/ui/QtDragAdapters.h"

class QScrollBar;

namespace nt {

class PictureStore;

// pctScore: the staff of the melody under edit, drawn into a hidden picture
// (pctScoreBack) after every change and copied in one block, with the cursor, the
// selection highlight and the drag handle imgMove over it. Presses, drags and
// double-clicks are turned into the model's cursor and selection operations.
class ScoreView : public QWidget {
 public:
  ScoreView(EditorModel& model, PictureStore& pictures, QScrollBar* scroll, QWidget* parent);
  ~ScoreView() override;

  // Redraws pctScoreBack from the grid and places cursor, handle and highlight.
  void redraw();
  // Called after every change this view makes to the model (menus and labels follow).
  std::function<void()> changed;
  std::function<void(const QPoint& globalPos)> contextMenu;
  std::function<void()> rhythmClicked;
  // A press put the cursor on a note (it is sounded).
  std::function<void()> noteClicked;
  // The drag handle moved to another note place (top in score pixels, sharp or not).
  std::function<void(int top, bool sharp)> handleStepped;

  // The play line at a cell (-1: none); drawn when the cell is in view.
  void setPlayCell(int cell);
  int playCell() const { return m_playCell; }

  const QImage& back() const { return m_back; }
  QImage shown() const;  // what the score shows now, overlays included
  QWidget* handle() const { return m_handle; }
  bool dragging() const { return m_dragging; }
  DragAutoScroller& dragManager() { return m_drag; }

  // The drag handle, in score pixels (the handle widget forwards its mouse here).
  void handlePress(Qt::MouseButton button, QPoint at);
  void handleMoveTo(QPoint at);
  void handleRelease();
  void handleDoubleClick();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void drawStaff(QPainter& p);
  void drawNotes(QPainter& p);
  void drawPreview(QPainter& p, int b, int top, bool sharp) const;
  void placeOverlays();
  void notify();
  int m_playCell = -1;

  EditorModel& m_model;
  QScrollBar* m_scroll;
  QImage m_sheet;
  QImage m_clef;
  QImage m_numbers;
  QImage m_arrow;
  EngravingPainter m_engraver;
  QImage m_back;
  QWidget* m_handle;

  QtDragArea m_area;
  QtDragScrollBar m_bar;
  QtDragEventPump m_pump;
  DragAutoScroller m_drag{m_pump};

  bool m_dblClickArmed = false;
  bool m_dragging = false;
  // The drag handle while it is dragged.
  bool m_handleGrabbed = false;
  bool m_handleMoved = false;
  int m_grabY = 0;
  int m_startTop = 0;
  int m_handleTop = 0;
  bool m_handleSharp = false;
  bool m_previewShown = false;
  int m_previewTop = 0;
  bool m_previewSharp = false;
};

}  // namespace nt
