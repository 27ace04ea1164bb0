// The pictures of the note picker window: its staff with the clef, the two note heads
// and the two pairs of sharp-and-head signs. The window cuts them by coordinates.
#include "Ink.h"
#include "MusicFont.h"

namespace {

constexpr double kPickerSpace = 14.0;  // one step of the picker's boxes is 7 pixels
const QColor kChosen(220, 0, 0);

// The five staff lines of the picker: E, G, B, D and F of the middle octave.
constexpr int kStaffLines[] = {78, 92, 106, 120, 134};

void head(QPainter& p, double x, const QColor& c) {
  const QPainterPath h = MusicFont::instance().glyph(MusicFont::HeadBlack, kPickerSpace);
  ink::fill(p, ink::fitInto(h, QRectF(x + 0.4, 0.2, 9.2, 6.6)), c);
}

// A sharp six pixels wide on the seven rows of a box, drawn pixel by pixel: a font
// sign at this size would blur into a grey spot.
void sharp(QPainter& p, int x, const QColor& c) {
  static const char* rows[] = {"....#.", ".#..#.", "######", ".#..#.", "######", ".#..#.", ".#...."};
  for (int y = 0; y < 7; ++y)
    for (int i = 0; i < 6; ++i)
      if (rows[y][i] == '#') p.fillRect(x + i, y, 1, 1, c);
}

void sharpSheet(QPainter& p, QSize s, bool onLine) {
  if (onLine) p.fillRect(0, 3, s.width(), 1, ink::kBlack);
  p.setRenderHint(QPainter::Antialiasing);
  for (int half = 0; half < 2; ++half) {
    const QColor& c = half == 0 ? ink::kBlack : kChosen;
    p.setRenderHint(QPainter::Antialiasing, false);
    sharp(p, 17 * half, c);
    p.setRenderHint(QPainter::Antialiasing, true);
    head(p, 17 * half + 7, c);
  }
}

}  // namespace

void paintSelectScale(QPainter& p, QSize s) {
  for (int y : kStaffLines) p.fillRect(0, y, s.width(), 1, ink::kBlack);
  p.fillRect(s.width() - 1, kStaffLines[0], 1, kStaffLines[4] - kStaffLines[0] + 1, ink::kBlack);
  p.setRenderHint(QPainter::Antialiasing);
  // The clef curls round the G line.
  QPainterPath clef = MusicFont::instance().glyph(MusicFont::ClefG, kPickerSpace);
  clef = ink::placed(clef, {4, kStaffLines[3] + 0.5});
  ink::fill(p, clef, ink::kBlack);
}

void paintSelectNoteBack(QPainter& p, QSize) {
  p.setRenderHint(QPainter::Antialiasing);
  head(p, 0, ink::kBlack);
  head(p, 10, kChosen);
}

void paintSelectSharp1(QPainter& p, QSize s) { sharpSheet(p, s, false); }
void paintSelectSharp2(QPainter& p, QSize s) { sharpSheet(p, s, true); }
