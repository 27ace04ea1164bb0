/*
 * Turns a finished engraving plan into pixels: paint() draws ledgers, stems, beams, ties and
 * brackets as shapes, then stamps heads, flags, signs, dots and tuplet numbers from the sheet over
 * them by AND. The plan already holds positions in pixels, so nothing here decides layout. The
 * sheet given to setSheet() is the only state; while it is null, the shapes still appear and the
 * cut signs do not.
 */
#include "editor/ui/EngravingPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "editor/ScoreSigns.h"
#include "widgets/PictureStore.h"

namespace nt {

const QColor EngravingPainter::kPinkInk(255, 20, 147);

namespace {

using signs::Cut;

const Cut& headCut(HeadShape s) {
  return s == HeadShape::Whole ? signs::kHeadWhole : s == HeadShape::Half ? signs::kHeadHalf : signs::kHeadBlack;
}
// A count of 2 takes the 16 cut and every other count the 8 cut.
const Cut& flagCut(const PlannedFlag& f) {
  if (f.up) return f.count == 2 ? signs::kFlagUp16 : signs::kFlagUp8;
  return f.count == 2 ? signs::kFlagDown16 : signs::kFlagDown8;
}

// The outline runs left to right along the outer edge and back along the inner one, so the closed
// path encloses the thickness. For x1 = 10 and x2 = 12 it has three points each way.
QPainterPath tiePath(const PlannedTie& t) {
  // Both edges of the tie, sampled along it: the inner one bows by the offset, the
  // outer one by the offset and the thickness.
  const double side = t.above ? -1 : 1, y = t.y + 0.5;
  QPolygonF outline;
  for (int x = t.x1; x <= t.x2; ++x) outline << QPointF(x, y + side * (tieOffsetAt(t, x) + tieThicknessAt(t, x)));
  for (int x = t.x2; x >= t.x1; --x) outline << QPointF(x, y + side * tieOffsetAt(t, x));
  QPainterPath path;
  path.addPolygon(outline);
  path.closeSubpath();
  return path;
}

}  // namespace

EngravingPainter::EngravingPainter(QImage sheet) { setSheet(std::move(sheet)); }

void EngravingPainter::setSheet(QImage sheet) {
  m_sheet = sheet.isNull() ? sheet : sheet.convertToFormat(QImage::Format_RGB32);
}

void EngravingPainter::paint(QPainter& p, const EngravingPlan& plan, const std::function<bool(int)>& pink) const {
  const auto isPink = [&](int voice) { return pink && pink(voice); };
  const auto ink = [&](int voice) { return isPink(voice) ? kPinkInk : QColor(Qt::black); };
  p.save();
  p.setPen(Qt::NoPen);
  // Both ends of a ledger or stem belong to it, hence the + 1: a ledger from 10 to 14 is 5 pixels
  // wide.
  for (const PlannedLedger& l : plan.ledgers) p.fillRect(l.x1, l.y, l.x2 - l.x1 + 1, 1, Qt::black);
  for (const PlannedStem& s : plan.stems) p.fillRect(s.x, s.top, 1, s.bottom - s.top + 1, ink(s.voice));
  // Only slanted beams and curved ties are smoothed; the straight one-pixel lines before and after
  // stay crisp without it.
  p.setRenderHint(QPainter::Antialiasing);
  for (const PlannedBeam& b : plan.beams) {
    const QPolygonF beam{QPointF(b.x1, b.y1), QPointF(b.x2 + 1, b.y2),
                         QPointF(b.x2 + 1, b.y2 + engraving::kBeamThickness),
                         QPointF(b.x1, b.y1 + engraving::kBeamThickness)};
    p.setBrush(ink(b.voice));
    p.drawPolygon(beam);
  }
  for (const PlannedTie& t : plan.ties) {
    p.setBrush(ink(t.voice));
    p.drawPath(tiePath(t));
  }
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const PlannedTuplet& t : plan.tuplets) {
    // The bracket leaves room for its number in the middle; its hooks point at the notes.
    const QColor c = ink(t.voice);
    // The hooks are 3 pixels tall and leave the line itself out: rows y + 1 to y + 3 for a bracket
    // above, y - 3 to y - 1 for one below.
    const int mid = (t.x1 + t.x2) / 2, hook = t.above ? 1 : -3;
    // With x1 = 20 and x2 = 60 the middle is 40: the left piece covers 20 to 33, the right one 46
    // to 60, and 12 pixels stay free. On a narrow bracket max() turns a negative width into none.
    p.fillRect(t.x1, t.y, std::max(0, mid - 6 - t.x1), 1, c);
    p.fillRect(mid + 6, t.y, std::max(0, t.x2 - mid - 5), 1, c);
    p.fillRect(t.x1, t.y + hook, 1, 3, c);
    p.fillRect(t.x2, t.y + hook, 1, 3, c);
  }
  if (!m_sheet.isNull()) {
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    const auto cut = [&](const Cut& c, int x, int y, int voice) {
      // AND cannot colour a black glyph, so the pink voices take the same cut from a lower row of
      // the sheet.
      const int row = isPink(voice) ? signs::kPinkRow : 0;
      // The plan gives the point where a sign's anchor (ax, ay) belongs; subtracting the anchor
      // yields the cut's top left corner.
      drawSheetPart(p, QPointF(x - c.ax, y - c.ay), m_sheet, QRect(c.x, c.y + row, c.w, c.h));
    };
    for (const PlannedHead& h : plan.heads) cut(headCut(h.shape), h.x, h.y, h.voice);
    for (const PlannedFlag& f : plan.flags) cut(flagCut(f), f.x, f.y, f.voice);
    for (const PlannedSign& s : plan.signs)
      cut(s.kind == SignKind::Sharp ? signs::kSharp : signs::kNatural, s.x, s.y, s.voice);
    for (const PlannedDot& d : plan.dots) cut(signs::kDot, d.x, d.y, d.voice);
    for (const PlannedTuplet& t : plan.tuplets) cut(signs::kTripletThree, (t.x1 + t.x2) / 2, t.y, t.voice);
  }
  p.restore();
}

// Stands at a fixed place whatever the plan holds. The save and restore keep the AND mode from
// reaching what the caller draws next.
void EngravingPainter::paintClefOctave(QPainter& p) const {
  if (m_sheet.isNull()) return;
  const Cut& c = signs::kClefEight;
  p.save();
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  drawSheetPart(p, QPointF(signs::kClefEightX - c.ax, signs::kClefEightY - c.ay), m_sheet, QRect(c.x, c.y, c.w, c.h));
  p.restore();
}

}  // namespace nt
