/*
 * Paints a bold number centred in a box slightly larger than its 16-pixel band, then restores the
 * painter's state.
 */
#include "dialogs/ui/TimeSignature.h"

#include <QFont>
#include <QPainter>

namespace nt {

void drawTimeSignatureNumber(QPainter& p, int x, int y, int number) {
  p.save();
  QFont f("DejaVu Serif");
  f.setPixelSize(20);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  const QRect band(x - 4, y - 3, 30, 21);
  p.drawText(band, Qt::AlignCenter, QString::number(number));
  p.restore();
}

}  // namespace nt
