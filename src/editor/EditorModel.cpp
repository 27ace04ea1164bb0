#include "editor/EditorModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "editor/ClipText.h"
#include "song/NoteTokens.h"

namespace nt {

namespace {

constexpr int kLast = EditGrid::kLastCell;

// Rounding to the nearest integer with halves to even (the default rounding mode).
int roundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

size_t tokenOffset(int tokenNo, size_t size) {
  if (tokenNo < 1) return 0;
  return std::min(static_cast<size_t>(tokenNo - 1) * kTokenSize, size);
}

long long textTicks(std::string_view text) {
  long long total = 0;
  for (size_t at = 0; at + kTokenSize <= text.size(); at += kTokenSize)
    total += std::max(0, tokenTicks(text.substr(at, kTokenSize)));
  return total;
}

const char* const kDurations[] = {" 1", " 2", " 4", " 8", "12", "16"};

}  // namespace

EditorModel::EditorModel(SongState& song, const MessageTable& texts, Prompter& prompter,
                         Clipboard& clipboard)
    : m_song(song), m_texts(texts), m_prompter(prompter), m_clipboard(clipboard) {}

void EditorModel::open() {
  const int first = std::clamp(m_song.edit.topCell, 0, kLast);
  m_st = EditorState{};
  // Each opening starts a history of its own.
  m_history.clear();
  m_beforeEdit.reset();
  m_refused = false;
  m_fits = true;
  m_dragPoint = -1;
  m_st.cursorCell = first;
  m_st.rebuild = true;
  readClipboard();
  const int steps = roundHalfEven(first / 12.0);
  m_song.edit.topCell = 0;
  if (steps < 1)
    refreshScore();
  else
    scrollTo(steps);
}

bool EditorModel::cursorOnToken() const {
  const EditCell& cell = m_grid[m_st.cursorCell];
  return cell.hasToken() && cell.tokenNumber > 0;
}

std::string EditorModel::tokenAtCursor() const {
  return cursorOnToken() ? tokenAt(m_grid[m_st.cursorCell].tokenNumber) : std::string();
}

int EditorModel::tripletNo(int cell) const {
  return EditGrid::contains(cell) ? m_grid[cell].tripletNumber : 0;
}

std::string EditorModel::tokenAt(int tokenNo) const {
  const std::string& text = noteText();
  const size_t at = tokenOffset(tokenNo, text.size());
  return text.substr(at, std::min<size_t>(kTokenSize, text.size() - at));
}

int EditorModel::durationCode(char letter, int& duration) {
  static const int kTicks[] = {48, 24, 12, 6, 4, 3};
  int code = 0;
  switch (duration) {
    case 1: code = 1; break;
    case 2: code = 2; break;
    case 4: code = 3; break;
    case 8: code = 4; break;
    case 12: code = 5; break;
    case 16: code = 6; break;
    default: duration = 0; return 0;
  }
  duration = kTicks[code - 1];
  return letter == 'R' ? code * 10 : code;
}

// ---- rebuild -------------------------------------------------------------------

void EditorModel::refreshScore() {
  if (m_st.rebuild) {
    std::string& text = m_song.edit.noteText;
    text = layoutBars(text, m_song.edit.editRhythm.numerator, m_song.edit.editRhythm.denominator);
    // Cleared first: taking a change back and the scroll below refresh again.
    m_st.rebuild = false;
    const bool fits = buildGrid(text);
    // A melody that was already too long (opened so) may still be shortened.
    const bool accepted = fits || (!m_fits && textTicks(text) <= m_ticksBefore);
    if (!accepted && m_beforeEdit) {
      takeBackRefusedEdit();
      return;  // the melody put back has been drawn
    }
    m_fits = fits;
    m_builtRhythm = m_song.edit.editRhythm;
    // A change that leaves the melody as it was (a rest over a rest) is no step.
    if (m_beforeEdit && m_recordEdit && m_beforeEdit->notes != text)
      m_history.record(std::move(*m_beforeEdit));
    m_beforeEdit.reset();
    m_st.undoEnabled = m_history.canUndo();
    m_st.redoEnabled = m_history.canRedo();
    autoScroll(text);
  }
  m_st.moveHandleShown = m_st.moveHandleShown && cellVisible(m_st.cursorCell);
  m_st.cursorShown = false;
  if (!cellVisible(m_st.cursorCell)) {
    m_st.moveHandleShown = false;
    return;
  }
  int cell = m_st.cursorCell;
  if (m_grid.tokenNo(cell) < 0) {
    // A continuation piece: the cursor goes on to the next place it may stand.
    while (cell <= bottomCell() && m_grid.tokenNo(cell) <= 0) ++cell;
    if (cell > bottomCell()) return;
  }
  moveCursorTo(cell - topCell());
}

void EditorModel::fillCell(int s, std::string_view token, int code) {
  EditCell& cell = m_grid[s];
  cell.octave = {token[0], token[1]};
  cell.note = token[2];
  cell.sharp = token[3] == '#' || token[3] == '!' ? token[3] : '\0';
  cell.kind = static_cast<std::int8_t>(code);
  cell.dot = token[6];
  cell.mark = token[7];
}

void EditorModel::coverCells(int s, int d, int code, char mark) {
  if (code == 5 || code == 50) {
    for (int k = s + 1; k <= std::min(s + d - 1, kLast); ++k) m_grid[k].tokenNumber = -1;
    return;
  }
  // A split piece covers the cell where its continuation starts as well.
  const int end = std::min(mark == '|' ? s + d : s + d - 3, kLast);
  for (int k = s + 3; k <= end; k += 3) m_grid[k].tokenNumber = -1;
}

void EditorModel::advanceCursor(int s, int d, char sharp, char mark) {
  if (s != m_st.cursorCell) return;
  if (sharp != '!' && mark != '|')
    m_st.nextCell = std::min(s + d, kLast);
  else if (!m_rhythmChanging)
    m_st.cursorCell += d;  // pass over filler rests and the pieces of a split note
}

bool EditorModel::buildGrid(std::string_view text) {
  m_grid.clear();
  m_st.barTicks = std::max(1, ticksPerBar(m_song.edit.editRhythm.numerator, m_song.edit.editRhythm.denominator));
  for (int i = 0; i <= kLast; i += m_st.barTicks) m_grid[i].barTop = 1;
  m_st.endCell = 0;
  const int count = static_cast<int>(text.size() / kTokenSize);
  int t = 1;  // triplet member number, counted over the whole melody
  int p = 1;
  int s = 0;
  const bool advance = !m_st.undoing && !m_st.deleting;
  // The grid takes one token per cell: tokens last 3 ticks or more, so the start of
  // token p never falls behind cell p-1, and slots are looked for only after the cell
  // where the last token was taken.
  // More tokens than that can only be tokens without length; they do not fit either.
  const int taken = std::min(count, EditGrid::kCellCount / 3 + 1);
  for (; p <= taken; ++p) {
    if (s > kLast) return overflow();
    const std::string_view token = text.substr(static_cast<size_t>(p - 1) * kTokenSize,
                                               kTokenSize);
    int duration = durationOf(token);
    const int code = durationCode(token[2], duration);
    const int d = tokenTicks(token);
    fillCell(s, token, code);
    EditCell& cell = m_grid[s];
    if (p >= 2 && text[static_cast<size_t>(p - 1) * kTokenSize - 1] == '|') {
      cell.tokenNumber = -p;
      if (p == m_st.cursorToken + 1) {
        m_st.cursorToken = p;
        m_st.scrollArmed = true;
      }
    } else {
      cell.tokenNumber = static_cast<std::int16_t>(p);
    }
    if (code == 5 || code == 50) {
      cell.tripletNumber = static_cast<std::int8_t>(t);
      t = t % 3 + 1;
    } else {
      t = 1;  // a group cut short (a lone triplet from a file) does not shift later ones
    }
    coverCells(s, d, code, token[7]);
    if (advance) advanceCursor(s, d, token[3], token[7]);
    m_st.tokenCount = p;
    s += std::max(d, 0);
  }
  // Slots follow the end of the melody every third cell, also when a lone triplet or
  // dotted sixteenth leaves it off the grid of threes.
  for (int i = s; i <= kLast; i += 3) {
    m_grid[i].tokenNumber = static_cast<std::int16_t>(p);
    if (!text.empty() && m_st.endCell == 0) m_st.endCell = i;
    ++p;
  }
  if (taken < count) return overflow();  // only tokens without length get here
  if (text.empty()) m_st.tokenCount = 0;
  return true;
}

bool EditorModel::overflow() {
  if (!m_quietOverflow) m_prompter.error(m_texts.error(MessageKey::TooManyNotes));
  return false;
}

EditorModel::EditSnapshot EditorModel::snapshot() const {
  return {noteText(), m_st.cursorCell, m_st.tokenCount};
}

void EditorModel::restore(const EditSnapshot& s) {
  m_song.edit.noteText = s.notes;
  m_st.cursorCell = s.cursorCell;
  m_st.tokenCount = s.tokenCount;
  m_st.nextCell = 0;
  m_st.selectionActive = false;
  m_st.rebuild = true;
  const bool wasUndoing = std::exchange(m_st.undoing, true);
  refreshScore();
  updateSelection();
  m_st.undoing = wasUndoing;
}

void EditorModel::takeBackRefusedEdit() {
  // The melody before the change fitted (or is the one opened): it comes back as it was,
  // and the history does not learn of the refused change.
  const EditSnapshot before = std::move(*m_beforeEdit);
  m_beforeEdit.reset();
  m_refused = true;
  m_fits = true;
  if (m_rhythmBefore) m_song.edit.editRhythm = *m_rhythmBefore;
  const bool wasQuiet = std::exchange(m_quietOverflow, true);  // told once is enough
  restore(before);
  m_quietOverflow = wasQuiet;
}

void EditorModel::stepHistory(bool forward) {
  if (forward ? !m_history.canRedo() : !m_history.canUndo()) return;
  EditSnapshot current = snapshot();
  EditSnapshot target = forward ? m_history.redo(current) : m_history.undo(current);
  m_beforeEdit = std::move(current);
  m_recordEdit = false;
  m_refused = false;
  m_ticksBefore = textTicks(noteText());
  restore(target);
  // Refused (the rhythm changed since, and it no longer fits): the history is as before.
  if (m_refused) forward ? (void)m_history.undo(std::move(target)) : (void)m_history.redo(std::move(target));
  m_st.dirty = true;
  m_st.undoEnabled = m_history.canUndo();
  m_st.redoEnabled = m_history.canRedo();
  if (!cellVisible(m_st.cursorCell)) {
    scrollToBarOf(m_st.cursorCell);
    moveCursorTo(m_st.cursorCell - topCell());
  }
}

void EditorModel::autoScroll(std::string_view text) {
  const int top = topCell();
  int first = top;
  while (first <= kLast && m_grid.tokenNo(first) <= 0) ++first;
  if (first > kLast) return;
  const int i = first - top;
  const int n = m_grid.tokenNo(first);
  const int nextNo = m_grid.tokenNo(m_st.nextCell);
  long long total = n;
  long long distance = 0;
  const int count = static_cast<int>(text.size() / kTokenSize);
  for (int j = 1; j <= count; ++j) {
    const int d = tokenTicks(text.substr(static_cast<size_t>(j - 1) * kTokenSize, kTokenSize));
    total += d;
    if (m_st.scrollArmed && j >= n && j < nextNo) distance += d;
  }
  if (i + distance < EditorState::kVisibleCells) return;
  const long long ceiling = total <= 96 ? 0 : (total - 96 + 11) / 12;
  if (m_st.scrollValue >= ceiling) return;
  scrollTo(m_st.scrollValue + roundHalfEven((i + distance - 96) / 12.0 + 0.9));
}

// ---- entries -------------------------------------------------------------------

std::string EditorModel::newTokenText(int kind, int index) const {
  std::string token = "  R ";
  if (kind == kWhiteKey || kind == kBlackKey) {
    token = noteHead(pianoKeyPitch(kind == kWhiteKey ? PianoKey::White : PianoKey::Black, index));
    if (token.empty()) token = "  R ";
  }
  int code = m_st.noteKind >= 10 ? m_st.noteKind / 10 : m_st.noteKind;
  if (code < 1 || code > 6) code = 3;
  token += kDurations[code - 1];
  token += m_st.dotMode ? '.' : ' ';
  token += m_st.tieMode ? '=' : ' ';
  return token;
}

void EditorModel::fixReplaceEnd() {
  if (!m_st.replaceMode) return;
  bool fixed = false;
  if (m_st.tripletMode) {
    m_st.replaceEnd = m_st.cursorToken + 1;
    fixed = true;
  }
  if (m_st.selectionActive) {
    m_st.replaceEnd = std::abs(m_grid.tokenNo(m_st.selectionLast)) + 1;
    fixed = true;
  }
  if (m_st.moving) {
    // A moved note replaces as many tokens as it has (the pieces of a split note).
    const int tokens = std::max<int>(1, static_cast<int>(m_st.moveToken.size() / kTokenSize));
    m_st.replaceEnd = std::abs(m_grid.tokenNo(m_st.cursorCell)) + tokens;
    fixed = true;
  }
  // Without a range there is nothing to replace; an old replaceEnd would cut the melody.
  if (!fixed) m_st.replaceMode = false;
}

void EditorModel::putToken(int kind, int index) {
  if (kind < kWhiteKey || kind > kModifiedNote) return;
  if (kind == kWhiteKey && (index < 0 || index > 22)) return;
  if (kind == kBlackKey && (index < 0 || index > 15)) return;
  std::string text;
  switch (kind) {
    case kDeleteEntry: break;
    case kPasteEntry:
      readClipboard();
      // A paste with nothing to paste changes nothing (a selection stays).
      if (m_st.clipboardTokens.empty()) return;
      text = m_st.clipboardTokens;
      break;
    case kMovedNote: text = m_st.moveToken; break;
    case kModifiedNote: text = m_st.modifyToken; break;
    default: text = newTokenText(kind, index); break;
  }
  m_st.dirty = true;
  m_st.rebuild = true;
  m_st.scrollArmed = true;
  if (kind <= kRestEntry && (m_st.noteKind == 5 || m_st.noteKind == 50) && !m_st.tripletMode) {
    // A triplet starts a whole group: the entry and two rests that complete it.
    const std::string rest = "  R " + text.substr(4, 4);
    text += rest + rest;
    m_st.tripletMode = true;
    setTripletPalette();
  }
  fixReplaceEnd();
  if (kind == kDeleteEntry) m_st.deleting = true;
  spliceText(text);
  refreshScore();
  updateSelection();
}

std::string EditorModel::gapRests() const {
  const int gap = 3 * (m_st.cursorToken - m_st.tokenCount - 1);
  int cell = m_st.endCell;
  while (cell < m_st.cursorCell && cell % m_st.barTicks != 0) ++cell;
  const int first = std::min(cell - m_st.endCell, gap);
  return restRun(gap, m_st.barTicks, first, 0);
}

void EditorModel::spliceText(const std::string& t) {
  std::string& text = m_song.edit.noteText;
  m_beforeEdit = snapshot();
  m_recordEdit = true;
  m_refused = false;
  m_ticksBefore = textTicks(text);
  if (m_st.replaceMode) {
    int first = m_st.cursorToken;
    if (m_st.selectionActive) {
      m_st.cursorCell = m_st.selectionFirst;
      first = std::abs(m_grid.tokenNo(m_st.selectionFirst));
    }
    const size_t from = tokenOffset(first, text.size());
    const size_t to = std::max(from, tokenOffset(m_st.replaceEnd, text.size()));
    text = text.substr(0, from) + t + text.substr(to);
    m_st.replaceMode = false;
    m_st.selectionActive = false;
  } else if (m_st.cursorToken > m_st.tokenCount + 1) {
    text += gapRests() + t;
  } else {
    text.insert(tokenOffset(m_st.cursorToken, text.size()), t);
  }
}

void EditorModel::undo() { stepHistory(false); }
void EditorModel::redo() { stepHistory(true); }

void EditorModel::putRest() {
  putToken(kRestEntry, 0);
  if (m_st.nextCell != 0) moveCursorTo(m_st.nextCell - topCell());
}

void EditorModel::keyboardNote(int kind, int key) {
  if (m_st.noteKind >= 10) return;  // a rest value is chosen
  if (kind == kWhiteKey ? (key < 0 || key > 22)
                        : (kind != kBlackKey || key < 0 || key > 15))
    return;
  putToken(kind, key);
  if (m_st.nextCell != 0) {
    if (m_st.nextCell < topCell()) scrollToBarOf(m_st.nextCell);
    moveCursorTo(m_st.nextCell - topCell());
  }
  // Tie and dot apply to one entry.
  m_st.tieMode = false;
  m_st.dotMode = false;
}

// ---- cursor and view -----------------------------------------------------------

int EditorModel::moveCursorTo(int v) {
  const int top = topCell();
  int start;
  if (v <= 0 && top == 0) {
    start = 0;
  } else if (v < 0) {
    start = top - 1;
  } else if (v >= EditorState::kVisibleCells) {
    start = top + 95;
    v = 95;
  } else {
    start = top + v - 1;
  }
  for (int cell = start; cell <= start + 2; ++cell) {
    if (m_grid.tokenNo(cell) <= 0) continue;
    m_st.cursorCell = cell;
    m_st.cursorToken = m_grid.tokenNo(cell);
    const bool inGroup = m_grid[cell].tripletNumber >= 2;
    m_st.tripletMode = inGroup;
    m_st.replaceMode = inGroup;
    setTripletPalette();
    m_st.cursorShown = cellVisible(cell);
    if (!m_st.selectionActive) showMoveHandle();
    return cell - top;
  }
  // No place near: the cursor stays, and so do the modes of the member it stands on.
  if (!m_st.selectionActive) {
    const bool inGroup = tripletNo(m_st.cursorCell) >= 2;
    m_st.tripletMode = inGroup;
    m_st.replaceMode = inGroup;
    setTripletPalette();
  }
  showMoveHandle();
  return v;
}

void EditorModel::showMoveHandle() {
  const EditCell& cell = m_grid[std::clamp(m_st.cursorCell, 0, kLast)];
  m_st.moveHandleShown = cell.hasToken() && !cell.isRest() && cell.mark != '|' &&
                         cell.tokenNumber > 0 && cellVisible(m_st.cursorCell);
  if (m_st.moveHandleShown) {
    const std::string token = tokenAt(cell.tokenNumber);
    if (token.size() == kTokenSize) m_st.moveToken = token.substr(4, 4);
  }
}

bool EditorModel::makeMoveToken(int top, char accidental) {
  // Note places are 4 pixels apart from the B of octave ">>" (13) down to the A of
  // octave "< " (101); an octave spans 28 pixels.
  if (top < 13 || top > 101 || (top - 13) % 4 != 0) return false;
  if (m_st.moveToken.size() < 4) return false;
  const int octave = (top - 13) / 28;
  const char letter = "BAGFEDC"[((top - 13) % 28) / 4];
  std::string token(octavePrefix(7 - octave));
  token += letter;
  token += accidental == '#' ? '#' : ' ';
  token += m_st.moveToken.substr(m_st.moveToken.size() - 4);
  m_st.moveToken = token;
  return true;
}

void EditorModel::setTripletPalette() {
  // Entering a group leaves only the triplet values to choose; leaving it keeps the
  // value. The palette's grey cells follow the modes (NotePalette).
  if (m_st.tripletMode) {
    m_st.dotMode = false;
    m_st.noteKind = 5;
  }
}

void EditorModel::scrollTo(int value) {
  value = std::clamp(value, 0, EditorState::kScrollMax);
  m_st.scrollValue = value;
  if (value == m_st.lastScroll) return;
  m_song.edit.topCell = std::max(0, m_song.edit.topCell + 12 * (value - m_st.lastScroll));
  m_st.lastScroll = value;
  refreshScore();
  // A selection dragged into an edge zone grows with every step the view scrolls.
  if (m_dragPoint != -1 && cursorOnToken())
    selectFromCursor(topCell() + m_dragPoint);
  else
    updateSelection();
}

int EditorModel::scrollStepsForBar(int bar) const {
  return roundHalfEven(bar * m_st.barTicks / 12.0);
}

void EditorModel::scrollToBarOf(int cell) {
  scrollTo(scrollStepsForBar(cell / m_st.barTicks));
}

// ---- selection -----------------------------------------------------------------

void EditorModel::updateSelection() {
  if (m_st.selectionOther < m_st.selectionAnchor) {
    m_st.selectionDirection = 1;
    selectBackward();
  } else if (m_st.selectionOther > m_st.selectionAnchor) {
    m_st.selectionDirection = 2;
    selectForward();
  } else {
    m_st.selectionDirection = 0;
  }
}

void EditorModel::clearSelection() {
  m_st.selectionAnchor = -1;
  m_st.selectionOther = -1;
  m_st.cutCopyDeleteEnabled = false;
  m_st.selectionActive = false;
  m_st.highlightShown = false;
  // Without a selection an entry inserts again (a triplet member or a moved note still
  // replaces its token).
  if (!m_st.tripletMode && !m_st.moving) m_st.replaceMode = false;
}

void EditorModel::showHighlight(int from, int to) {
  m_st.highlightShown = true;
  m_st.highlightStart = from;
  m_st.highlightEnd = to;
}

void EditorModel::enableSelectionCommands() {
  m_st.cutCopyDeleteEnabled = true;
  m_st.replaceMode = true;
}

void EditorModel::selectForward() {
  m_st.highlightShown = false;
  if (!m_st.selectionActive) {
    clearSelection();
    return;
  }
  const int top = topCell();
  int a = m_st.selectionAnchor;
  const int e = std::min(m_st.selectionOther, kLast);
  bool clipped = false;
  if (a < top) {
    if (e < top) return;  // all of it is scrolled away; it stays selected
    a = top;
    clipped = true;
  }
  int c = -1;
  bool firstToken = true;
  for (int i = std::max(a, 0); i <= e; ++i) {
    const EditCell& cell = m_grid[i];
    if (!cell.hasToken()) continue;
    if (firstToken) {
      firstToken = false;
      if (cell.tripletNumber > 1) {  // it would begin inside a triplet group
        clearSelection();
        return;
      }
      if (!clipped) a = i;
    }
    if ((cell.tripletNumber == 0 || cell.tripletNumber == 3) && cell.mark != '|')
      c = i;
    else if (cell.tripletNumber == 1 && i == a)
      c = a;
  }
  if (c < 0) {
    // Nothing whole is covered (inside a split note): no selection, so that a later
    // entry or Delete does not act on an earlier range that is no longer shown.
    clearSelection();
    return;
  }
  m_st.tripletMode = tripletNo(c) == 1 && tripletNo(a) == 1;
  setTripletPalette();
  m_st.selectionFirst = clipped ? m_st.selectionAnchor : a;
  m_st.selectionLast = c;
  showHighlight(a, c);
  enableSelectionCommands();
}

void EditorModel::selectBackward() {
  m_st.highlightShown = false;
  if (!m_st.selectionActive) {
    clearSelection();
    return;
  }
  const int anchor = m_st.selectionAnchor;
  if (!EditGrid::contains(anchor)) {
    clearSelection();
    return;
  }
  const EditCell& a = m_grid[anchor];
  if (a.tripletNumber >= 2 || (a.tripletNumber != 1 && a.mark == '|')) {
    clearSelection();
    return;
  }
  const int top = topCell();
  const int from = std::max(m_st.selectionOther, 0);
  int start = from;
  bool clipped = false;
  if (start < top) {
    if (anchor < top) return;
    start = top;
    clipped = true;
  }
  int highlight = anchor;
  if (a.tripletNumber == 1) {
    highlight = anchor;  // the walk covers the first member alone
  } else if (clipped) {
    highlight = top;
  } else {
    for (int i = start; i <= anchor; ++i) {
      const EditCell& cell = m_grid[i];
      if (cell.hasToken() && cell.tokenNumber > 0 && cell.tripletNumber < 2) {
        highlight = i;
        break;
      }
    }
  }
  // The range replaced or copied is the one highlighted: from a first member only that
  // member, even when the drag went further back.
  int first = anchor;
  if (a.tripletNumber != 1) {
    for (int i = from; i <= anchor; ++i) {
      if (m_grid.tokenNo(i) > 0 && m_grid[i].tripletNumber <= 1) {
        first = i;
        break;
      }
    }
  }
  m_st.selectionFirst = first;
  m_st.selectionLast = anchor;
  m_st.tripletMode = tripletNo(highlight) == 1 && a.tripletNumber == 1;
  setTripletPalette();
  showHighlight(highlight, anchor);
  enableSelectionCommands();
}

void EditorModel::selectFromCursor(int otherCell) {
  if (!cursorOnToken()) return;
  m_st.selectionAnchor = m_st.cursorCell;
  m_st.selectionOther = otherCell;
  if (m_st.selectionAnchor == m_st.selectionOther) return;
  m_st.selectionActive = true;
  m_st.moveHandleShown = false;
  updateSelection();
}

int EditorModel::nextTokenStart(int cell) const {
  for (int c = cell + 1; c <= kLast; ++c)
    if (m_grid[c].hasToken()) return c;
  return -1;
}

void EditorModel::selectNoteAtCursor() {
  // A split note is selected to its last piece, a triplet group from its first member
  // to the last member it has, whichever member the cursor is on.
  if (EditGrid::contains(m_st.cursorCell) && m_grid[m_st.cursorCell].hasToken() && tripletNo(m_st.cursorCell) >= 2) {
    int first = m_st.cursorCell;
    for (int c = first - 1; c >= 0 && tripletNo(first) >= 2; --c)
      if (m_grid[c].hasToken()) {
        if (tripletNo(c) != tripletNo(first) - 1) return;  // a group cut short: no whole group
        first = c;
      }
    if (tripletNo(first) != 1) return;
    if (!cellVisible(first)) scrollToBarOf(first);
    m_st.selectionActive = false;
    moveCursorTo(first - topCell());
    if (m_st.cursorCell != first) return;
  }
  int other = m_st.cursorCell + 1;
  const EditCell& at = m_grid[std::clamp(m_st.cursorCell, 0, kLast)];
  if (at.hasToken() && at.tripletNumber == 1) {
    for (int c = m_st.cursorCell, member = 1; member < 3; ++member) {
      c = nextTokenStart(c);
      if (c < 0 || tripletNo(c) != member + 1) break;
      other = c;
    }
  } else if (at.hasToken() && at.mark == '|') {
    for (int c = m_st.cursorCell; c >= 0 && m_grid[c].mark == '|';) {
      c = nextTokenStart(c);
      if (c < 0) break;
      other = c;
    }
  }
  selectFromCursor(other);
}

void EditorModel::setDragPoint(int visibleCell) { m_dragPoint = visibleCell; }

// ---- clipboard and Edit menu ---------------------------------------------------

void EditorModel::copySelection() {
  const int first = std::abs(m_grid.tokenNo(m_st.selectionFirst));
  const int last = std::abs(m_grid.tokenNo(m_st.selectionLast));
  m_st.replaceEnd = last + 1;
  const std::string& text = noteText();
  const size_t from = tokenOffset(first, text.size());
  const size_t to = std::max(from, tokenOffset(last + 1, text.size()));
  m_st.clipboardTokens = text.substr(from, to - from);
  m_clipboard.setText(clipText(m_st.clipboardTokens));
  m_st.pasteEnabled = true;
}

void EditorModel::readClipboard() {
  const auto tokens = clipTokens(m_clipboard.text());
  if (!tokens) {
    m_st.clipboardTokens.clear();
    return;
  }
  m_st.clipboardTokens = *tokens;
  if (!m_st.clipboardTokens.empty()) m_st.pasteEnabled = true;
}

void EditorModel::editUndo() { undo(); }
void EditorModel::editRedo() { redo(); }

void EditorModel::editCopy() {
  if (m_st.tripletMode || !m_st.cutCopyDeleteEnabled || !m_st.selectionActive) return;
  copySelection();
}

void EditorModel::editCut() {
  if (m_st.tripletMode || !m_st.cutCopyDeleteEnabled || !m_st.selectionActive) return;
  copySelection();
  editDelete();
}

void EditorModel::editPaste() {
  if (m_st.tripletMode) return;
  readClipboard();
  if (m_st.clipboardTokens.empty()) return;
  const int start = m_st.selectionActive ? m_st.selectionFirst : m_st.cursorCell;
  const long long pasted = textTicks(m_st.clipboardTokens);
  putToken(kPasteEntry, 0);
  refreshScore();
  updateSelection();
  if (m_refused) return;
  // The cursor goes after what was pasted, so that a second paste follows the first.
  int cell = static_cast<int>(std::min<long long>(start + pasted, kLast));
  while (cell < kLast && m_grid.tokenNo(cell) <= 0) ++cell;
  if (m_grid.tokenNo(cell) <= 0) return;
  if (!cellVisible(cell)) scrollToBarOf(cell);
  moveCursorTo(cell - topCell());
}

void EditorModel::editDelete() {
  if (m_st.tripletMode || !m_st.cutCopyDeleteEnabled || !m_st.selectionActive) return;
  putToken(kDeleteEntry, 0);
  refreshScore();
  if (m_st.selectionDirection == 2 && m_st.cursorCell < topCell()) scrollToBarOf(m_st.cursorCell);
  updateSelection();
  m_st.deleting = false;
}

// ---- head and tail -------------------------------------------------------------

void EditorModel::goHead(bool shift) {
  scrollTo(0);
  if (shift) {
    if (cursorOnToken()) selectFromCursor(m_st.cursorCell == 0 ? -1 : 0);
    return;
  }
  m_st.cutCopyDeleteEnabled = false;
  m_st.selectionActive = false;
  updateSelection();
  m_st.selectionAnchor = m_st.selectionOther = -1;
  moveCursorTo(0);
}

void EditorModel::goTail(bool shift) {
  if (m_st.endCell == 0) {
    goHead(shift);
    return;
  }
  int bar = m_st.endCell / m_st.barTicks;
  if (m_st.endCell % m_st.barTicks == 0) --bar;
  scrollTo(scrollStepsForBar(std::max(bar, 0)));
  if (shift) {
    if (cursorOnToken()) selectFromCursor(m_st.endCell);
    return;
  }
  if (m_st.nextCell != 0) m_st.cutCopyDeleteEnabled = false;
  m_st.selectionActive = false;
  updateSelection();
  m_st.selectionAnchor = m_st.selectionOther = -1;
  moveCursorTo(m_st.endCell - topCell());
}

// ---- other changes -------------------------------------------------------------

void EditorModel::moveNote(int handleTop, bool sharp) {
  if (!m_st.moveHandleShown || !cursorOnToken()) return;
  if (!makeMoveToken(handleTop, sharp ? '#' : ' ')) return;
  putMovedNote();
}

// The moveToken replaces the note at the cursor, as the drag handle's steps do.
void EditorModel::putMovedNote() {
  m_st.replaceMode = true;
  m_st.moving = true;
  putToken(kMovedNote, 0);
  refreshScore();
  updateSelection();
  m_st.moving = false;
}

std::string EditorModel::noteAtCursor() const {
  if (!cursorOnToken() || m_grid[m_st.cursorCell].isRest()) return {};
  std::string tokens;
  for (int n = m_st.cursorToken;; ++n) {
    const std::string token = tokenAt(n);
    if (token.size() != kTokenSize || token[2] == 'R' || token[3] == '!') break;
    tokens += token;
    if (token[7] != '|') break;
  }
  return tokens;
}

bool EditorModel::replaceNoteAtCursor(const std::string& tokens) {
  const std::string note = noteAtCursor();
  if (note.empty() || tokens.size() != note.size()) return false;
  if (tokens == note) return true;
  // The pieces of a split note lead the cursor on as an entry would; it comes back.
  const int cell = m_st.cursorCell;
  m_st.moveToken = tokens;
  putMovedNote();
  if (m_refused) return false;
  if (!cellVisible(cell)) scrollToBarOf(cell);
  m_st.selectionActive = false;
  moveCursorTo(cell - topCell());
  updateSelection();
  return true;
}

void EditorModel::selectRange(int anchorCell, int otherCell) {
  m_st.selectionAnchor = anchorCell;
  m_st.selectionOther = otherCell;
  m_st.selectionActive = anchorCell != otherCell;
  m_st.moveHandleShown = false;
  updateSelection();
  if (!m_st.selectionActive) showMoveHandle();
}

void EditorModel::applyRhythmChange(bool fromPicture) {
  // A rhythm whose bar layout no longer fits the grid (filler rests before triplet
  // groups) is refused like an edit: Err5, and the rhythm and melody stay as they were.
  m_beforeEdit = snapshot();
  m_recordEdit = false;
  m_refused = false;
  m_ticksBefore = textTicks(noteText());
  m_rhythmBefore = m_builtRhythm;
  m_st.rebuild = true;
  if (fromPicture) m_st.cursorCell = 0;
  m_rhythmChanging = true;
  refreshScore();
  m_rhythmChanging = false;
  m_rhythmBefore.reset();
  m_beforeEdit.reset();
  if (m_refused) return;
  if (fromPicture) {
    scrollTo(0);
    setSongRhythm(m_song.song, m_song.edit.editRhythm);
    relayoutSong(m_song);
  }
}

void EditorModel::followRhythm() {
  const Rhythm r = m_song.edit.editRhythm;
  if (r.denominator <= 0 || m_st.barTicks == r.numerator * 48 / r.denominator) return;
  m_st.rebuild = true;
  refreshScore();
  updateSelection();
}

void EditorModel::reflect() {
  applyEditedPart(m_song);
  m_st.dirty = false;
}

}  // namespace nt
