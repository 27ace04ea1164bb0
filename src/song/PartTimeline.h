#pragma once

#include <vector>

namespace nt {

// One tick of a laid-out part; a token sits in the cell of the tick where it starts.
// An empty cell has Duration 0.
struct TimelineCell {
  int OctaveNo = 0;   // 4..7 for "< ", "  ", "> ", ">>"
  char Note = ' ';    // C D E F G A B, or R
  char Sharp = ' ';   // ' ', '#', or '!' (filler rest / absorbed tie piece)
  int Duration = 0;   // 1, 2, 4, 8, 12, 16; 0 in an empty cell
  char Dot = ' ';     // '.' or ' '
  char Mark = ' ';    // '=', '|' or ' '

  bool empty() const { return Duration == 0; }
};

// A part on the tick axis: cells 0..Length, the last one always empty.
struct PartTimeline {
  std::vector<TimelineCell> Cells;
  int Length = 0;

  void clear() {
    Cells.assign(1, TimelineCell{});
    Length = 0;
  }
  // Grows to newLength with empty cells (never shrinks).
  void extendTo(int newLength) {
    if (newLength <= Length) return;
    Cells.resize(static_cast<size_t>(newLength) + 1);
    Length = newLength;
  }
};

}  // namespace nt
