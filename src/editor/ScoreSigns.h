#pragma once

// The sheet of engraving signs "ScoreSigns.bmp" (black row at y 0, the same signs in pink
// kPinkRow lower): heads without stems, flags up and down, sharp, natural, dot, the
// triplet "3" and the clef's octave "8". The picture generator draws it from these
// cuts and the score windows copy them by AND. A cut is placed so that its anchor
// pixel (ax, ay) lands on the point the engraving plan gives.
namespace nt::signs {

struct Cut {
  int x, y, w, h;
  int ax, ay;
};

constexpr int kSheetWidth = 134;
constexpr int kSheetHeight = 64;
constexpr int kPinkRow = 32;

// Heads: anchor on the head's centre column and row (the head covers x-5 .. x+5).
constexpr Cut kHeadBlack{0, 0, 16, 12, 8, 6};
constexpr Cut kHeadHalf{16, 0, 16, 12, 8, 6};
constexpr Cut kHeadWhole{32, 0, 20, 12, 10, 6};
// Flags: anchor on the stem's column, at its top row (up) or its bottom row (down).
constexpr Cut kFlagUp8{52, 0, 10, 30, 1, 0};
constexpr Cut kFlagUp16{62, 0, 10, 30, 1, 0};
constexpr Cut kFlagDown8{72, 0, 10, 30, 1, 29};
constexpr Cut kFlagDown16{82, 0, 10, 30, 1, 29};
// Signs: anchor on their right column and centre row.
constexpr Cut kSharp{92, 0, 11, 28, 9, 13};
constexpr Cut kNatural{103, 0, 8, 28, 6, 13};
// Centred: the dot, the triplet number, the octave number of the clef.
constexpr Cut kDot{111, 0, 5, 5, 2, 2};
constexpr Cut kTripletThree{116, 0, 9, 11, 4, 5};
constexpr Cut kClefEight{125, 0, 9, 11, 4, 5};

// The "8" above the clef (drawn at 5, 72 of either score): the staff is written an
// octave below the sound (C of octave 5, 523 Hz, on the first ledger line below).
constexpr int kClefEightX = 22;
constexpr int kClefEightY = 66;

}  // namespace nt::signs
