/*
 * Builds and transforms outlines for the painters; only fill draws, the others return a path.
 */
#include "Ink.h"

#include <QFont>

namespace ink {

QPainterPath fitInto(const QPainterPath& path, const QRectF& box) {
  const QRectF b = path.boundingRect();
  if (b.isEmpty()) return path;
  // The smaller ratio keeps both sides inside: 10 x 20 into 20 x 20 gives 1, not 2.
  const double scale = std::min(box.width() / b.width(), box.height() / b.height());
  QTransform t;
  // Points pass through these steps last to first: centre to origin, scale, move to the box.
  t.translate(box.center().x(), box.center().y());
  t.scale(scale, scale);
  t.translate(-b.center().x(), -b.center().y());
  return t.map(path);
}

QPainterPath placed(const QPainterPath& path, QPointF at, double scale) {
  QTransform t;
  t.translate(at.x(), at.y());
  t.scale(scale, scale);
  return t.map(path);
}

QPainterPath textPath(const QString& text, const QString& family, double pixelSize, bool bold,
                      bool italic) {
  QFont f(family);
  f.setPixelSize(int(pixelSize));
  f.setBold(bold);
  f.setItalic(italic);
  QPainterPath path;
  path.addText(0, 0, f, text);
  return path;
}

void fill(QPainter& p, const QPainterPath& path, const QColor& c) {
  p.fillPath(path, c);
}

}  // namespace ink
