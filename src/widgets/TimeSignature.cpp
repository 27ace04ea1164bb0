/*
 * Paints one number from a strip of cells, or as text when the strip is null, and leaves the
 * painter's settings as they were.
 */
#include "widgets/TimeSignature.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include "widgets/PictureStore.h"

namespace nt {

void drawTimeSignatureNumber(QPainter& p, const QImage& numbers, int x, int y, int n) {
  if (n < 1 || n > 16) return;
  p.save();
  if (!numbers.isNull()) {
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    // For n = 4 the cell starts at x 63.
    drawSheetPart(p, QPointF(x, y), numbers, QRect(21 * (n - 1), 0, 21, 16));
  } else {
    QFont f("DejaVu Serif");
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(x, y - 2, 21, 20), Qt::AlignCenter, QString::number(n));
  }
  p.restore();
}

}  // namespace nt
