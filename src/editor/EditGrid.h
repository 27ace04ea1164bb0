#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace nt {

// One tick of the editor's score. Cells where no token starts keep the blanks.
struct EditCell {
  std::array<char, 2> Octave{' ', ' '};  // octave prefix of the token that starts here
  char Note = ' ';                       // note letter, or R
  char Sharp = ' ';                      // '#', '!' (filler rest) or ' ' for none
  char Dot = ' ';
  char Mark = ' ';                       // '=', '|' or ' '
  std::int8_t BarTop = 0;                // 1 where a bar begins
  std::int8_t TripletNo = 0;             // 1, 2, 3 inside triplet groups
  std::int16_t Kind = 0;                 // duration code; 0 where no token starts
  std::int32_t TokenNo = 0;              // token / slot number, -n continuation, -1 covered

  bool hasToken() const { return Kind > 0; }
  bool isRest() const { return Kind >= 10; }
};

// The cells of the score, one per tick, numbered 0..kLastCell.
class EditGrid {
 public:
  static constexpr int kCellCount = 33375;
  static constexpr int kLastCell = kCellCount - 1;

  EditGrid() : m_cells(kCellCount) {}

  void clear() { m_cells.assign(kCellCount, EditCell{}); }

  static bool contains(int cell) { return cell >= 0 && cell <= kLastCell; }
  EditCell& operator[](int cell) { return m_cells[static_cast<size_t>(cell)]; }
  const EditCell& operator[](int cell) const { return m_cells[static_cast<size_t>(cell)]; }
  // TokenNo with 0 for cells outside the grid, so searches need no bounds checks.
  int tokenNo(int cell) const { return contains(cell) ? (*this)[cell].TokenNo : 0; }

 private:
  std::vector<EditCell> m_cells;
};

}  // namespace nt
