#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace nt {

// One tick of the editor's score. Where no token starts the texts are empty ('\0').
// Twelve bytes: the grid is cleared and rebuilt after every edit.
struct EditCell {
  std::array<char, 2> octave{};  // octave prefix of the token that starts here
  char note = 0;                 // note letter, or R
  char sharp = 0;                // '#', '!' (filler rest), or '\0' for none
  char dot = 0;                  // '.' or ' '
  char mark = 0;                 // '=', '|' or ' '
  std::int8_t barTop = 0;        // 1 where a bar begins
  std::int8_t tripletNumber = 0;     // 1, 2, 3 inside triplet groups
  std::int8_t kind = 0;          // duration code; 0 where no token starts
  // Token or slot number, -n for a continuation piece, -1 for a covered cell. A laid-out
  // string of the grid's length has at most 11,125 tokens and as many slots.
  std::int16_t tokenNumber = 0;

  bool hasToken() const { return kind > 0; }
  bool isRest() const { return kind >= 10; }
};
static_assert(std::is_trivially_copyable_v<EditCell>);

// The cells of the score, one per tick, numbered 0..kLastCell.
class EditGrid {
 public:
  static constexpr int kCellCount = 33375;
  static constexpr int kLastCell = kCellCount - 1;

  EditGrid() : m_cells(kCellCount) {}

  void clear() { std::memset(static_cast<void*>(m_cells.data()), 0, m_cells.size() * sizeof(EditCell)); }

  static bool contains(int cell) { return cell >= 0 && cell <= kLastCell; }
  EditCell& operator[](int cell) { return m_cells[static_cast<size_t>(cell)]; }
  const EditCell& operator[](int cell) const { return m_cells[static_cast<size_t>(cell)]; }
  // tokenNumber with 0 for cells outside the grid, so searches need no bounds checks.
  int tokenNo(int cell) const { return contains(cell) ? (*this)[cell].tokenNumber : 0; }

 private:
  std::vector<EditCell> m_cells;
};

}  // namespace nt
