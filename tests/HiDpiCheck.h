#pragma once

// How a picture drawn for a screen of ratio 2 compares with the one drawn at 1: the
// same drawing (brought down to 1x it differs little) and finer (its 2x2 blocks of ink
// are not single pixels doubled).

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace nt::test {

struct DoubleSizeLook {
  double meanDifference = 255;  // per channel, 0..255, of the 2x brought down to 1x
  long refinedBlocks = 0;       // blocks of ink with pixels of two shades: the finer edges of
                                // glyphs and curves (lines on the 1x grid fill whole blocks)
};

// Over the whole picture, or over a part of it (in 1x pixels).
inline DoubleSizeLook compareDoubleSize(const QImage& oneX, const QImage& twoX, QRect part = {}) {
  DoubleSizeLook look;
  const QImage one = oneX.convertToFormat(QImage::Format_RGB32);
  const QImage two = twoX.convertToFormat(QImage::Format_RGB32);
  if (two.width() != 2 * one.width() || two.height() != 2 * one.height()) return look;
  double sum = 0;
  long refined = 0;
  auto grey = [](QRgb c) { return qGray(c); };
  if (part.isNull()) part = one.rect();
  part &= one.rect();
  for (int y = part.top(); y <= part.bottom(); ++y)
    for (int x = part.left(); x <= part.right(); ++x) {
      const QRgb q[4] = {two.pixel(2 * x, 2 * y), two.pixel(2 * x + 1, 2 * y), two.pixel(2 * x, 2 * y + 1),
                         two.pixel(2 * x + 1, 2 * y + 1)};
      int r = 0, g = 0, b = 0, lightest = 0, darkest = 255;
      for (QRgb c : q) {
        r += qRed(c);
        g += qGreen(c);
        b += qBlue(c);
        lightest = std::max(lightest, grey(c));
        darkest = std::min(darkest, grey(c));
      }
      const QRgb p = one.pixel(x, y);
      sum += std::abs(r / 4 - qRed(p)) + std::abs(g / 4 - qGreen(p)) + std::abs(b / 4 - qBlue(p));
      if (darkest < 200 && lightest - darkest > 40) ++refined;
    }
  look.meanDifference = part.isEmpty() ? 255 : sum / (3.0 * part.width() * part.height());
  look.refinedBlocks = refined;
  return look;
}

}  // namespace nt::test
