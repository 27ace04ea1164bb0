#include "editor/NotePalette.h"

#include <cstdlib>

namespace nt {

PaletteOverlays NotePalette::overlays() const {
  const EditorState& st = m_model.state();
  const bool tie = st.TieMode;
  const bool dot = st.DotMode;
  const bool tri = st.TripletMode;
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
  if (row <= 3) return st.TripletMode || (column == 1 && o.shpTie);
  if (row <= 5) {
    if (row == 5 && st.TripletMode) return true;
    if (column == 0) return o.shpPoint[0] && o.shpPoint[1];
    return o.shpPorT[0] && o.shpPorT[1];
  }
  return column == 1 && st.TripletMode;  // the dot switch
}

bool NotePalette::chosen(int column, int row) const {
  const EditorState& st = m_model.state();
  if (row == kSwitchRow) return column == 0 ? st.TieMode : st.DotMode;
  const bool rest = st.NoteKind >= 10;
  const int code = rest ? st.NoteKind / 10 : st.NoteKind;
  return column == (rest ? 1 : 0) && row == code - 1;
}

void NotePalette::setNoteKind(int cellX, int cellY) {
  const int kind = cellY / kCellSize + 1;
  m_model.state().NoteKind = cellX == kCellSize ? kind * 10 : kind;
}

void NotePalette::press(int x, int y) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  EditorState& st = m_model.state();
  m_paletteX = x - x % kCellSize;
  m_paletteY = y - y % kCellSize;
  m_savedKind = st.NoteKind;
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
  if (st.TieMode) {
    st.TieMode = false;
    return;
  }
  if (st.NoteKind >= 10) st.NoteKind = 3;  // a tie belongs to a note
  st.TieMode = true;
}

void NotePalette::pressDot() {
  EditorState& st = m_model.state();
  if (st.TripletMode) return;
  if (st.DotMode) {
    st.DotMode = false;
    return;
  }
  const int k = st.NoteKind;
  if (k == 5 || k == 6 || k == 50 || k == 60) st.NoteKind = 3;  // these take no dot
  st.DotMode = true;
}

void NotePalette::release() {
  if (!m_restPending) return;
  EditorState& st = m_model.state();
  // After a rest the note value comes back, unless the rest began a triplet group.
  if (st.NoteKind != 5) st.NoteKind = m_savedKind;
  if (st.DotMode) pressDot();
  m_restPending = false;
}

bool NotePalette::modifyNote(bool tie) {
  EditorState& st = m_model.state();
  // Only a single selected token is changed; anything else would replace more.
  if (!st.SelActive) return false;
  const EditGrid& grid = m_model.grid();
  const int first = std::abs(grid.tokenNo(st.SelFirst));
  const int last = std::abs(grid.tokenNo(st.SelLast));
  if (first != st.CursorToken || last != st.CursorToken) return false;
  const EditCell& cell = grid[st.CursorCell];
  if (!tie && (st.TripletMode || cell.isRest() || cell.Kind == 6)) return false;
  const std::string& text = m_model.noteText();
  const size_t at = static_cast<size_t>(st.CursorToken - 1) * 8;
  if (at + 8 > text.size()) return false;
  std::string token = text.substr(at, 8);
  if (tie)
    token[7] = '=';
  else
    token[6] = '.';
  st.ModifyToken = token;
  m_model.putToken(kModifiedNote, 0);
  return true;
}

void NotePalette::doubleClick(int x, int y) {
  EditorState& st = m_model.state();
  if (!st.NoteDblClicked) return;
  if (x < 0 || x >= kWidth || y < kSwitchRow * kCellSize || y >= kHeight) return;
  const bool tie = x < kCellSize;
  modifyNote(tie);
  // The double-click's first press switched the mode; this press switches it back.
  press(x, y);
  st.NoteDblClicked = false;
}

}  // namespace nt
