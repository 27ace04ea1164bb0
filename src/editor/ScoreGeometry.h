#pragma once

#include <vector>

#include "editor/EditGrid.h"
#include "editor/StaffEngraving.h"

namespace nt {

// Where the score of the editor puts things, in pixels of the score picture. The
// window draws and hit-tests with these; visible index b is cell topCell + b.
namespace score {

constexpr int kWidth = 900;
constexpr int kHeight = 192;
constexpr int kStaffTop = 80;      // five lines, 8 pixels apart
constexpr int kStaffBottom = 112;
constexpr int kRulerBase = 168;    // presses below it are ignored
constexpr int kGlyphWidth = 25;
constexpr int kGlyphHeight = 31;
constexpr int kNotePictureWidth = 30;
constexpr int kNotePictureHeight = 50;
constexpr int kHandleWidth = 23;
constexpr int kHandleHeight = 33;
constexpr int kHighlightHeight = 189;
constexpr int kHandleTopMin = 13;  // B of octave ">>"
constexpr int kHandleTopMax = 101; // A of octave "< "

inline int cellCentreX(int b) { return 110 + 8 * b; }
inline int notePictureX(int b) { return 95 + 8 * b; }
inline int barLineX(int b) { return 97 + 8 * b; }
inline int arrowX(int b) { return 106 + 8 * b; }
inline int handleX(int b) { return 98 + 8 * b; }
inline int endMarkerX(int b) { return 106 + 8 * b; }
inline int highlightX(int b) { return 97 + 8 * b; }
inline int highlightWidth(int start, int end) { return 8 * ((start > end ? start - end : end - start) + 3); }

// The visible cell under x: (x - 110) / 8 rounded, halves to even.
int visibleCellAt(double x);

// Top of the 30 x 50 note picture of a token: by letter, moved 28 pixels an octave.
int noteTop(const EditCell& cell);

// The y of each ledger line a note picture with this top needs.
std::vector<int> ledgerLines(int top);
// A ledger line stands out on both sides of the widest (whole) head, which spans about
// x 102 to 116 of a cell.
inline int ledgerLeft(int b) { return 99 + 8 * b; }
inline int ledgerRight(int b) { return 120 + 8 * b; }

// A note that follows, in the same bar, the same letter and octave sharpened earlier
// needs a natural sign.
bool needsNatural(const EditGrid& grid, int cell);
// The cell where the token after the one starting at cell begins (where a tie from it
// ends); -1 when there is none.
int nextTokenCell(const EditGrid& grid, int cell);

// The staff the score shows from topCell, as the engraver reads it: every token in view
// and those whose beams, triplet groups or ties reach into it; endCell is where the
// melody ends (its last token lasts up to there).
StaffInput staffInput(const EditGrid& grid, int topCell, int endCell, int numerator, int denominator);
// The duration (1, 2, 4, 8, 12, 16) of a grid cell's duration code; 0 for none.
int durationOfKind(int kind);
// Ties from before the view start after the clef and time signature.
constexpr int kTieClipLeft = 64;

// Source rectangles in the glyph sheet (x, y of the 25 x 31 glyph).
struct SheetRect {
  int x, y, w, h;
};
// The note or rest glyph of a duration code, dotted or not; w 0 for an unknown code.
SheetRect glyphFor(int kind, bool dotted);
inline constexpr SheetRect kSharp{235, 0, 8, 31};
inline constexpr SheetRect kTripletMark{235, 33, 25, 8};
inline constexpr SheetRect kTieMark{235, 0, 25, 5};
inline constexpr SheetRect kSplitTieMark{235, 51, 25, 5};
inline constexpr SheetRect kEndMarker{235, 57, 8, 8};

// One move of the drag handle: d pixels from where it was grabbed (up is negative),
// from a handle that started at top.
struct HandleMove {
  int top = 0;         // the HandleTop
  bool sharp = false;  // the preview shows a sharp
  bool held = false;   // past an end of the range: handle and preview stay
};
HandleMove handleMove(int startTop, int d);

}  // namespace score
}  // namespace nt
