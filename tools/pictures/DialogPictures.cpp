// The splash picture and the pictures of the dialogs.
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "Ink.h"
#include "MusicFont.h"

namespace {

// Places the head's origin on head and builds the rest from its outline. The stem's right edge is
// the head's right edge; with space 9 it runs from 30.6 to 0.9 pixels above the origin. One flag
// draws an eighth's, more than one a sixteenth's, hung from the stem's top left corner.
void note(QPainter& p, QPointF head, double space, const QColor& c, int flags) {
  MusicFont& f = MusicFont::instance();
  const QPainterPath h = ink::placed(f.glyph(MusicFont::HeadBlack, space), head);
  p.fillPath(h, c);
  const QRectF hb = h.boundingRect();
  const QRectF stem(hb.right() - space * 0.14, head.y() - 3.4 * space, space * 0.14, 3.3 * space);
  p.fillRect(stem, c);
  if (flags > 0)
    p.fillPath(ink::placed(f.glyph(flags == 1 ? MusicFont::FlagUp8 : MusicFont::FlagUp16, space),
                           stem.topLeft()),
               c);
}

// paintPlay and paintStop call this before they switch on antialiasing, so the border stays one
// sharp pixel. It is drawn one less than the size each way, because drawRect with a one-pixel pen
// covers one pixel more than its rectangle.
void buttonFace(QPainter& p, QSize s) {
  QLinearGradient g(0, 0, 0, s.height());
  g.setColorAt(0, QColor(252, 252, 252));
  g.setColorAt(1, QColor(222, 224, 228));
  p.fillRect(QRect(QPoint(0, 0), s), g);
  p.setPen(QColor(150, 152, 160));
  p.drawRect(QRect(0, 0, s.width() - 1, s.height() - 1));
}

}  // namespace

// Paints from back to front, so the order of the blocks matters: the phone comes after the rings
// and covers their centre. Widths mostly follow s, but heights are fixed; the version text ends at
// 351, so a lower picture would cut it off.
void paintTitle(QPainter& p, QSize s) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, s.height());
  sky.setColorAt(0, QColor(18, 24, 64));
  sky.setColorAt(0.6, QColor(60, 36, 110));
  sky.setColorAt(1, QColor(150, 50, 120));
  p.fillRect(QRect(QPoint(0, 0), s), sky);

  // Nine voices: nine soft rings rising from the phone's speaker.
  const QPointF source(s.width() / 2.0, 300);
  // Radii run from 198 down to 22 and hues from 2 (362 wrapped) to 218. drawArc counts in
  // sixteenths of a degree, so each arc goes from 20 to 160 degrees, the upper side only.
  for (int k = 9; k >= 1; --k) {
    QColor c = QColor::fromHsv((200 + 18 * k) % 360, 150, 255, 34);
    p.setPen(QPen(c, 6));
    p.setBrush(Qt::NoBrush);
    const double r = 22.0 * k;
    p.drawArc(QRectF(source.x() - r, source.y() - r, 2 * r, 2 * r), 20 * 16, 140 * 16);
  }

  // A staff with a short phrase across the middle.
  const double top = 150, sp = 9;
  p.setPen(QPen(QColor(255, 255, 255, 170), 1.2));
  for (int k = 0; k < 5; ++k) p.drawLine(QPointF(22, top + k * sp), QPointF(s.width() - 22, top + k * sp));
  MusicFont& f = MusicFont::instance();
  const QColor white(255, 255, 255, 235);
  // The clef's origin goes on the fourth line from the top, at y 177, which is the G line.
  p.fillPath(ink::placed(f.glyph(MusicFont::ClefG, sp), {28, top + 3 * sp}), white);
  // Each number counts half staff spaces up from the bottom line, and -1 is a bar line. Step 0
  // lies at y 186, step 4 on the middle line at 168; the notes of step 4 also get a flag.
  const int steps[] = {4, 2, 0, 2, 4, 4, 4, -1, 3, 3, 3};
  double x = 72;
  for (int st : steps) {
    if (st < 0) {
      p.setPen(QPen(white, 1.4));
      p.drawLine(QPointF(x - 6, top), QPointF(x - 6, top + 4 * sp));
      // A bar line takes no room of its own: after seven notes x is 219, the bar stands at 213 and
      // the next note at 219.
      continue;
    }
    note(p, QPointF(x, top + 4 * sp - st * sp / 2), sp, white, st == 4 ? 1 : 0);
    x += 21;
  }

  // The name.
  const QPainterPath name =
      ink::fitInto(ink::textPath("Ninetone", "DejaVu Serif", 80, true, true), QRectF(24, 40, s.width() - 48, 62));
  // The shadow goes first, shifted right and down, so that the gold letters cover most of it. The
  // gradient's 40 to 102 is the height of the box the name was fitted into.
  p.fillPath(name.translated(2, 3), QColor(0, 0, 0, 110));
  QLinearGradient gold(0, 40, 0, 102);
  gold.setColorAt(0, QColor(255, 244, 200));
  gold.setColorAt(1, QColor(255, 186, 70));
  p.fillPath(name, gold);
  const QPainterPath sub = ink::fitInto(ink::textPath("ring melodies in nine voices", "DejaVu Sans", 40, false),
                                        QRectF(40, 110, s.width() - 80, 16));
  p.fillPath(sub, QColor(230, 230, 255));

  // A phone at the bottom, the source of the rings.
  const QRectF phone(source.x() - 22, 262, 44, 80);
  p.setPen(QPen(QColor(20, 20, 30), 1.5));
  QLinearGradient body(phone.topLeft(), phone.topRight());
  body.setColorAt(0, QColor(200, 205, 220));
  body.setColorAt(1, QColor(120, 125, 145));
  p.setBrush(body);
  p.drawRoundedRect(phone, 8, 8);
  p.setBrush(QColor(140, 210, 250));
  // Leaves a screen 32 wide and 27 high, which ends 6 above the first row of keys.
  p.drawRect(phone.adjusted(6, 9, -6, -44));
  p.setBrush(QColor(240, 240, 245));
  // Keys of 8 by 6 at steps of 10 and 9 span 28 of the phone's 44 units, with 8 left on either
  // side.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      p.drawRoundedRect(QRectF(phone.left() + 8 + col * 10, phone.top() + 42 + row * 9, 8, 6), 2, 2);
  const QPainterPath ver = ink::fitInto(ink::textPath("Version 1.0", "DejaVu Sans", 30, false),
                                        QRectF(s.width() - 92, 340, 80, 11));
  p.fillPath(ver, QColor(255, 255, 255, 200));
}

void paintVol(QPainter& p, QSize s) {
  // A slot with the six levels; the knob's centre for level v lies at 143 - 26 v.
  p.fillRect(QRect(QPoint(0, 0), s), QColor(232, 234, 238));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 95, 110), 1));
  p.setBrush(QColor(40, 44, 56));
  p.drawRoundedRect(QRectF(16, 8, 5, 140), 2, 2);
  for (int v = 0; v <= 5; ++v) {
    // Level 0 gives 143.5 and level 5 gives 13.5. The half puts the line in the middle of a pixel
    // row; without it antialiasing would spread it over two.
    const double y = 143 - 26 * v + 0.5;
    p.setPen(QPen(QColor(60, 64, 80), 1));
    p.drawLine(QPointF(3, y), QPointF(9, y));
    p.drawLine(QPointF(28, y), QPointF(34, y));
  }
  p.setPen(QColor(150, 152, 160));
  // Without this the slot's dark brush would fill the whole picture.
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
}

void paintVolRebar(QPainter& p, QSize s) {
  QLinearGradient g(0, 0, 0, s.height());
  g.setColorAt(0, QColor(250, 250, 252));
  g.setColorAt(0.5, QColor(200, 204, 214));
  g.setColorAt(1, QColor(150, 154, 166));
  p.fillRect(QRect(QPoint(0, 0), s), g);
  // Lines through the middle of their pixels, so that a finer grid keeps them in place.
  p.setPen(QColor(60, 64, 80));
  p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
  p.setPen(QColor(200, 30, 30));
  // The integer division comes before the half is added, so odd and even heights both land
  // mid-pixel: 21 gives 10.5, 22 gives 11.5.
  p.drawLine(QPointF(2.5, s.height() / 2 + 0.5), QPointF(s.width() - 2.5, s.height() / 2 + 0.5));
}

namespace {
// Leaves antialiasing on and the green pen set, which paintSine and paintSquare draw with. The
// axis is drawn before that and stays sharp.
void waveFrame(QPainter& p, QSize s) {
  p.fillRect(QRect(QPoint(0, 0), s), QColor(20, 28, 36));
  p.setPen(QColor(50, 70, 80));
  p.drawLine(0, s.height() / 2, s.width(), s.height() / 2);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 230, 110), 2));
}
}  // namespace

void paintSine(QPainter& p, QSize s) {
  waveFrame(p, s);
  QPainterPath w;
  for (int x = 2; x <= s.width() - 2; ++x) {
    // The angle runs from 0 at x = 2 to 4 pi at width - 2, two full periods; a width of 36 gives
    // 16 pixels each. The amplitude stops 4 pixels short of the edges, and the minus makes
    // positive values rise, as y grows downwards.
    const double y = s.height() / 2.0 - (s.height() / 2.0 - 4) * std::sin((x - 2) * 2 * M_PI / (s.width() - 4) * 2);
    if (x == 2) w.moveTo(x, y); else w.lineTo(x, y);
  }
  p.drawPath(w);
}

void paintSquare(QPainter& p, QSize s) {
  waveFrame(p, s);
  // q is half a period, so the wave has two periods like the sine. Width 36 gives q = 8 and edges
  // at 2, 10, 18 and 26, with the low end at 34.
  const double hi = 4, lo = s.height() - 4, q = (s.width() - 4) / 4.0;
  p.drawPolyline(QList<QPointF>{{2, lo}, {2, hi}, {2 + q, hi}, {2 + q, lo}, {2 + 2 * q, lo}, {2 + 2 * q, hi},
                                {2 + 3 * q, hi}, {2 + 3 * q, lo}, {2 + 4 * q, lo}});
}

void paintPlay(QPainter& p, QSize s) {
  buttonFace(p, s);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tri;
  const QPointF c(s.width() / 2.0, s.height() / 2.0);
  // The triangle reaches 5 left and 7 right of the centre, since its weight lies towards the
  // upright side.
  tri.moveTo(c.x() - 5, c.y() - 6.5);
  tri.lineTo(c.x() + 7, c.y());
  tri.lineTo(c.x() - 5, c.y() + 6.5);
  tri.closeSubpath();
  p.setPen(QPen(QColor(20, 90, 40), 1));
  p.setBrush(QColor(40, 170, 70));
  p.drawPath(tri);
}

void paintStop(QPainter& p, QSize s) {
  buttonFace(p, s);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(110, 20, 20), 1));
  p.setBrush(QColor(205, 50, 45));
  p.drawRoundedRect(QRectF(s.width() / 2.0 - 6, s.height() / 2.0 - 6, 12, 12), 1.5, 1.5);
}

namespace {
// The envelope with one of its four segments picked out (0 attack .. 3 release).
void envelopeSegment(QPainter& p, QSize s, int segment) {
  p.fillRect(QRect(QPoint(0, 0), s), QColor(20, 28, 36));
  p.setRenderHint(QPainter::Antialiasing);
  // Fixed points, not scaled to s: the picture must be at least about 30 pixels each way. Five
  // points make four segments, so segment must stay within 0 to 3 or pts[segment + 1] runs past
  // the end.
  const QList<QPointF> pts{{3, 28}, {9, 5}, {15, 16}, {23, 16}, {29, 28}};
  p.setPen(QPen(QColor(70, 100, 90), 1.5));
  p.drawPolyline(pts);
  p.setPen(QPen(QColor(120, 255, 140), 3, Qt::SolidLine, Qt::RoundCap));
  // The chosen segment is drawn over the dim outline, thicker and brighter.
  p.drawLine(pts[segment], pts[segment + 1]);
  // The same index picks the letter, so points and letters must keep one order: segment 2 is the
  // level stretch from x 15 to 23 and gives "S".
  const QString letter = QString("ADSR").mid(segment, 1);
  p.fillPath(ink::fitInto(ink::textPath(letter, "DejaVu Sans", 30, true), QRectF(22, 2, 8, 9)), QColor(255, 220, 90));
}
}  // namespace

void paintAttack(QPainter& p, QSize s) { envelopeSegment(p, s, 0); }
void paintDecay(QPainter& p, QSize s) { envelopeSegment(p, s, 1); }
void paintSustain(QPainter& p, QSize s) { envelopeSegment(p, s, 2); }
void paintRelease(QPainter& p, QSize s) { envelopeSegment(p, s, 3); }

void paintNodule(QPainter& p, QSize s) {
  // The bar-number sign: a bar of staff between two bar lines.
  p.fillRect(QRect(QPoint(0, 0), s), Qt::black);
  const QColor green(90, 230, 110);
  // One-pixel rows at y 3, 5, 7, 9 and 11; the bar lines, 9 high from 3, end exactly on the last.
  // Antialiasing is switched on only afterwards, for the sign's curves.
  for (int k = 0; k < 5; ++k) p.fillRect(2, 3 + 2 * k, s.width() - 4, 1, QColor(60, 140, 70));
  p.fillRect(2, 3, 1, 9, green);
  p.fillRect(s.width() - 3, 3, 1, 9, green);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(ink::fitInto(ink::textPath("#", "DejaVu Sans", 40, true), QRectF(s.width() / 2.0 - 5, 1, 10, 13)), green);
}
