/*
 * Draws the visible stretch of the melody and turns mouse actions into cursor moves, selections
 * and pitch changes in the model. redraw() paints staff and notes into m_back, which stays until
 * the next redraw(); shown() lays the play line, drag preview, highlight and cursor over a copy at
 * each paint. A change of the notes or of the scroll position therefore needs redraw(), a change
 * of overlays only update(). After changing the model the mouse handlers call notify(), which runs
 * the changed callback. The frame over the cursor's note is a child widget that sends its own
 * mouse events to the handle methods.
 */
#include "editor/ui/ScoreView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QScrollBar>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "widgets/PictureStore.h"
#include "widgets/TimeSignature.h"
#include "editor/ScoreGeometry.h"

namespace nt {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kRulerGrey(128, 128, 128);
const QColor kHighlight(255, 255, 0);
// A left press inside this area calls rhythmClicked and does not move the cursor.
const QRect kRhythmPicture(40, 84, 21, 33);

QImage rgb(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_RGB32); }

// AND keeps the white of a picture transparent.
void andBlit(QPainter& p, int x, int y, const QImage& src, const score::SheetRect& r) {
  if (src.isNull() || r.w == 0) return;
  p.save();
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  drawSheetPart(p, QPointF(x, y), src, QRect(r.x, r.y, r.w, r.h));
  p.restore();
}

// The empty frame laid over the note at the cursor; its mouse goes to the score.
class MoveHandle : public QWidget {
 public:
  MoveHandle(ScoreView* score) : QWidget(score), m_score(score) {
    setObjectName("imgMove");
    setFixedSize(score::kHandleWidth, score::kHandleHeight);
    setCursor(Qt::SizeVerCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QColor(0, 0, 0));
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));  // in place at any ratio
  }
  void mousePressEvent(QMouseEvent* e) override {
    // The frame moves during the drag, so a position relative to itself would shift with it; the
    // score's coordinates stay fixed.
    m_score->handlePress(e->button(), mapToParent(e->position().toPoint()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // A move event has no button of its own, so the held buttons are tested here, while the
    // release tests the one that changed.
    if (e->buttons() & Qt::LeftButton) m_score->handleMoveTo(mapToParent(e->position().toPoint()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) m_score->handleRelease();
  }
  void mouseDoubleClickEvent(QMouseEvent*) override { m_score->handleDoubleClick(); }

 private:
  ScoreView* m_score;
};

}  // namespace

ScoreView::ScoreView(EditorModel& model, PictureStore& pictures, QScrollBar* scroll, QWidget* parent)
    : QWidget(parent), m_model(model), m_scroll(scroll), m_area(this), m_bar(scroll) {
  setObjectName("pctScore");
  setFixedSize(score::kWidth, score::kHeight);
  m_sheet = rgb(pictures.image("ScoreNote.bmp"));
  m_clef = rgb(pictures.image("Mark.bmp"));
  m_numbers = rgb(pictures.image("Rhythm.bmp"));
  m_arrow = rgb(pictures.image("Arrow.bmp"));
  m_engraver.setSheet(pictures.image("ScoreSigns.bmp").toImage());
  // Drawn at the ratio of the glyph sheet: sharp on a screen of high density.
  m_back = drawingSurface({score::kWidth, score::kHeight}, m_sheet.isNull() ? 1.0 : m_sheet.devicePixelRatio());
  m_back.fill(Qt::white);
  m_handle = new MoveHandle(this);
  m_handle->hide();
}

ScoreView::~ScoreView() { m_drag.release(); }

void ScoreView::notify() {
  if (changed) changed();
}

// ---- drawing -------------------------------------------------------------------

void ScoreView::redraw() {
  // Everything later is combined by AND, which needs a white ground: old pixels left here would
  // show through the new ones.
  m_back.fill(Qt::white);
  QPainter p(&m_back);
  drawStaff(p);
  drawNotes(p);
  p.end();
  m_previewShown = false;
  placeOverlays();
  update();
}

void ScoreView::drawStaff(QPainter& p) {
  p.setPen(Qt::black);
  // The ruler has a tick every 24 pixels: the longest at 110, 206 and so on, the middle ones at
  // 158, 254 and so on, and the short grey ones halfway between, at 134, 182 and so on.
  for (int k = 0; k <= 8; ++k) {
    drawPixelLine(p, 110 + 96 * k, 153, 110 + 96 * k, score::kRulerBase);
    drawPixelLine(p, 158 + 96 * k, 158, 158 + 96 * k, score::kRulerBase);
  }
  p.setPen(kRulerGrey);
  for (int k = 0; k <= 16; ++k) drawPixelLine(p, 134 + 48 * k, 163, 134 + 48 * k, score::kRulerBase);
  p.setPen(Qt::black);
  drawPixelLine(p, 110, score::kRulerBase, 950, score::kRulerBase);
  for (int y = score::kStaffTop; y <= score::kStaffBottom; y += 8) drawPixelLine(p, 0, y, score::kWidth, y);
  andBlit(p, 5, 72, m_clef, {0, 0, 30, 50});
  m_engraver.paintClefOctave(p);
  const Rhythm r = m_model.songState().edit.editRhythm;
  drawTimeSignatureNumber(p, m_numbers, 40, 81, r.numerator);
  drawTimeSignatureNumber(p, m_numbers, 40, 97, r.denominator);
}

// Goes through the visible cells for bar lines and rests, then engraves all notes in one call from
// the whole grid.
void ScoreView::drawNotes(QPainter& p) {
  const EditGrid& grid = m_model.grid();
  const int top = m_model.topCell();
  for (int b = 0; b < EditorState::kVisibleCells; ++b) {
    const int c = top + b;
    // Near the end of the grid fewer cells than kVisibleCells are left; the first one outside ends
    // the loop.
    if (!EditGrid::contains(c)) break;
    const EditCell& cell = grid[c];
    if (cell.barTop == 1) {
      p.setPen(Qt::black);
      drawPixelLine(p, score::barLineX(b), score::kStaffTop, score::barLineX(b), score::kStaffBottom);
    }
    // Rests keep their glyphs; notes are engraved together below.
    if (cell.tokenNumber != 0 && cell.hasToken() && cell.isRest())
      andBlit(p, score::notePictureX(b) + 2, score::noteTop(cell), m_sheet, score::glyphFor(cell.kind, cell.dot == '.'));
  }
  if (m_model.endMarkerVisible())
    andBlit(p, score::endMarkerX(m_model.state().endCell - top), 169, m_sheet, score::kEndMarker);
  const Rhythm r = m_model.songState().edit.editRhythm;
  m_engraver.paint(p, engraveStaff(score::staffInput(grid, top, m_model.state().endCell, r.numerator, r.denominator)));
}

// The note under the drag handle as it would stand at top, alone.
void ScoreView::drawPreview(QPainter& p, int b, int top, bool sharp) const {
  const EditCell& cell = m_model.grid()[m_model.state().cursorCell];
  StaffInput in;
  in.view = {0, 1, score::cellCentreX(b), 8, score::kTieClipLeft, score::kWidth};
  StaffToken t;
  t.duration = score::durationOfKind(cell.kind);
  t.ticks = 12;
  t.dotted = cell.dot == '.';
  t.line = top + 27;
  t.sharp = sharp;
  in.tokens.push_back(t);
  m_engraver.paint(p, engraveStaff(in));
}

void ScoreView::placeOverlays() {
  const EditorState& st = m_model.state();
  const int b = st.cursorCell - m_model.topCell();
  // While the handle is grabbed, handleMoveTo() sets its place; a redraw during the drag must not
  // put it back at the height stored in the grid.
  if (st.moveHandleShown && m_model.cellVisible(st.cursorCell) && !m_handleGrabbed) {
    m_handle->move(score::handleX(b), score::noteTop(m_model.grid()[st.cursorCell]));
    m_handle->show();
  } else if (!st.moveHandleShown) {
    m_handle->hide();
  }
}

void ScoreView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);  // a 2x score on a screen of 1.5
  p.drawImage(0, 0, shown());
}

// A negative cell shows no line. The line is not part of m_back, so playback moves it without
// drawing the notes again.
void ScoreView::setPlayCell(int cell) {
  m_playCell = cell;
  update();
}

QImage ScoreView::shown() const {
  // Painting on the copy detaches it from m_back, so no overlay gets into the stored score.
  QImage img = m_back;
  QPainter p(&img);
  const EditorState& st = m_model.state();
  const int top = m_model.topCell();
  if (m_playCell >= 0 && m_model.cellVisible(m_playCell)) {
    p.save();
    p.setPen(QPen(QColor(0, 120, 255), 2));
    const int x = score::cellCentreX(m_playCell - top);
    p.drawLine(x, 8, x, score::kRulerBase);
    p.restore();
  }
  if (m_previewShown && m_model.cellVisible(st.cursorCell))
    drawPreview(p, st.cursorCell - top, m_previewTop, m_previewSharp);
  if (st.highlightShown) {
    const int left = score::highlightX(st.highlightStart - top);
    const int width = score::highlightWidth(st.highlightStart, st.highlightEnd);
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    // AND with yellow turns white paper yellow and leaves black notes black.
    p.fillRect(QRect(left, 0, width, score::kHighlightHeight), kHighlight);
    p.restore();
  }
  if (st.cursorShown && m_model.cellVisible(st.cursorCell)) {
    const int b = st.cursorCell - top;
    p.setPen(kTeal);
    drawPixelLine(p, score::cellCentreX(b), 0, score::cellCentreX(b), score::kRulerBase);
    andBlit(p, score::arrowX(b), 169, m_arrow, {0, 0, 8, 8});
  }
  p.end();
  return img;
}

// ---- mouse on the score --------------------------------------------------------

void ScoreView::mousePressEvent(QMouseEvent* e) {
  EditorState& st = m_model.state();
  st.noteDoubleClicked = false;
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::LeftButton && kRhythmPicture.contains(at)) {
    if (rhythmClicked) rhythmClicked();
    return;
  }
  if (at.y() > score::kRulerBase) {
    m_dblClickArmed = false;
    return;
  }
  if (e->button() == Qt::RightButton) {
    if (!m_dragging && contextMenu) contextMenu(e->globalPosition().toPoint());
    return;
  }
  // A press with Shift must leave the cursor alone, because mouseReleaseEvent() selects from it to
  // the mouse.
  if (e->button() != Qt::LeftButton || (e->modifiers() & Qt::ShiftModifier)) return;
  st.selectionActive = false;
  const int v = score::visibleCellAt(at.x());
  const int taken = m_model.moveCursorTo(v);
  m_model.updateSelection();
  // The cursor found a place near the press: a drag may select from it.
  m_dblClickArmed = m_model.grid().tokenNo(m_model.topCell() + taken) > 0 &&
                    st.cursorCell == m_model.topCell() + taken;
  if (m_dblClickArmed) {
    m_dragging = true;
    m_drag.startDrag(at.x(), at.y());
    m_drag.setTarget(&m_area, &m_bar, nullptr, 9, 1);
  }
  notify();
  if (m_dblClickArmed && noteClicked) noteClicked();
}

// Extends the selection once the mouse is more than 8 pixels from the press: after a press at x =
// 100, 108 does nothing and 109 selects.
void ScoreView::mouseMoveEvent(QMouseEvent* e) {
  if (!m_dragging || !(e->buttons() & Qt::LeftButton)) return;
  const QPointF at = e->position();
  if (std::abs(at.x() - m_drag.startX()) <= 8) return;
  // The selection reaches the mouse now, and each scroll step of the drag extends it.
  m_model.setDragPoint(score::visibleCellAt(at.x()));
  m_model.selectFromCursor(m_model.topCell() + score::visibleCellAt(at.x()));
  notify();
  // The call may scroll the score and handle other events before it returns.
  m_drag.drag(at.x(), at.y());
  // Events ran inside the drag (a release may have ended it).
  if (!m_dragging || !m_model.cursorOnToken()) return;
  // The top cell is read again because it may have moved: visible cell 10 is grid cell 30 under a
  // top cell of 20, but 31 once that is 21.
  m_model.selectFromCursor(m_model.topCell() + score::visibleCellAt(at.x()));
  notify();
}

void ScoreView::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF at = e->position();
  // Cleared before anything else, so that a mouseMoveEvent() still waiting inside drag() stops
  // when it gets control back.
  m_dragging = false;
  m_model.setDragPoint(-1);
  m_drag.endDrag(at.x(), at.y());
  if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier) &&
      at.y() <= score::kRulerBase && m_model.cursorOnToken()) {
    m_model.selectFromCursor(m_model.topCell() + score::visibleCellAt(at.x()));
    // A Shift-click that gives no active selection from the cursor selects the cursor's note
    // instead.
    if (!m_model.state().selectionActive) m_model.selectNoteAtCursor();
  }
  notify();
}

// Qt sends press, release, then this event in place of the second press. m_dblClickArmed therefore
// still tells whether the first press hit a note, and the release has cleared m_dragging.
void ScoreView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !m_dblClickArmed || m_dragging) return;
  m_model.state().noteDoubleClicked = true;
  if (m_model.cursorOnToken()) m_model.selectNoteAtCursor();
  notify();
}

void ScoreView::wheelEvent(QWheelEvent* e) {
  // The wheel over the score moves its scroll bar, as over the bar itself.
  if (m_scroll) QCoreApplication::sendEvent(m_scroll, e);
}

// ---- the drag handle -----------------------------------------------------------

void ScoreView::handlePress(Qt::MouseButton button, QPoint at) {
  m_model.state().noteDoubleClicked = false;
  m_grabY = at.y();
  m_startTop = m_handle->y();
  m_handleTop = m_startTop;
  m_handleSharp = false;
  m_handleMoved = false;
  if (button == Qt::RightButton) {
    m_model.selectNoteAtCursor();
    notify();
    return;
  }
  m_handleGrabbed = button == Qt::LeftButton;
}

void ScoreView::handleMoveTo(QPoint at) {
  if (!m_handleGrabbed) return;
  m_handleMoved = true;
  m_handleSharp = false;
  // The distance is taken from the press, not from the last move, so small steps do not add up
  // errors: a press at y = 100 and a mouse at 108 give 8, whatever came between.
  const score::HandleMove move = score::handleMove(m_startTop, at.y() - m_grabY);
  m_handleTop = move.top;
  // A held move has its top recorded, without a sharp, but the handle and the preview stay as they
  // are.
  if (move.held) return;
  // Must be worked out before the preview fields are overwritten below. It limits handleStepped to
  // the first move shown and to real changes of top or sharp, not each mouse event.
  const bool stepped = move.top != m_previewTop || move.sharp != m_previewSharp || !m_previewShown;
  m_handleSharp = move.sharp;
  m_handle->move(m_handle->x(), move.top);
  m_previewShown = true;
  m_previewTop = move.top;
  m_previewSharp = move.sharp;
  update();
  if (stepped && handleStepped) handleStepped(move.top, move.sharp);
}

void ScoreView::handleRelease() {
  // Read before the flags are cleared. A click without movement ends here and leaves the note as
  // it was.
  const bool moved = m_handleGrabbed && m_handleMoved;
  m_handleGrabbed = false;
  m_handleMoved = false;
  if (!moved) return;
  m_model.moveNote(m_handleTop, m_handleSharp);
  // The preview goes before notify(), so that a listener that repaints does not show it beside the
  // moved note.
  m_previewShown = false;
  notify();
}

void ScoreView::handleDoubleClick() {
  // Ends the grab, so the release that follows a double-click cannot move the note.
  m_handleGrabbed = false;
  // The handle lies over the cursor's note, so this is the double-click on that note.
  m_model.state().noteDoubleClicked = true;
  m_model.selectNoteAtCursor();
  notify();
}

}  // namespace nt
