#pragma once

class QPainter;

namespace nt {

// Draws a time-signature number (1 to 16) in the 16-pixel band of two staff spaces
// whose top left is x, y, as the image list of the numbers shows it.
void drawTimeSignatureNumber(QPainter& p, int x, int y, int number);

}  // namespace nt
