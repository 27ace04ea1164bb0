#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/MessageTable.h"
#include "base/UndoHistory.h"
#include "base/Prompter.h"
#include "editor/Clipboard.h"
#include "editor/EditGrid.h"
#include "editor/EditorState.h"
#include "song/SongState.h"

namespace nt {

// Kinds of change passed to putToken.
enum TokenKind {
  kWhiteKey = 1,
  kBlackKey = 2,
  kRestEntry = 3,
  kDeleteEntry = 4,
  kPasteEntry = 5,
  kMovedNote = 6,
  kModifiedNote = 7,
};

// The melody editor's model: the note string of the edit buffer, the grid of ticks
// built from it, cursor, selection, an undo history and the clipboard. Every change goes
// through putToken; after it the string is laid out by bars and the grid rebuilt.
// The window draws from state() and grid() and calls the operations below; nothing
// here draws.
class EditorModel {
 public:
  // Undo keeps at least this many steps.
  static constexpr std::size_t kUndoSteps = 128;

  EditorModel(SongState& song, const MessageTable& texts, Prompter& prompter,
              Clipboard& clipboard);

  // Opening: the edit buffer has been filled; its topCell is the first cell to show.
  void open();

  const EditorState& state() const { return m_st; }
  EditorState& state() { return m_st; }
  const EditGrid& grid() const { return m_grid; }
  const SongState& songState() const { return m_song; }
  const std::string& noteText() const { return m_song.edit.noteText; }
  int topCell() const { return m_song.edit.topCell; }
  int bottomCell() const { return topCell() + EditorState::kVisibleCells - 1; }
  bool cellVisible(int cell) const { return cell >= topCell() && cell <= bottomCell(); }
  bool endMarkerVisible() const { return m_st.endCell > 0 && cellVisible(m_st.endCell); }
  int barNumber() const { return m_st.cursorCell / m_st.barTicks + 1; }
  bool cursorOnToken() const;
  // The token the cursor stands on; empty when it stands on none.
  std::string tokenAtCursor() const;

  // Duration code of a letter and duration number (1..6, times 10 for rests; 0 when
  // unknown); the duration number is replaced by the token's ticks without the dot.
  static int durationCode(char letter, int& duration);

  void refreshScore();
  // Fills the grid from a note string. False when the string did not fit (Err5 shown).
  bool buildGrid(std::string_view text);
  void putToken(int kind, int index);
  void spliceText(const std::string& text);
  // Moves the cursor near visible cell v; returns the visible cell taken (v when none).
  int moveCursorTo(int v);
  void putRest();
  void updateSelection();
  void selectForward();
  void selectBackward();
  void clearSelection();
  void copySelection();
  void readClipboard();
  // One step back or forward in the history; refused with Err5 when the melody it
  // gives back does not fit the grid for the rhythm now in force.
  void undo();
  void redo();
  std::size_t undoSteps() const { return m_history.undoSteps(); }
  void autoScroll(std::string_view text);
  // Switches the palette's choice for entering or leaving a triplet group.
  void setTripletPalette();
  void showMoveHandle();
  // moveToken for a drag handle top (pixels in the score) and accidental; false when
  // the top is not one of the note places.
  bool makeMoveToken(int top, char accidental);
  // A key of the on-screen keyboard: kind 1 white (0..22), 2 black (0..15).
  void keyboardNote(int kind, int key);
  // The scroll bar moved to value (clamped to 0..kScrollMax).
  void scrollTo(int value);
  // Scroll so that the bar holding cell begins the view.
  void scrollToBarOf(int cell);

  // Selection from the cursor's token to another cell, as a drag or Shift-click makes it.
  void selectFromCursor(int otherCell);
  // The cursor's token alone (or its triplet group / split note), as a double-click.
  void selectNoteAtCursor();
  // A selection being dragged: the visible cell under the mouse, which every scroll
  // step of the drag extends the selection to; -1 when the drag ends.
  void setDragPoint(int visibleCell);

  // The head and tail buttons: the view to the start or to the bar of the last token,
  // with Shift a selection from the cursor's note to there, else the cursor there.
  void goHead(bool shift);
  void goTail(bool shift);

  // Edit menu. Cut, Copy, Paste and Delete do nothing in tripletMode or when disabled.
  void editUndo();
  void editRedo();
  void editCut();
  void editCopy();
  void editPaste();
  void editDelete();

  // The drag handle was released at a new top: the note takes that pitch.
  void moveNote(int handleTop, bool sharp);
  // The tokens of the note at the cursor: its own and, when it is split at bar lines,
  // the pieces that continue it. Empty when the cursor is not on a note.
  std::string noteAtCursor() const;
  // The note at the cursor, all its pieces, replaced by as many tokens (the same
  // lengths with other heads); the cursor stays on it. False when that is not so.
  bool replaceNoteAtCursor(const std::string& tokens);
  // A selection from one cell to another, as the keyboard makes it (the rules of a
  // drag: whole groups and whole split notes).
  void selectRange(int anchorCell, int otherCell);
  // The rhythm dialog changed the edit's rhythm. From the rhythm picture the cursor goes back
  // to cell 0 and the whole song is re-split for the new rhythm.
  void applyRhythmChange(bool fromPicture);
  // The rhythm was changed elsewhere (the main window's rhythm pictures stay usable
  // while the editor is open): the score is laid out for it again.
  void followRhythm();
  // Stores the edit into the song (the editor closed with Yes).
  void reflect();

 private:
  void putMovedNote();
  struct EditSnapshot {
    std::string notes;
    int cursorCell = 0;
    int tokenCount = 0;
  };
  EditSnapshot snapshot() const;
  void restore(const EditSnapshot& s);
  void takeBackRefusedEdit();
  void stepHistory(bool forward);
  int nextTokenStart(int cell) const;
  void fillCell(int s, std::string_view token, int code);
  void coverCells(int s, int d, int code, char mark);
  void advanceCursor(int s, int d, char sharp, char mark);
  bool overflow();
  std::string newTokenText(int kind, int index) const;
  void fixReplaceEnd();
  std::string gapRests() const;
  void showHighlight(int from, int to);
  void enableSelectionCommands();
  int tripletNo(int cell) const;
  std::string tokenAt(int tokenNo) const;
  int scrollStepsForBar(int bar) const;

  SongState& m_song;
  const MessageTable& m_texts;
  Prompter& m_prompter;
  Clipboard& m_clipboard;
  EditorState m_st;
  EditGrid m_grid;
  UndoHistory<EditSnapshot> m_history{kUndoSteps};
  // The melody before the change under way: put back when the change does not fit the
  // grid, recorded in the history (when m_recordEdit) once it does.
  std::optional<EditSnapshot> m_beforeEdit;
  bool m_recordEdit = false;
  bool m_refused = false;      // the last change was taken back
  bool m_fits = true;          // the melody shown fits the grid
  long long m_ticksBefore = 0; // length of the melody before the change under way
  int m_dragPoint = -1;
  bool m_quietOverflow = false;
  Rhythm m_builtRhythm{4, 4};          // the rhythm the grid shown was built for
  std::optional<Rhythm> m_rhythmBefore;  // put back when a new rhythm does not fit
  // While a new rhythm is laid out the cursor stays on the cell it was on.
  bool m_rhythmChanging = false;
};

}  // namespace nt
