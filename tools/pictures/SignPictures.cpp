// The sheet of engraving signs the score windows compose notes from: heads without
// stems, flags up and down, sharp, natural, dot, the triplet number and the clef's
// octave number, each drawn to the anchor of its cut (editor/ScoreSigns.h).
#include <QPainterPath>

#include "Ink.h"
#include "MusicFont.h"
#include "editor/ScoreSigns.h"

namespace {

constexpr double kSpace = 8.0;

using nt::signs::Cut;

QPointF anchorOf(const Cut& c, int row) { return {double(c.x + c.ax), double(c.y + c.ay + row)}; }

// A glyph moved so that its left edge lies left of the anchor column by left, its
// baseline on the anchor row's centre.
void head(QPainter& p, const QColor& ink, const Cut& c, int row, char32_t cp, double left) {
  const QPainterPath g = MusicFont::instance().glyph(cp, kSpace);
  const QPointF a = anchorOf(c, row);
  ink::fill(p, g.translated(a.x() - left - g.boundingRect().left(), a.y() + 0.5), ink);
}

void flag(QPainter& p, const QColor& ink, const Cut& c, int row, char32_t cp, bool up) {
  const QPainterPath g = MusicFont::instance().glyph(cp, kSpace);
  const QPointF a = anchorOf(c, row);
  // The glyph's origin is the stem's left edge at its end: the top edge of the top row
  // for an up stem, the bottom edge of the bottom row for a down stem.
  ink::fill(p, g.translated(a.x(), a.y() + (up ? 0 : 1)), ink);
}

void sign(QPainter& p, const QColor& ink, const Cut& c, int row, char32_t cp) {
  const QPainterPath g = MusicFont::instance().glyph(cp, kSpace);
  const QPointF a = anchorOf(c, row);
  ink::fill(p, g.translated(a.x() + 1 - g.boundingRect().right(), a.y() + 0.5), ink);
}

QRectF centredBox(const Cut& c, int row, double w, double h) {
  const QPointF a = anchorOf(c, row) + QPointF(0.5, 0.5);
  return {a.x() - w / 2, a.y() - h / 2, w, h};
}

void drawRow(QPainter& p, const QColor& ink, int row) {
  namespace s = nt::signs;
  head(p, ink, s::kHeadBlack, row, MusicFont::HeadBlack, 5.0);
  head(p, ink, s::kHeadHalf, row, MusicFont::HeadHalf, 5.3);
  const double whole = MusicFont::instance().glyph(MusicFont::HeadWhole, kSpace).boundingRect().width();
  head(p, ink, s::kHeadWhole, row, MusicFont::HeadWhole, whole / 2 - 0.5);
  flag(p, ink, s::kFlagUp8, row, MusicFont::FlagUp8, true);
  flag(p, ink, s::kFlagUp16, row, MusicFont::FlagUp16, true);
  flag(p, ink, s::kFlagDown8, row, MusicFont::FlagDown8, false);
  flag(p, ink, s::kFlagDown16, row, MusicFont::FlagDown16, false);
  sign(p, ink, s::kSharp, row, MusicFont::Sharp);
  sign(p, ink, s::kNatural, row, MusicFont::Natural);
  QPainterPath dot;
  dot.addEllipse(anchorOf(s::kDot, row) + QPointF(0.5, 0.5), 1.45, 1.45);
  ink::fill(p, dot, ink);
  // Triplet numbers are set in an italic serif, as printed; the clef's octave in the
  // font's own numbers.
  ink::fill(p, ink::fitInto(ink::textPath("3", "DejaVu Serif", 40, true, true), centredBox(s::kTripletThree, row, 6.4, 8)),
            ink);
  ink::fill(p, ink::fitInto(MusicFont::instance().digits("8", kSpace), centredBox(s::kClefEight, row, 6.4, 8)), ink);
}

}  // namespace

void paintScoreSigns(QPainter& p, QSize) {
  p.setRenderHint(QPainter::Antialiasing);
  drawRow(p, ink::kBlack, 0);
  drawRow(p, ink::kPink, nt::signs::kPinkRow);
}
