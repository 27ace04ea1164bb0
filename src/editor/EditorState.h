#pragma once

#include <string>

namespace nt {

// The melody editor's state, shared by the model and the editor window. The note
// string and the first visible cell live in the edit buffer (EditBuffer::noteText and
// EditBuffer::topCell), which the editor edits in place.
struct EditorState {
  static constexpr int kVisibleCells = 97;
  static constexpr int kScrollMax = 2773;  // the score's scroll bar, steps of 12 cells

  int cursorCell = 0;
  int cursorToken = 1;
  int nextCell = 0;    // cell the cursor goes to after an entry; 0 for none
  int endCell = 0;     // first slot after the melody; 0 while the melody is empty
  int barTicks = 48;
  int tokenCount = 0;
  int noteKind = 3;    // duration code of the next entry; rests have ten times the code
  int selectionAnchor = -1;
  int selectionOther = -1;
  int selectionFirst = -1;
  int selectionLast = -1;
  int selectionDirection = 0;  // 0 none, 1 backward, 2 forward
  int replaceEnd = 0;
  std::string clipboardTokens;
  std::string moveToken;
  std::string modifyToken;

  bool dirty = false;
  bool rebuild = false;
  bool tripletMode = false;
  bool dotMode = false;
  bool tieMode = false;
  bool replaceMode = false;
  bool selectionActive = false;
  bool undoing = false;
  bool deleting = false;
  bool moving = false;
  bool scrollArmed = false;

  // The score's scroll bar: its value and the value the view was last moved from.
  int scrollValue = 0;
  int lastScroll = 0;

  // What the window shows.
  bool cursorShown = false;      // cursor line, arrow at cursorCell
  bool moveHandleShown = false;  // drag handle over the note at cursorCell
  bool highlightShown = false;   // selection highlight from highlightStart to highlightEnd
  int highlightStart = 0;
  int highlightEnd = 0;
  bool undoEnabled = false;      // Edit menu
  bool redoEnabled = false;
  bool cutCopyDeleteEnabled = false;
  bool pasteEnabled = false;
  bool noteDoubleClicked = false;   // the last double-click on the score selected a note
};

}  // namespace nt
