// The score glyph sheets, the clef, the time-signature numbers and the note palette.
// Every score picture is black (or pink) on pure white: the windows copy them with an
// AND blit, which makes the white transparent.
#include <array>
#include <cmath>

#include "Ink.h"
#include "MusicFont.h"

namespace {

constexpr double kSpace = 8.0;      // staff space of the score windows
constexpr double kHeadLine = 27.5;  // the note head's line inside a glyph cell
constexpr double kHeadLeft = 7.6;   // left edge of a black or half head inside a cell
constexpr double kStem = 1.1;

MusicFont& font() { return MusicFont::instance(); }

// Values in the order of the sheets: whole, half, quarter, eighth, sixteenth.
enum Value { Whole, Half, Quarter, Eighth, Sixteenth };

QPainterPath headPath(Value v, double space, QPointF centreLeft) {
  const char32_t cp = v == Whole ? MusicFont::HeadWhole
                    : v == Half  ? MusicFont::HeadHalf
                                 : MusicFont::HeadBlack;
  return ink::placed(font().glyph(cp, space), centreLeft);
}

// A note glyph with its stem up; (x, y) is the top left of its cell of width w, the
// head's line at y + headLine.
QRectF drawNote(QPainter& p, const QColor& c, Value v, bool dotted, double x, double y,
                double space = kSpace, double headLine = kHeadLine, double headLeft = kHeadLeft,
                double stemTop = 0.4) {
  QPainterPath head;
  if (v == Whole) {
    const QPainterPath h = font().glyph(MusicFont::HeadWhole, space);
    const double w = h.boundingRect().width();
    head = ink::placed(h, {x + headLeft + (9.4 * space / kSpace - w) / 2, y + headLine});
  } else {
    head = headPath(v, space, {x + headLeft, y + headLine});
  }
  ink::fill(p, head, c);
  const QRectF hb = head.boundingRect();
  if (v != Whole) {
    // A stem of whole pixels stays crisp; it ends inside the head's right edge.
    const double stemW = std::max(1.0, std::round(kStem * space / kSpace));
    const double stemX = std::floor(hb.right() - 0.2) - stemW + (space < kSpace ? 0.5 : 0.0);
    const QRectF stem(stemX, y + stemTop, stemW, headLine - 0.8 * space / kSpace - stemTop);
    p.fillRect(stem, c);
    if (v == Eighth || v == Sixteenth) {
      const char32_t cp = v == Eighth ? MusicFont::FlagUp8 : MusicFont::FlagUp16;
      ink::fill(p, ink::placed(font().glyph(cp, space), {stem.left(), y + stemTop}), c);
    }
  }
  if (dotted) {
    const double r = 1.45 * space / kSpace;
    QPainterPath dot;
    dot.addEllipse(QPointF(hb.right() + 2.8 * space / kSpace, y + headLine - 2.5 * space / kSpace), r, r);
    ink::fill(p, dot, c);
  }
  return hb;
}

// The flags alone, placed as on a stem of a note drawn by drawNote.
void drawFlagOnly(QPainter& p, const QColor& c, Value v, double x, double y) {
  const QPainterPath head = headPath(Quarter, kSpace, {x + kHeadLeft, y + kHeadLine});
  const double stemLeft = std::floor(head.boundingRect().right() - 0.2) - 1;
  const char32_t cp = v == Eighth ? MusicFont::FlagUp8 : MusicFont::FlagUp16;
  ink::fill(p, ink::placed(font().glyph(cp, kSpace), {stemLeft, y + 0.4}), c);
}

// A rest glyph in a cell whose top is 1 pixel below the top staff line.
void drawRest(QPainter& p, const QColor& c, Value v, bool dotted, double x, double y,
              double space = kSpace, double lineTop = -0.5) {
  // Staff line centres relative to the cell: lineTop + k * space.
  const double middle = y + lineTop + 2 * space;
  char32_t cp = MusicFont::RestQuarter;
  double originY = middle;
  switch (v) {
    case Whole: cp = MusicFont::RestWhole; originY = middle - space; break;
    case Half: cp = MusicFont::RestHalf; originY = middle; break;
    case Quarter: cp = MusicFont::RestQuarter; originY = middle; break;
    case Eighth: cp = MusicFont::RestEighth; originY = middle; break;
    case Sixteenth: cp = MusicFont::RestSixteenth; originY = middle; break;
  }
  const QPainterPath g = font().glyph(cp, space);
  const double w = g.boundingRect().width();
  const QPainterPath rest = ink::placed(g, {x + 12.5 * space / kSpace - w / 2 - g.boundingRect().left(), originY});
  ink::fill(p, rest, c);
  if (dotted) {
    const double r = 1.45 * space / kSpace;
    QPainterPath dot;
    dot.addEllipse(QPointF(rest.boundingRect().right() + 2.8 * space / kSpace, middle - space / 2), r, r);
    ink::fill(p, dot, c);
  }
}

// A tie under a note head, from below the head to the right edge of the cell.
QPainterPath tiePath(double x0, double x1, double y, double depth, double thick) {
  QPainterPath t;
  t.moveTo(x0, y);
  t.cubicTo(x0 + (x1 - x0) * 0.25, y + depth + thick, x1 - (x1 - x0) * 0.25, y + depth + thick, x1, y);
  t.cubicTo(x1 - (x1 - x0) * 0.25, y + depth, x0 + (x1 - x0) * 0.25, y + depth, x0, y);
  t.closeSubpath();
  return t;
}

QPainterPath tripletThree(const QRectF& box) {
  return ink::fitInto(ink::textPath("3", "DejaVu Serif", 40, true, true), box);
}

void drawSheet(QPainter& p, const QColor& c) {
  p.setRenderHint(QPainter::Antialiasing);
  for (int k = 0; k < 5; ++k) {
    drawNote(p, c, Value(k), false, 1 + 26 * k, 0);
    drawRest(p, c, Value(k), false, 1 + 26 * k, 33);
  }
  for (int k = 0; k < 4; ++k) {
    drawNote(p, c, Value(k), true, 131 + 26 * k, 0);
    drawRest(p, c, Value(k), true, 131 + 26 * k, 33);
  }
  // The column at x 235: ties, the sharp, the triplet mark and the end marker, each
  // in its own rows so that every cut of the sheet takes only its own sign.
  ink::fill(p, tiePath(244.5, 257.8, 0.6, 2.6, 1.6), c);                       // "=" rows 0-4
  {
    // The sharp is narrowed into the 8 columns left of a head, rows 17 to 31.
    const QPainterPath sharp = font().glyph(MusicFont::Sharp, kSpace);
    const QRectF b = sharp.boundingRect();
    QTransform t;
    t.translate(235.5, 17);
    t.scale(6.8 / b.width(), 14.6 / b.height());
    t.translate(-b.left(), -b.top());
    ink::fill(p, t.map(sharp), c);
  }
  ink::fill(p, tripletThree(QRectF(244, 33, 9, 8)), c);                           // rows 33-40
  {
    QPen dash(c, 1.2);
    dash.setDashPattern({2.0, 1.5});
    p.setPen(dash);
    QPainterPath t;
    t.moveTo(244.5, 51.6);
    t.cubicTo(248, 55.0, 254, 55.0, 257.5, 51.6);
    p.drawPath(t);                                                               // "|" rows 51-55
    p.setPen(Qt::NoPen);
  }
  p.fillRect(QRectF(236, 57, 1, 8), c);                                           // end marker
  p.fillRect(QRectF(238.5, 57, 3, 8), c);
}

}  // namespace

void paintScoreNote(QPainter& p, QSize) { drawSheet(p, ink::kBlack); }
void paintScoreNotePink(QPainter& p, QSize) { drawSheet(p, ink::kPink); }

void paintFlag(QPainter& p, QSize) {
  p.setRenderHint(QPainter::Antialiasing);
  for (int row = 0; row < 2; ++row) {
    const QColor& c = row == 0 ? ink::kBlack : ink::kPink;
    drawFlagOnly(p, c, Eighth, 1, 33 * row);
    drawFlagOnly(p, c, Sixteenth, 27, 33 * row);
  }
}

void paintMark(QPainter& p, QSize s) {
  // The staff lines are part of the picture, so a plain copy keeps the staff whole.
  for (int k = 0; k < 5; ++k) p.fillRect(0, 8 + 8 * k, s.width(), 1, ink::kBlack);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clef = font().glyph(MusicFont::ClefG, kSpace);
  const QRectF b = clef.boundingRect();
  // The clef curls round the G line (y 32); fit it between the picture's top and bottom.
  const double scale = std::min({(32.5 - 0.5) / -b.top(), (49.5 - 32.5) / b.bottom(), 26.0 / b.width()});
  clef = ink::placed(clef, {0, 32.5}, scale);
  const QRectF cb = clef.boundingRect();
  clef.translate((s.width() - cb.width()) / 2 - cb.left(), 0);
  ink::fill(p, clef, ink::kBlack);
}

void paintRhythm(QPainter& p, QSize) {
  p.setRenderHint(QPainter::Antialiasing);
  for (int n = 1; n <= 16; ++n) {
    QPainterPath d = font().digits(QString::number(n), kSpace);
    const QRectF b = d.boundingRect();
    const double sy = 15.0 / b.height();
    const double sx = std::min(sy, 19.5 / b.width());
    QTransform t;
    t.translate(21 * (n - 1) + 10.5, 7.75);
    t.scale(sx, sy);
    t.translate(-b.center().x(), -b.center().y());
    ink::fill(p, t.map(d), ink::kBlack);
  }
}

void paintArrow(QPainter& p, QSize) {
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath a;
  a.moveTo(4, 0.5);
  a.lineTo(7.8, 7.8);
  a.lineTo(0.2, 7.8);
  a.closeSubpath();
  ink::fill(p, a, ink::kTeal);
}

namespace {
void bevel(QPainter& p, const QRect& r, bool sunken) {
  const QColor light(255, 255, 255), dark(128, 128, 128), darker(64, 64, 64);
  p.fillRect(r, sunken ? QColor(255, 236, 150) : QColor(236, 236, 236));
  const QColor tl = sunken ? darker : light, br = sunken ? light : darker;
  p.fillRect(r.left(), r.top(), r.width(), 1, tl);
  p.fillRect(r.left(), r.top(), 1, r.height(), tl);
  p.fillRect(r.left(), r.bottom(), r.width(), 1, br);
  p.fillRect(r.right(), r.top(), 1, r.height(), br);
  if (!sunken) {
    p.fillRect(r.left() + 1, r.bottom() - 1, r.width() - 2, 1, dark);
    p.fillRect(r.right() - 1, r.top() + 1, 1, r.height() - 2, dark);
  }
}

void paletteCell(QPainter& p, int x, int y, bool chosen) {
  bevel(p, QRect(x, y, 25, 25), chosen);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = ink::kBlack;
  const double sp = 5.0;
  const int row = y / 25, col = (x % 50) / 25;
  const double dx = x + (chosen ? 1 : 0), dy = y + (chosen ? 1 : 0);
  if (row <= 5) {
    const Value v = row == 4 ? Eighth : row == 5 ? Sixteenth : Value(row);
    if (col == 0) {
      drawNote(p, c, v, false, dx + 3, dy - 1, sp, 19.5, 7.5, 3.0);
    } else {
      drawRest(p, c, v, false, dx + 3, dy + 2, sp, 0.5);
    }
    if (row == 4) ink::fill(p, tripletThree(QRectF(dx + 3, dy + 3, 5, 7)), c);
  } else if (col == 0) {  // tie switch: two heads joined by a tie
    ink::fill(p, headPath(Quarter, sp, {dx + 4, dy + 11}), c);
    ink::fill(p, headPath(Quarter, sp, {dx + 15, dy + 11}), c);
    ink::fill(p, tiePath(dx + 6, dx + 19, dy + 15, 3, 1.3), c);
  } else {  // dot switch: a head and its dot
    ink::fill(p, headPath(Quarter, sp, {dx + 6, dy + 12.5}), c);
    QPainterPath dot;
    dot.addEllipse(QPointF(dx + 17, dy + 12.5), 1.8, 1.8);
    ink::fill(p, dot, c);
  }
  p.setRenderHint(QPainter::Antialiasing, false);
}
}  // namespace

void paintNotePalette(QPainter& p, QSize) {
  for (int y = 0; y <= 150; y += 25)
    for (int x = 0; x < 100; x += 25) paletteCell(p, x, y, x >= 50);
}

void paintMelody(QPainter& p, QSize) {
  for (int n = 0; n < 9; ++n) {
    const QRect r(25 * n, 0, 25, 25);
    bevel(p, r, false);
    p.setRenderHint(QPainter::Antialiasing);
    ink::fill(p, ink::fitInto(ink::textPath(QString::number(n + 1), "DejaVu Sans", 40, true),
                              QRectF(r).adjusted(7, 6, -7, -6)),
              ink::kOutline);
    p.setRenderHint(QPainter::Antialiasing, false);
  }
}
