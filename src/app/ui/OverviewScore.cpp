/*
 * Composes three strips of score off screen as images and shows them above a scroll bar. Loading
 * the pictures comes first, since composing a strip depends on them; after that redraw() and
 * clear() fill m_strips, and paintEvent() copies those images and adds the play line. The view's
 * place is m_state.firstTick: a scroll bar change moves it by the difference from m_lastScroll and
 * redraws. setPlayTick() pages by moving the scroll bar, so both kinds of movement take the same
 * path.
 */
#include "app/ui/OverviewScore.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/ui/OverviewLayout.h"
#include "widgets/PictureStore.h"

namespace nt {

namespace {
// A null image is passed on as it is, and the drawing code tests for it. RGB32 has no alpha, so
// the AND drawing combines the colour bits alone.
QImage loadPicture(const QString& folder, const char* name) {
  QImage img = PictureStore::readPicture(QDir(folder).filePath(QString::fromLatin1(name)));
  return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}

constexpr int kRhythmCellW = 21, kRhythmCellH = 16;
const QRect kRhythmArea(40, 80, 21, 33);  // imgRhythm inside each strip
}  // namespace

OverviewScore::OverviewScore(SongState& state, const QString& pictureFolder, QWidget* parent)
    : QWidget(parent), m_state(state) {
  build([&](const char* name) { return loadPicture(pictureFolder, name); });
}

OverviewScore::OverviewScore(SongState& state, PictureStore& pictures, QWidget* parent)
    : QWidget(parent), m_state(state) {
  build([&](const char* name) {
    QImage img = pictures.image(QString::fromLatin1(name)).toImage();
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
  });
}

// The sheets must be loaded before clear() at the end, which already composes an empty strip at
// the ratio of m_black and draws the mark and the time signature.
void OverviewScore::build(const std::function<QImage(const char*)>& load) {
  m_black = load("ScoreNote.bmp");
  m_pink = load("ScoreNote_Pink.bmp");
  m_engraver.setSheet(load("ScoreSigns.bmp"));
  m_mark = load("Mark.bmp");
  m_rhythm = load("Rhythm.bmp");

  m_scroll = new QScrollBar(Qt::Horizontal, this);
  m_scroll->setObjectName("sclScore");
  m_scroll->setRange(0, 0);
  m_scroll->setSingleStep(1);
  // A page is four quarter steps, 48 ticks, so a little under half of the 111 ticks in view.
  m_scroll->setPageStep(4);
  m_scroll->setGeometry(0, kScrollBarTop, kStripWidth, 17);
  connect(m_scroll, &QScrollBar::valueChanged, this, &OverviewScore::onScrollChanged);
  setFixedSize(sizeHint());
  clear();
}

QSize OverviewScore::sizeHint() const { return {kStripWidth, kScrollBarTop + 17}; }

// Takes an OverviewSheet as an int, because the header does not include the file that declares it.
const QImage& OverviewScore::sheet(int which) const {
  switch (static_cast<OverviewSheet>(which)) {
    case OverviewSheet::Pink: return m_pink;
    case OverviewSheet::Black: break;
  }
  return m_black;
}

double OverviewScore::ratio() const { return m_black.isNull() ? 1.0 : m_black.devicePixelRatio(); }

void OverviewScore::drawBackground(QImage& back) const {
  back.fill(Qt::white);
  QPainter p(&back);
  p.setPen(Qt::black);
  for (int y = 80; y <= 112; y += 8) drawPixelLine(p, 0, y, kBackWidth - 1, y);
  // AND leaves the staff lines standing where a picture is white, and black stays black.
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  if (!m_mark.isNull()) p.drawImage(5, 72, m_mark);
  m_engraver.paintClefOctave(p);
  const auto number = [&](int n, int y) {
    if (m_rhythm.isNull() || n < 1 || n > 16) return;
    // Cells lie side by side from 1 to 16: a numerator of 4 is cut at x 63. Other numbers are left
    // out rather than cut from beside the cells.
    drawSheetPart(p, QPointF(40, y), m_rhythm, QRect(kRhythmCellW * (n - 1), 0, kRhythmCellW, kRhythmCellH));
  };
  number(m_state.song.rhythmNumerator, 81);
  number(m_state.song.rhythmDenominator, 97);
}

QImage OverviewScore::renderStrip(int strip, int first, bool withNotes) const {
  // Drawn at the ratio of the glyph sheets: sharp on a screen of high density.
  QImage back = drawingSurface({kBackWidth, kBackHeight}, ratio());
  drawBackground(back);
  if (withNotes) {
    const OverviewStripPlan plan = planOverviewStrip(m_state, strip, first);
    QPainter p(&back);
    p.setPen(Qt::black);
    for (const OverviewLine& l : plan.lines) drawPixelLine(p, l.x1, l.y1, l.x2, l.y2);
    // Must come before the switch to AND, which is meant for the rest cuts: their white ground
    // would otherwise wipe out the staff lines.
    m_engraver.paint(p, plan.notes, [&](int voice) { return voice == plan.pinkVoice; });
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (const OverviewBlit& b : plan.blits) {
      const QImage& src = sheet(static_cast<int>(b.sheet));
      if (!src.isNull()) drawSheetPart(p, QPointF(b.dx, b.dy), src, QRect(b.sx, b.sy, b.w, b.h));
    }
  }
  // The strip is one pixel wider and three taller than the drawing, which leaves a white edge at
  // the right and bottom.
  QImage out = drawingSurface({kStripWidth, kStripHeight}, ratio());
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, back);
  return out;
}

void OverviewScore::redraw() {
  for (int s = 0; s < 3; ++s) m_strips[static_cast<size_t>(s)] = renderStrip(s, m_state.firstTick);
  update();
}

void OverviewScore::clear() {
  // Without notes the strip number and first tick make no difference, so one image serves all
  // three.
  const QImage empty = renderStrip(0, 0, false);
  for (QImage& s : m_strips) s = empty;
  update();
}

void OverviewScore::updateRange() {
  // If the new maximum is below the current value, Qt lowers the value too; that arrives in
  // onScrollChanged() and moves firstTick.
  m_scroll->setMaximum(nOverviewScrollMax(nOverviewLength(m_state)));
}

void OverviewScore::resetScroll() {
  // Keeps onScrollChanged() from taking the jump to 0 for a user's move. firstTick is therefore
  // not changed here, and nothing is redrawn.
  m_settingRange = true;
  m_scroll->setValue(0);
  m_scroll->setMaximum(0);
  m_settingRange = false;
  m_lastScroll = 0;
}

int OverviewScore::scrollMax() const { return m_scroll->maximum(); }
int OverviewScore::scroll() const { return m_scroll->value(); }
void OverviewScore::setScroll(int quarterSteps) { m_scroll->setValue(quarterSteps); }

void OverviewScore::onScrollChanged(int value) {
  // Without notes there is nothing to move, and the previous value stays as it was.
  if (m_settingRange || !m_state.songHasNotes) return;
  // Moves by the difference, not to value * 12, so an offset within the quarter survives: from
  // firstTick 5, a move from 3 to 5 gives 29.
  m_state.firstTick = std::max(0, m_state.firstTick + (value - m_lastScroll) * 12);
  m_lastScroll = value;
  redraw();
}

QImage OverviewScore::render() const {
  QImage out = drawingSurface({kStripWidth, 2 * kStripPitch + kStripHeight}, ratio());
  out.fill(palette().color(QPalette::Window));
  QPainter p(&out);
  for (int s = 0; s < 3; ++s) p.drawImage(0, s * kStripPitch, m_strips[static_cast<size_t>(s)]);
  return out;
}

void OverviewScore::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Strips drawn at 2 shown on a screen of 1.5 are brought down smoothly.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The line is painted over the finished strips and is not part of them, so moving it within the
  // view needs no new composing, and render() does not show it.
  for (int s = 0; s < 3; ++s) p.drawImage(0, s * kStripPitch, m_strips[static_cast<size_t>(s)]);
  const int x = playLineX();
  if (x < 0) return;
  p.setPen(QPen(QColor(0, 120, 255), 2));
  for (int s = 0; s < 3; ++s) p.drawLine(x, s * kStripPitch + 60, x, s * kStripPitch + 132);
}

int OverviewScore::playLineX() const {
  // Ticks stand 8 pixels apart from x 95; the line goes through the note heads.
  const int column = m_playTick - m_state.firstTick;
  if (m_playTick < 0 || column < 0 || column > 110) return -1;
  return 95 + 8 * column + 12;
}

void OverviewScore::setPlayTick(int tick) {
  m_playTick = tick;
  // With firstTick 0, tick 130 lies past 110: the bar goes to step 10, firstTick becomes 120 and
  // the line stands in column 10, at x 187. The steps are capped at the bar's maximum.
  if (tick >= 0 && (tick < m_state.firstTick || tick > m_state.firstTick + 110)) {
    // A new page begins at the quarter step that holds the line.
    const int steps = std::min(tick / 12, m_scroll->maximum());
    if (steps != m_scroll->value()) m_scroll->setValue(steps);
  }
  update();
}

bool OverviewScore::overRhythm(const QPoint& pos) const {
  for (int s = 0; s < 3; ++s)
    if (kRhythmArea.translated(0, s * kStripPitch).contains(pos)) return true;
  return false;
}

void OverviewScore::mousePressEvent(QMouseEvent* event) {
  m_pressOnRhythm = event->button() == Qt::LeftButton && overRhythm(event->position().toPoint());
  QWidget::mousePressEvent(event);
}

void OverviewScore::mouseReleaseEvent(QMouseEvent* event) {
  // Press and release must both be on a time signature, though not on that of the same strip.
  const bool click = m_pressOnRhythm && event->button() == Qt::LeftButton &&
                     overRhythm(event->position().toPoint());
  // Cleared before the signal, so a slot that opens a dialog and runs its own event loop finds no
  // press pending.
  m_pressOnRhythm = false;
  if (click) emit rhythmClicked();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace nt
