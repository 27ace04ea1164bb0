#pragma once

class QImage;
class QPainter;

namespace nt {

// Draws time-signature number n (1 to 16) with its top left at x, y: the cell of
// 21 x 16 at x 21 (n - 1) of the numbers picture, combined by AND so that its white
// stays transparent. Without the picture the number is written in a bold serif face.
void drawTimeSignatureNumber(QPainter& p, const QImage& numbers, int x, int y, int n);

}  // namespace nt
