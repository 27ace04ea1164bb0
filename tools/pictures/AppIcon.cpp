/*
 * Builds the desktop icon as a stack of filled outlines on a 256-unit square and turns that stack
 * into pixels or SVG text. appIconLayers gives the layers from bottom to top, and both
 * renderAppIcon and appIconSvg walk them in that order, so a later layer covers an earlier one and
 * the two outputs show the same shapes. Lines become outlines first, since a layer holds a fill
 * colour and no pen. writeAppIcons writes the PNG sizes, then the SVG, and stops at the first
 * failure, leaving the files written so far.
 */
#include "AppIcon.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPathStroker>

#include "Ink.h"
#include "MusicFont.h"

namespace {

QPainterPath rounded(const QRectF& r, double radius) {
  QPainterPath p;
  p.addRoundedRect(r, radius, radius);
  return p;
}

// A stroke as a filled outline, so that every layer is a plain fill.
QPainterPath stroked(const QPainterPath& line, double width) {
  QPainterPathStroker s;
  s.setWidth(width);
  s.setCapStyle(Qt::RoundCap);
  s.setJoinStyle(Qt::RoundJoin);
  // The raw outline can cross itself at joins and caps; simplified() merges those overlaps, which
  // an odd-even fill would show as holes.
  return s.createStroke(line).simplified();
}

// Fixed notation with two decimals keeps exponents out of the path text: 84 becomes "84.00".
QString number(double v) { return QString::number(v, 'f', 2); }

// The path in SVG's path syntax; Qt's cubic segments come as one CurveTo element and
// two data elements.
QString svgPathData(const QPainterPath& path) {
  QString d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement: d += "M" + number(e.x) + " " + number(e.y); break;
      case QPainterPath::LineToElement: d += "L" + number(e.x) + " " + number(e.y); break;
      case QPainterPath::CurveToElement: {
        // The CurveTo element itself holds the first control point; the next two hold the second
        // control point and the end. Skipping both below keeps them from being read as elements of
        // their own.
        const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
        d += "C" + number(e.x) + " " + number(e.y) + " " + number(c2.x) + " " + number(c2.y) + " " +
             number(end.x) + " " + number(end.y);
        i += 2;
        break;
      }
      case QPainterPath::CurveToDataElement: break;
    }
  }
  return d;
}

}  // namespace

const QList<int>& appIconSizes() {
  static const QList<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
  return sizes;
}

QList<IconLayer> appIconLayers() {
  QList<IconLayer> layers;
  // The tile.
  layers.append({rounded({8, 8, 240, 240}, 44), ink::kTeal});
  // A lighter strip over the upper half, from y 8 to 128. Its top corners have the tile's radius,
  // so the two edges coincide.
  layers.append({rounded({8, 8, 240, 120}, 44).intersected(rounded({8, 8, 240, 240}, 44)),
                 QColor(0, 150, 150)});
  // The phone: body, screen and a key row.
  layers.append({rounded({42, 40, 104, 178}, 18), ink::kOutline});
  layers.append({rounded({52, 62, 84, 84}, 6), QColor(210, 240, 236)});
  QPainterPath keys;
  for (int i = 0; i < 3; ++i) keys.addEllipse(QRectF(60 + i * 26, 164, 16, 16));
  layers.append({keys, QColor(210, 240, 236)});
  // Three staff lines on the screen.
  QPainterPath staff;
  for (int i = 0; i < 3; ++i) {
    QPainterPath line;
    line.moveTo(60, 84 + i * 20);
    line.lineTo(128, 84 + i * 20);
    staff.addPath(stroked(line, 3));
  }
  layers.append({staff, ink::kOutline});
  // The ringing: two arcs beside the phone.
  QPainterPath arcs;
  for (int i = 0; i < 2; ++i) {
    // The radii are 24 and 46 around (150, 96). Each arc runs from 40 degrees above the horizontal
    // to 40 below it, open to the phone. Without arcMoveTo, arcTo would first draw a line from the
    // origin.
    const double r = 24 + i * 22;
    QPainterPath arc;
    arc.arcMoveTo(QRectF(150 - r, 96 - r, 2 * r, 2 * r), 40);
    arc.arcTo(QRectF(150 - r, 96 - r, 2 * r, 2 * r), 40, -80);
    arcs.addPath(stroked(arc, 9));
  }
  layers.append({arcs, ink::kWhite});
  // A pink eighth note from the music font, in front of the phone's corner.
  MusicFont& font = MusicFont::instance();
  QPainterPath note;
  // Without the font the note stays an empty path: its two layers are still appended, but fill
  // nothing, and the SVG leaves them out.
  if (font.isValid()) {
    const double space = 22;
    QPainterPath head = font.glyph(MusicFont::HeadBlack, space);
    const QRectF hb = head.boundingRect();
    head = ink::placed(head, QPointF(150 - hb.left(), 212 - hb.bottom()));
    const QRectF h = head.boundingRect();
    // The stem is 6 wide and starts 3 inside the head's right edge, so the shapes overlap and
    // united() gives one outline.
    const double stemX = h.right() - 3;
    QPainterPath stem;
    stem.addRect(QRectF(stemX, 120, 6, h.center().y() - 120));
    QPainterPath flag = ink::placed(font.glyph(MusicFont::FlagUp8, space), QPointF(stemX + 3, 120));
    note = head.united(stem).united(flag);
  }
  // A stroke 10 wide reaches 5 units beyond the note, which leaves a white rim once the pink note
  // is laid on top.
  layers.append({stroked(note, 10).united(note), ink::kWhite});
  layers.append({note, ink::kPink});
  return layers;
}

QImage renderAppIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // kAppIconUnits is a double, so the division keeps its fraction: size 64 gives a scale of 0.25.
  p.scale(size / kAppIconUnits, size / kAppIconUnits);
  p.setPen(Qt::NoPen);
  for (const IconLayer& layer : appIconLayers()) p.fillPath(layer.path, layer.color);
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}

QString appIconSvg() {
  QString svg = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n");
  for (const IconLayer& layer : appIconLayers()) {
    if (layer.path.isEmpty()) continue;
    // The rule is written out because SVG assumes nonzero where a Qt path starts as odd-even, and
    // overlapping parts would fill differently.
    const char* rule = layer.path.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd";
    svg += "  <path fill=\"" + layer.color.name() + "\" fill-rule=\"" + rule + "\" d=\"" +
           svgPathData(layer.path) + "\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

bool writeAppIcons(const QString& iconDir, QString* error) {
  // The result is false in each case, so a caller can return it directly; error may be null when
  // no text is wanted.
  auto fail = [&](const QString& what) {
    if (error) *error = what;
    return false;
  };
  for (int size : appIconSizes()) {
    // arg() replaces both places of %1, so 48 gives "hicolor/48x48/apps".
    const QString dir = QDir(iconDir).filePath(QString("hicolor/%1x%1/apps").arg(size));
    if (!QDir().mkpath(dir)) return fail("cannot create " + dir);
    const QString path = QDir(dir).filePath(kAppIconName + ".png");
    if (!renderAppIcon(size).save(path, "PNG")) return fail("cannot write " + path);
  }
  const QString dir = QDir(iconDir).filePath("hicolor/scalable/apps");
  if (!QDir().mkpath(dir)) return fail("cannot create " + dir);
  QFile svg(QDir(dir).filePath(kAppIconName + ".svg"));
  if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(appIconSvg().toUtf8()) < 0)
    return fail("cannot write " + svg.fileName());
  return true;
}
