// The button icons: 32 x 32 pictograms in one style (dark outline, flat colours, a
// light top edge), on a transparent background.
#include <QLinearGradient>

#include "Ink.h"
#include "MusicFont.h"

namespace {

const QColor kBlue(52, 110, 200), kGreen(40, 160, 70), kRed(205, 50, 45), kOrange(240, 150, 30);
const QColor kGrey(150, 155, 165), kScreen(120, 190, 240), kYellow(250, 210, 60);

// Sets the state the shape helpers rely on: box, monitor, arrow and speaker draw with whatever pen
// is current. A picture that changes the pen has to set the outline again before it calls them.
void begin(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ink::kOutline, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// The gradient lies in the painter's coordinates, not the shape's. So r has to be the box of the
// shape to be filled, or the light edge falls elsewhere; paths pass their boundingRect().
QBrush shaded(const QRectF& r, const QColor& c) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, c.lighter(140));
  g.setColorAt(1, c);
  return QBrush(g);
}

void box(QPainter& p, const QRectF& r, const QColor& c, double radius = 2) {
  p.setBrush(shaded(r, c));
  p.drawRoundedRect(r, radius, radius);
}

void phone(QPainter& p, const QRectF& r) {
  box(p, r, QColor(70, 75, 90), 2.5);
  // The sizes follow r where they can. For the 14 x 30 phone of paintTel the screen is 10 wide and
  // 12.6 high, the keys stand 3 apart and are 2 wide, and their rows start at y 19.1, 22.3 and
  // 25.5.
  const QRectF screen(r.left() + 2, r.top() + 3, r.width() - 4, r.height() * 0.42);
  p.setBrush(kScreen);
  p.drawRect(screen);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 225, 235));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      p.drawRect(QRectF(r.left() + 2.5 + col * (r.width() - 5) / 3, screen.bottom() + 2.5 + row * 3.2,
                        (r.width() - 5) / 3 - 1, 2));
  // The keys were drawn without a pen. The outline is set again for what the caller draws next,
  // such as the arrow in paintTelToPc.
  p.setPen(QPen(ink::kOutline, 1.2));
}

// The foot hangs below r: a neck of 3 and a base of 2. A monitor with its bottom at 18 therefore
// reaches down to 23, and callers must leave that room.
void monitor(QPainter& p, const QRectF& r) {
  box(p, r, kGrey);
  p.setBrush(kScreen);
  p.drawRect(r.adjusted(2, 2, -2, -2));
  p.setBrush(kGrey);
  p.drawRect(QRectF(r.center().x() - 2, r.bottom(), 4, 3));
  p.drawRect(QRectF(r.center().x() - 6, r.bottom() + 3, 12, 2));
}

// A thick arrow from a to b (horizontal or vertical).
void arrow(QPainter& p, QPointF a, QPointF b, const QColor& c, double w = 5) {
  const QLineF l(a, b);
  // u points along the arrow and n across it. The points must differ, as the length is a divisor,
  // and lie more than w * 1.1 apart, or the shaft would run backwards. From (13, 24) to (23, 24)
  // with w 4, the shaft covers y 22 to 26, and the head starts at x 18.6 and spans y 19.6 to 28.4.
  const QPointF u = (b - a) / l.length();
  const QPointF n(-u.y(), u.x());
  const double head = w * 1.1;
  QPainterPath path;
  path.moveTo(a + n * w / 2);
  path.lineTo(b - u * head + n * w / 2);
  path.lineTo(b - u * head + n * head);
  path.lineTo(b);
  path.lineTo(b - u * head - n * head);
  path.lineTo(b - u * head - n * w / 2);
  path.lineTo(a - n * w / 2);
  path.closeSubpath();
  p.setBrush(c);
  p.drawPath(path);
}

void noteGlyph(QPainter& p, QPointF head, double space, const QColor& c, bool flag = true) {
  MusicFont& f = MusicFont::instance();
  const QPainterPath h = ink::placed(f.glyph(MusicFont::HeadBlack, space), head);
  p.fillPath(h, c);
  const QRectF hb = h.boundingRect();
  // The stem's right edge is flush with the head's, and its foot is at head.y(). With space 5.5
  // and head.y() 22 it is 18.15 long and starts at y 3.85. The flag hangs from its top left
  // corner, so the stem has to be worked out first. Filling without a pen leaves the caller's pen
  // as it was.
  const QRectF stem(hb.right() - space * 0.16, head.y() - 3.3 * space, space * 0.16, 3.3 * space);
  p.fillRect(stem, c);
  if (flag) p.fillPath(ink::placed(f.glyph(MusicFont::FlagUp8, space), stem.topLeft()), c);
}

// (x, y) is the corner of the space the speaker stands in, not of its outline, which starts 3
// lower. At (2, 2) it covers x 2 to 14 and y 5 to 27, with its middle at y 16.
void speaker(QPainter& p, double x, double y) {
  QPainterPath s;
  s.moveTo(x, y + 9);
  s.lineTo(x + 5, y + 9);
  s.lineTo(x + 12, y + 3);
  s.lineTo(x + 12, y + 25);
  s.lineTo(x + 5, y + 19);
  s.lineTo(x, y + 19);
  s.closeSubpath();
  p.setBrush(shaded(s.boundingRect(), kGrey));
  p.drawPath(s);
}

void figure(QPainter& p, bool running) {
  begin(p);
  p.setBrush(kOrange);
  // The running figure's head sits 3 units further right, to go with the body that leans that way.
  p.drawEllipse(QPointF(running ? 19 : 16, 6), 3.5, 3.5);
  QPen limb(ink::kOutline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(limb);
  if (running) {
    p.drawLine(QPointF(17, 11), QPointF(13, 20));   // body, leaning forward
    // Both legs start at the lower end of the body, (13, 20), and both arms at (16, 13), so the
    // limbs stay joined; moving one of these points means changing each line that uses it.
    p.drawPolyline(QList<QPointF>{{13, 20}, {19, 24}, {17, 30}});
    p.drawPolyline(QList<QPointF>{{13, 20}, {8, 25}, {3, 24}});
    p.drawPolyline(QList<QPointF>{{16, 13}, {22, 16}, {26, 12}});
    p.drawPolyline(QList<QPointF>{{16, 13}, {10, 15}, {7, 12}});
  } else {
    p.drawLine(QPointF(16, 11), QPointF(16, 20));
    p.drawPolyline(QList<QPointF>{{16, 20}, {19, 25}, {19, 30}});
    p.drawPolyline(QList<QPointF>{{16, 20}, {13, 25}, {12, 30}});
    p.drawPolyline(QList<QPointF>{{16, 13}, {20, 18}});
    p.drawPolyline(QList<QPointF>{{16, 13}, {12, 18}});
  }
}

}  // namespace

void paintPcToTel(QPainter& p, QSize) {
  begin(p);
  monitor(p, QRectF(1, 6, 14, 12));
  // Painted after the monitor because they overlap: the monitor's base ends at (14, 23), while the
  // shaft starts at x 13 and y 22.
  arrow(p, QPointF(13, 24), QPointF(23, 24), kGreen, 4);
  phone(p, QRectF(21, 2, 10, 19));
}

void paintTelToPc(QPainter& p, QSize) {
  begin(p);
  phone(p, QRectF(1, 2, 10, 19));
  arrow(p, QPointF(9, 26), QPointF(19, 26), kBlue, 4);
  monitor(p, QRectF(17, 6, 14, 12));
}

void paintCable(QPainter& p, QSize) {
  begin(p);
  p.setPen(QPen(ink::kOutline, 3, Qt::SolidLine, Qt::RoundCap));
  QPainterPath cable;
  cable.moveTo(16, 20);
  cable.cubicTo(16, 30, 4, 24, 4, 31);
  // drawPath fills with the current brush as well, and a filled open curve would show as a blob.
  // The cable comes first so that the shell, drawn last, hides its upper end at (16, 20).
  p.setBrush(Qt::NoBrush);
  p.drawPath(cable);
  p.setPen(QPen(ink::kOutline, 1.2));
  QPainterPath plug;  // a nine-pin serial plug
  plug.moveTo(4, 5);
  plug.lineTo(28, 5);
  plug.lineTo(25, 15);
  plug.lineTo(7, 15);
  plug.closeSubpath();
  p.setBrush(shaded(plug.boundingRect(), kGrey));
  p.drawPath(plug);
  p.setPen(Qt::NoPen);
  p.setBrush(ink::kOutline);
  // Five pins from x 9 to 23, then four from 10.8 to 21.3, shifted by about half a step to stand
  // in the gaps.
  for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(9 + 3.5 * i, 8.3), 1, 1);
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(10.8 + 3.5 * i, 11.8), 1, 1);
  p.setPen(QPen(ink::kOutline, 1.2));
  box(p, QRectF(12, 15, 8, 6), kGrey, 1);
}

void paintName(QPainter& p, QSize) {
  begin(p);
  QPainterPath tag;  // a label with the letters of a name
  tag.moveTo(2, 8);
  tag.lineTo(24, 8);
  tag.lineTo(30, 16);
  tag.lineTo(24, 24);
  tag.lineTo(2, 24);
  tag.closeSubpath();
  p.setBrush(shaded(tag.boundingRect(), kYellow));
  p.drawPath(tag);
  // The hole is painted white, not cut out, so it stays white on any background.
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(25, 16), 1.8, 1.8);
  p.fillPath(ink::fitInto(ink::textPath("Ab", "DejaVu Sans", 40, true), QRectF(5, 11, 15, 10)), ink::kOutline);
}

void paintSpeed(QPainter& p, QSize) {
  begin(p);
  QPainterPath body;  // a metronome
  body.moveTo(10, 30);
  body.lineTo(22, 30);
  body.lineTo(18.5, 3);
  body.lineTo(13.5, 3);
  body.closeSubpath();
  p.setBrush(shaded(body.boundingRect(), QColor(170, 110, 60)));
  p.drawPath(body);
  p.setBrush(QColor(250, 240, 220));
  p.drawRect(QRectF(13.5, 8, 5, 16));
  p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
  // The rod passes x 21.6 at y 13.5, which is inside the weight drawn over it below. If the rod's
  // ends move, the weight has to move with them.
  p.drawLine(QPointF(16, 26), QPointF(25, 6));
  p.setBrush(kRed);
  p.setPen(QPen(ink::kOutline, 1));
  p.drawRect(QRectF(20.5, 12, 3.5, 3));
}

void paintShift(QPainter& p, QSize) {
  begin(p);
  noteGlyph(p, QPointF(3, 22), 5.5, ink::kOutline);
  // The arrows start at y 15 and 17 and point away from each other, so a gap of 2 parts them.
  arrow(p, QPointF(24, 15), QPointF(24, 2), kGreen, 4.5);
  arrow(p, QPointF(24, 17), QPointF(24, 30), kRed, 4.5);
}

void paintVolume(QPainter& p, QSize) {
  begin(p);
  speaker(p, 2, 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
  for (int k = 0; k < 3; ++k) {
    // The radii are 5, 9.5 and 14 around (14, 16), the middle of the speaker's mouth. drawArc
    // counts in sixteenths of a degree, hence the factor 16: each arc runs from -45 to 45 degrees,
    // on the right side.
    const double r = 5 + 4.5 * k;
    p.drawArc(QRectF(14 - r, 16 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
  }
}

void paintWalk(QPainter& p, QSize) { figure(p, false); }
void paintRun(QPainter& p, QSize) { figure(p, true); }

void paintOk(QPainter& p, QSize) {
  begin(p);
  QPainterPath check;
  check.moveTo(3, 17);
  check.lineTo(8, 12);
  check.lineTo(13, 18);
  check.lineTo(25, 4);
  check.lineTo(30, 9);
  check.lineTo(13, 28);
  check.closeSubpath();
  p.setBrush(shaded(check.boundingRect(), kGreen));
  p.drawPath(check);
}

void paintCancel(QPainter& p, QSize) {
  begin(p);
  QPainterPath x;
  // The cross is symmetric about (16, 16): a coordinate v has its partner at 32 - v. The notches
  // at 11 and 21 lie 5 from the centre, so the twelve corners keep the four arms equal.
  const double a = 4, b = 9, c = 16;
  x.moveTo(a, b);
  x.lineTo(b, a);
  x.lineTo(c, 11);
  x.lineTo(32 - b, a);
  x.lineTo(32 - a, b);
  x.lineTo(21, c);
  x.lineTo(32 - a, 32 - b);
  x.lineTo(32 - b, 32 - a);
  x.lineTo(c, 21);
  x.lineTo(b, 32 - a);
  x.lineTo(a, 32 - b);
  x.lineTo(11, c);
  x.closeSubpath();
  p.setBrush(shaded(x.boundingRect(), kRed));
  p.drawPath(x);
}

namespace {
// The points are fractions of r: the peak at 18% of the width, half height from 42% to 78%, and
// the bottom at both ends. In the 24 x 18 box at (4, 7) that gives (4, 25), (8.32, 7), (14.08,
// 16), (22.72, 16) and (28, 25). The pen and brush stay changed afterwards.
void adsrCurve(QPainter& p, const QRectF& r, const QColor& c, double width) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QList<QPointF>{{r.left(), r.bottom()},
                                {r.left() + r.width() * 0.18, r.top()},
                                {r.left() + r.width() * 0.42, r.top() + r.height() * 0.5},
                                {r.left() + r.width() * 0.78, r.top() + r.height() * 0.5},
                                {r.right(), r.bottom()}});
}
}  // namespace

void paintEnvelope(QPainter& p, QSize) {
  begin(p);
  box(p, QRectF(1.5, 3.5, 29, 25), QColor(30, 40, 50), 3);
  p.setPen(QPen(QColor(70, 90, 100), 1));
  // The box is 25 high, so steps of 6.25 quarter it: the lines lie at y 9.75, 16 and 22.25.
  for (int k = 1; k < 4; ++k) p.drawLine(QPointF(2, 3.5 + 6.25 * k), QPointF(30, 3.5 + 6.25 * k));
  adsrCurve(p, QRectF(4, 7, 24, 18), QColor(90, 230, 110), 2);
}

void paintReflect(QPainter& p, QSize) {
  begin(p);
  box(p, QRectF(2, 12, 20, 18), QColor(245, 245, 245), 1);
  p.setPen(QPen(ink::kOutline, 1));
  // Five staff lines from y 15.5 to 27.5. The note below has its head at y 24.5, which is the
  // fourth of them.
  for (int k = 0; k < 5; ++k) p.drawLine(QPointF(4, 15.5 + 3 * k), QPointF(20, 15.5 + 3 * k));
  p.setPen(QPen(ink::kOutline, 1.2));
  arrow(p, QPointF(28, 2), QPointF(28, 14), kGreen, 4);
  noteGlyph(p, QPointF(8, 24.5), 3.2, kBlue, false);
}

void paintHead(QPainter& p, QSize) {
  begin(p);
  p.setBrush(shaded(QRectF(4, 5, 4, 22), kBlue));
  p.drawRect(QRectF(4, 5, 4, 22));
  QPainterPath tri;
  tri.moveTo(10, 16);
  tri.lineTo(28, 5);
  tri.lineTo(28, 27);
  tri.closeSubpath();
  p.setBrush(shaded(tri.boundingRect(), kBlue));
  p.drawPath(tri);
}

void paintTail(QPainter& p, QSize) {
  begin(p);
  QPainterPath tri;
  // The mirror image of paintHead: x becomes 32 - x, so the point moves from 10 to 22 and the bar
  // from 4..8 to 24..28. A change to one picture belongs in the other too.
  tri.moveTo(22, 16);
  tri.lineTo(4, 5);
  tri.lineTo(4, 27);
  tri.closeSubpath();
  p.setBrush(shaded(tri.boundingRect(), kBlue));
  p.drawPath(tri);
  p.setBrush(shaded(QRectF(24, 5, 4, 22), kBlue));
  p.drawRect(QRectF(24, 5, 4, 22));
}

void paintEnvName(QPainter& p, QSize s) {
  paintName(p, s);
  // paintName also makes the call to begin. Its tag ends at y 24, so the curve fits in the strip
  // from 26 to 31 below it.
  adsrCurve(p, QRectF(3, 26, 14, 5), QColor(30, 120, 50), 1.5);
}

void paintDesktop(QPainter& p, QSize) {
  begin(p);
  // With its foot, this monitor reaches y 28, five below the given rectangle.
  monitor(p, QRectF(2, 3, 28, 20));
  p.setPen(Qt::NoPen);
  p.fillPath(ink::fitInto(MusicFont::instance().glyph(MusicFont::HeadBlack, 8), QRectF(9, 10, 6, 5)), ink::kOutline);
  noteGlyph(p, QPointF(12, 16.5), 3.5, ink::kOutline);
}

void paintTel(QPainter& p, QSize) {
  begin(p);
  phone(p, QRectF(9, 1, 14, 30));
}

void paintListen(QPainter& p, QSize) {
  begin(p);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink::kOutline, 3, Qt::SolidLine, Qt::RoundCap));
  // The upper half of an ellipse, ending at (5, 16) and (27, 16). The ear cups are drawn
  // afterwards and cover both ends of the band.
  p.drawArc(QRectF(5, 4, 22, 24), 0, 180 * 16);  // headphones
  p.setPen(QPen(ink::kOutline, 1.2));
  box(p, QRectF(2, 15, 7, 12), kBlue, 2.5);
  box(p, QRectF(23, 15, 7, 12), kBlue, 2.5);
  noteGlyph(p, QPointF(12, 25), 3.2, kRed);
}

void paintForward(QPainter& p, QSize) {
  begin(p);
  phone(p, QRectF(20, 3, 11, 26));
  // The tip stops at x 19, one unit short of the phone, and points at it; paintLoad has the arrow
  // leave the phone instead.
  arrow(p, QPointF(1, 16), QPointF(19, 16), kGreen, 6);
}

void paintGarbage(QPainter& p, QSize) {
  begin(p);
  QPainterPath bag;  // a tied bin bag
  bag.moveTo(13, 8);
  bag.cubicTo(3, 12, 2, 28, 8, 30);
  bag.lineTo(24, 30);
  bag.cubicTo(30, 28, 29, 12, 19, 8);
  bag.closeSubpath();
  p.setBrush(shaded(bag.boundingRect(), QColor(70, 90, 110)));
  p.drawPath(bag);
  // A plain brush in the bag's darker colour sets the knot off from the light top of the shaded
  // bag. The knot shares the points (13, 8) and (19, 8) with the bag and so sits on its neck.
  p.setBrush(QColor(70, 90, 110));
  QPainterPath knot;
  knot.moveTo(13, 8);
  knot.lineTo(9, 2);
  knot.lineTo(16, 6);
  knot.lineTo(23, 2);
  knot.lineTo(19, 8);
  knot.closeSubpath();
  p.drawPath(knot);
  p.setPen(QPen(QColor(150, 170, 190), 1));
  p.drawLine(QPointF(11, 14), QPointF(9, 25));
}

void paintMute(QPainter& p, QSize) {
  begin(p);
  speaker(p, 2, 2);
  p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
  // The cross stands from x 18 to 29, clear of the speaker, which ends at x 14.
  p.drawLine(QPointF(18, 10), QPointF(29, 22));
  p.drawLine(QPointF(29, 10), QPointF(18, 22));
}

void paintLoad(QPainter& p, QSize) {
  begin(p);
  phone(p, QRectF(1, 3, 11, 26));
  arrow(p, QPointF(13, 16), QPointF(31, 16), kBlue, 6);
}

void paintSearch(QPainter& p, QSize) {
  begin(p);
  p.setPen(QPen(ink::kOutline, 4, Qt::SolidLine, Qt::RoundCap));
  // The handle goes first: its round end reaches back under the rim, which then covers it. The
  // lens is partly transparent, so the background shows through.
  p.drawLine(QPointF(20, 20), QPointF(29, 29));
  p.setPen(QPen(ink::kOutline, 1.5));
  p.setBrush(QColor(200, 230, 255, 200));
  p.drawEllipse(QPointF(13, 13), 9.5, 9.5);
}
