/*
 * Turns mouse presses on the palette into the editor's entry modes and duration code. A press is
 * reduced to its cell; the switch row toggles tie or dot, and a value cell that is not refused
 * sets noteKind. A rest is put into the melody at once, and release then brings back the earlier
 * note value, so press and release belong together. Overlays and refusals are computed from the
 * shared EditorState on each call, so they cannot lag behind the modes.
 */
#include "editor/NotePalette.h"

#include <cstdlib>

namespace nt {

PaletteOverlays NotePalette::overlays() const {
  const EditorState& st = m_model.state();
  const bool tie = st.tieMode;
  const bool dot = st.dotMode;
  const bool tri = st.tripletMode;
  PaletteOverlays o;
  o.shpTri[0] = o.shpTri[1] = tri;
  o.shpTie = tie || tri;
  o.shpPorT[0] = tie || (dot && !tri);
  o.shpPorT[1] = tie || dot || tri;
  o.shpPoint[0] = dot && !tri;
  o.shpPoint[1] = dot || tri;
  return o;
}

bool NotePalette::refused(int column, int row) const {
  const EditorState& st = m_model.state();
  const PaletteOverlays o = overlays();
  if (row < 0 || row > kSwitchRow || column < 0 || column > 1) return true;
  // With only the tie on, the note column stays open and the whole rest column is refused.
  if (row <= 3) return st.tripletMode || (column == 1 && o.shpTie);
  if (row <= 5) {
    if (row == 5 && st.tripletMode) return true;
    // The two flags differ only in triplet mode, where row 5 is already refused. Needing both
    // keeps the triplet note in row 4 open there.
    if (column == 0) return o.shpPoint[0] && o.shpPoint[1];
    return o.shpPorT[0] && o.shpPorT[1];
  }
  return column == 1 && st.tripletMode;  // the dot switch
}

bool NotePalette::chosen(int column, int row) const {
  const EditorState& st = m_model.state();
  if (row == kSwitchRow) return column == 0 ? st.tieMode : st.dotMode;
  // Code 40 is a rest of code 4, so it matches column 1, row 3.
  const bool rest = st.noteKind >= 10;
  const int code = rest ? st.noteKind / 10 : st.noteKind;
  return column == (rest ? 1 : 0) && row == code - 1;
}

// Expects a cell's origin, as press computes it: (25, 75) gives 75 / 25 + 1 = 4, and 40 for the
// rest column.
void NotePalette::setNoteKind(int cellX, int cellY) {
  const int kind = cellY / kCellSize + 1;
  m_model.state().noteKind = cellX == kCellSize ? kind * 10 : kind;
}

void NotePalette::press(int x, int y) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  EditorState& st = m_model.state();
  m_paletteX = x - x % kCellSize;
  m_paletteY = y - y % kCellSize;
  // Taken before the switches or setNoteKind change the code, since release restores it after a
  // rest.
  m_savedKind = st.noteKind;
  const int column = m_paletteX / kCellSize;
  const int row = m_paletteY / kCellSize;
  if (row == kSwitchRow) {
    if (column == 0)
      pressTie();
    else
      pressDot();
    return;
  }
  if (refused(column, row)) return;
  if (column == 1) m_restPending = true;
  setNoteKind(m_paletteX, m_paletteY);
  if (m_restPending) m_model.putRest();
}

void NotePalette::pressTie() {
  EditorState& st = m_model.state();
  if (st.tieMode) {
    st.tieMode = false;
    return;
  }
  if (st.noteKind >= 10) st.noteKind = 3;  // a tie belongs to a note
  st.tieMode = true;
}

void NotePalette::pressDot() {
  EditorState& st = m_model.state();
  // In triplet mode the dot can be switched neither on nor off.
  if (st.tripletMode) return;
  if (st.dotMode) {
    st.dotMode = false;
    return;
  }
  const int k = st.noteKind;
  if (k == 5 || k == 6 || k == 50 || k == 60) st.noteKind = 3;  // these take no dot
  st.dotMode = true;
}

void NotePalette::release() {
  if (!m_restPending) return;
  EditorState& st = m_model.state();
  // After a rest the note value comes back, unless the rest began a triplet group.
  if (st.noteKind != 5) st.noteKind = m_savedKind;
  // A dot does not outlast the rest it was used for, except in triplet mode, where pressDot
  // returns without a change.
  if (st.dotMode) pressDot();
  m_restPending = false;
}

// Works on a copy of the selected token and passes it to the model through modifyToken. Returns
// false, with nothing changed, when the selection or the note does not qualify.
bool NotePalette::modifyNote(bool tie) {
  EditorState& st = m_model.state();
  // Only a single selected token is changed; anything else would replace more.
  if (!st.selectionActive) return false;
  const EditGrid& grid = m_model.grid();
  const int first = std::abs(grid.tokenNo(st.selectionFirst));
  const int last = std::abs(grid.tokenNo(st.selectionLast));
  if (first != st.cursorToken || last != st.cursorToken) return false;
  const EditCell& cell = grid[st.cursorCell];
  if (!tie && (st.tripletMode || cell.isRest() || cell.kind == 6)) return false;
  const std::string& text = m_model.noteText();
  // Tokens are 8 characters and numbered from 1: token 3 starts at 16. Position 6 holds the dot,
  // position 7 the tie.
  const size_t at = static_cast<size_t>(st.cursorToken - 1) * 8;
  if (at + 8 > text.size()) return false;
  std::string token = text.substr(at, 8);
  if (tie)
    token[7] = '=';
  else
    token[6] = '.';
  st.modifyToken = token;
  m_model.putToken(kModifiedNote, 0);
  return true;
}

// Applies the tie or dot to a note double-clicked on the score beforehand. A double-click outside
// the switch row leaves that note waiting.
void NotePalette::doubleClick(int x, int y) {
  EditorState& st = m_model.state();
  if (!st.noteDoubleClicked) return;
  if (x < 0 || x >= kWidth || y < kSwitchRow * kCellSize || y >= kHeight) return;
  const bool tie = x < kCellSize;
  modifyNote(tie);
  // The double-click's first press switched the mode; this press switches it back.
  press(x, y);
  // Cleared even when modifyNote refused, so one double-click on the score serves one on a switch.
  st.noteDoubleClicked = false;
}

}  // namespace nt
