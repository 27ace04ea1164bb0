#pragma once

#include <string>

namespace nt {

// The melody editor's state, shared by the model and the editor window. The note
// string and the first visible cell live in the edit buffer (EditBuffer::NoteText and
// EditBuffer::TopCell), which the editor edits in place.
struct EditorState {
  static constexpr int kVisibleCells = 97;
  static constexpr int kScrollMax = 2773;  // the score's scroll bar, steps of 12 cells

  int CursorCell = 0;
  int CursorToken = 1;
  int NextCell = 0;    // cell the cursor goes to after an entry; 0 for none
  int EndCell = 0;     // first slot after the melody; 0 while the melody is empty
  int BarTicks = 48;
  int TokenCount = 0;
  int NoteKind = 3;    // duration code of the next entry; rests have ten times the code
  int SelAnchor = -1;
  int SelOther = -1;
  int SelFirst = -1;
  int SelLast = -1;
  int SelDirection = 0;  // 0 none, 1 backward, 2 forward
  int ReplaceEnd = 0;
  std::string ClipTokens;
  std::string MoveToken;
  std::string ModifyToken;

  bool Dirty = false;
  bool Rebuild = false;
  bool TripletMode = false;
  bool DotMode = false;
  bool TieMode = false;
  bool ReplaceMode = false;
  bool SelActive = false;
  bool Undoing = false;
  bool Deleting = false;
  bool Moving = false;
  bool ScrollArmed = false;

  // The score's scroll bar: its value and the value the view was last moved from.
  int ScrollValue = 0;
  int LastScroll = 0;

  // What the window shows.
  bool CursorShown = false;      // cursor line, arrow at CursorCell
  bool MoveHandleShown = false;  // drag handle over the note at CursorCell
  bool HighlightShown = false;   // selection highlight from HighlightStart to HighlightEnd
  int HighlightStart = 0;
  int HighlightEnd = 0;
  bool UndoEnabled = false;      // Edit menu
  bool RedoEnabled = false;
  bool CutCopyDeleteEnabled = false;
  bool PasteEnabled = false;
  bool NoteDblClicked = false;   // the last double-click on the score selected a note
};

}  // namespace nt
