#pragma once

#include "editor/EditorModel.h"

namespace nt {

// The grey boxes over palette cells that cannot be chosen.
struct PaletteOverlays {
  bool shpTri[2] = {false, false};    // note column rows 0-3; the dot switch
  bool shpTie = false;                // rest column rows 0-3
  bool shpPorT[2] = {false, false};   // triplet rest; sixteenth rest
  bool shpPoint[2] = {false, false};  // triplet note; sixteenth note
};

// The note palette: 2 columns (notes, rests) of 25-pixel cells, rows 0-5 the values
// whole to sixteenth, row 6 the tie (column 0) and dot (column 1) switches. It keeps
// noteKind, tieMode and dotMode of the editor consistent with tripletMode.
class NotePalette {
 public:
  static constexpr int kCellSize = 25;
  static constexpr int kWidth = 50;
  static constexpr int kHeight = 175;
  static constexpr int kSwitchRow = 6;

  explicit NotePalette(EditorModel& model) : m_model(model) {}

  // Mouse on the palette, in its pixels.
  void press(int x, int y);
  void release();
  void doubleClick(int x, int y);

  // noteKind for the origin of a value cell.
  void setNoteKind(int cellX, int cellY);

  // The overlays follow the modes, so every combination of tie, dot and triplet entry
  // greys exactly the cells that none of them allows.
  PaletteOverlays overlays() const;
  bool refused(int column, int row) const;
  bool chosen(int column, int row) const;

  int savedKind() const { return m_savedKind; }
  bool restPending() const { return m_restPending; }
  int paletteX() const { return m_paletteX; }
  int paletteY() const { return m_paletteY; }

 private:
  void pressTie();
  void pressDot();
  bool modifyNote(bool tie);

  EditorModel& m_model;
  int m_savedKind = 3;
  bool m_restPending = false;
  int m_paletteX = 0;
  int m_paletteY = 0;
};

}  // namespace nt
