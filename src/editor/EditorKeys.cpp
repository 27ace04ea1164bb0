#include "editor/EditorKeys.h"

#include <algorithm>
#include <string_view>

#include "song/NoteTokens.h"

namespace nt {

namespace {

// The lower row Z S X D C V G B H N J M, the upper row Q 2 W 3 E R 5 T 6 Y 7 U I, which
// ends on the next C: the places of a piano's white and black keys.
constexpr EditorKeys::RowKey kPianoKeys[] = {
    {52, 'Z', 'Z', 0, 0},  {39, 'S', 'S', 0, 1},  {53, 'X', 'X', 0, 2},  {40, 'D', 'D', 0, 3},
    {54, 'C', 'C', 0, 4},  {55, 'V', 'V', 0, 5},  {42, 'G', 'G', 0, 6},  {56, 'B', 'B', 0, 7},
    {43, 'H', 'H', 0, 8},  {57, 'N', 'N', 0, 9},  {44, 'J', 'J', 0, 10}, {58, 'M', 'M', 0, 11},
    {24, 'Q', 'Q', 1, 0},  {11, '2', '@', 1, 1},  {25, 'W', 'W', 1, 2},  {12, '3', '#', 1, 3},
    {26, 'E', 'E', 1, 4},  {27, 'R', 'R', 1, 5},  {14, '5', '%', 1, 6},  {28, 'T', 'T', 1, 7},
    {15, '6', '^', 1, 8},  {29, 'Y', 'Y', 1, 9},  {16, '7', '&', 1, 10}, {30, 'U', 'U', 1, 11},
    {31, 'I', 'I', 1, 12},
};

}  // namespace

std::span<const EditorKeys::RowKey> EditorKeys::pianoKeys() { return kPianoKeys; }

const EditorKeys::RowKey* EditorKeys::pianoKeyAt(int scanCode) {
  for (const RowKey& k : kPianoKeys)
    if (k.scanCode == scanCode) return &k;
  return nullptr;
}

const EditorKeys::RowKey* EditorKeys::pianoKeyOf(int key) {
  for (const RowKey& k : kPianoKeys)
    if (key == k.usKey || key == k.usShifted) return &k;
  return nullptr;
}

std::string EditorKeys::headOfPitch(int pitch) { return noteHead(pitch); }

bool EditorKeys::keyOfPitch(int pitch, int& kind, int& number) {
  for (const auto& [piano, model] : {std::pair{PianoKey::White, kWhiteKey}, std::pair{PianoKey::Black, kBlackKey}})
    for (int k = 0; pianoKeyPitch(piano, k) >= 0; ++k)
      if (pianoKeyPitch(piano, k) == pitch) {
        kind = model;
        number = k;
        return true;
      }
  return false;
}

std::optional<int> EditorKeys::rowPitchOf(int key) const {
  // The piano keys are named by the upper-case letters and the digits of a US layout.
  const RowKey* k = key >= 0 && key <= 127 ? pianoKeyOf(key) : nullptr;
  if (k == nullptr || k->usKey != key) return std::nullopt;
  return (m_octave + k->row) * 12 + k->semitone + kPitchOfLowC;
}

int EditorKeys::pitchOf(int key) const {
  const std::optional<int> pitch = rowPitchOf(key);
  return pitch && *pitch >= 0 && *pitch <= kHighestPitch ? *pitch : -1;
}

bool EditorKeys::press(int key, bool shift) {
  if (const int pitch = pitchOf(key); pitch >= 0) {
    playPianoKey(pitch);
    return true;
  }
  if (rowPitchOf(key)) return true;  // a piano key beyond the phone's range
  switch (key) {
    case kPageDown:
      if (m_octave > kLowestOctave) --m_octave;
      return true;
    case kPageUp:
      if (m_octave < kHighestOctave) ++m_octave;
      return true;
    case kF1: case kF2: case kF3: case kF4: case kF5: case kF6:
      chooseValue(key - kF1);
      return true;
    case kDot:
      m_palette.press(NotePalette::kCellSize + 1, NotePalette::kSwitchRow * NotePalette::kCellSize + 1);
      return true;
    case kTie:
      m_palette.press(1, NotePalette::kSwitchRow * NotePalette::kCellSize + 1);
      return true;
    case kRest:
      enterRest();
      return true;
    case kLeft:
    case kRight:
      moveCursor(key == kRight, shift);
      return true;
    case kHome:
    case kEnd:
      m_pivot = -1;
      if (key == kHome) m_model.goHead(shift);
      else m_model.goTail(shift);
      return true;
    case kUp:
    case kDown:
      moveNote(key == kUp ? 1 : -1);
      return true;
    case kBackspace:
      deleteBefore();
      return true;
    case kDelete:
      deleteAtCursor();
      return true;
    default:
      return false;
  }
}

// Every note entered from the computer keyboard passes here, as from the on-screen keys.
void EditorKeys::playPianoKey(int pitch) {
  int kind = 0, number = 0;
  if (!keyOfPitch(pitch, kind, number)) return;
  m_pivot = -1;
  m_model.keyboardNote(kind, number);
}

void EditorKeys::chooseValue(int row) {
  // The note column of the palette, so its refusals hold (no sixteenth after a dot ...).
  m_palette.press(1, row * NotePalette::kCellSize + 1);
  m_palette.release();
}

void EditorKeys::enterRest() {
  // A rest of the value chosen, as its cell in the palette's rest column enters it.
  const int kind = m_model.state().noteKind;
  const int code = kind >= 10 ? kind / 10 : kind;
  if (code < 1 || code > 6) return;
  m_pivot = -1;
  m_palette.press(NotePalette::kCellSize + 1, (code - 1) * NotePalette::kCellSize + 1);
  m_palette.release();
}

int EditorKeys::placeBefore(int cell, bool wholeGroups) const {
  const EditGrid& g = m_model.grid();
  const int end = m_model.state().endCell;
  if (end > 0 && cell > end) return end;
  for (int c = std::min(cell, EditGrid::kCellCount) - 1; c >= 0; --c) {
    const EditCell& e = g[c];
    if (e.hasToken() && e.tokenNumber > 0 && !(wholeGroups && e.tripletNumber >= 2)) return c;
  }
  return -1;
}

int EditorKeys::placeAfter(int cell, bool wholeGroups) const {
  const EditGrid& g = m_model.grid();
  const int end = m_model.state().endCell;
  if (end == 0 || cell >= end) return -1;  // the slot after the melody is the last place
  for (int c = cell + 1; c < end; ++c) {
    const EditCell& e = g[c];
    if (e.hasToken() && e.tokenNumber > 0 && !(wholeGroups && e.tripletNumber >= 2)) return c;
  }
  return end;
}

void EditorKeys::cursorOnto(int cell) {
  if (!m_model.cellVisible(cell)) m_model.scrollToBarOf(cell);
  if (!m_model.cellVisible(cell)) m_model.scrollTo((cell - EditorState::kVisibleCells / 2) / 12);
  m_model.moveCursorTo(cell - m_model.topCell());
}

void EditorKeys::moveCursor(bool forward, bool shift) {
  EditorState& st = m_model.state();
  if (!shift) {
    m_pivot = -1;
    const int to = forward ? placeAfter(st.cursorCell, false) : placeBefore(st.cursorCell, false);
    if (to < 0) return;
    st.selectionActive = false;
    cursorOnto(to);
    m_model.updateSelection();
    return;
  }
  // With Shift the cursor is the moving end of a selection that runs from the pivot;
  // it moves by whole triplet groups so that the selection stays whole.
  if (!st.selectionActive || m_pivot < 0) m_pivot = st.cursorCell;
  const int to = forward ? placeAfter(st.cursorCell, true) : placeBefore(st.cursorCell, true);
  if (to < 0) return;
  cursorOnto(to);
  if (to == m_pivot) {
    st.selectionActive = false;
    m_model.updateSelection();
    m_model.moveCursorTo(to - m_model.topCell());
    return;
  }
  m_model.selectRange(std::min(to, m_pivot), std::max(to, m_pivot) - 1);
}

void EditorKeys::moveNote(int semitones) {
  // The whole note moves: a note split at bar lines with all its pieces.
  std::string tokens = m_model.noteAtCursor();
  if (tokens.empty()) return;
  for (size_t at = 0; at < tokens.size(); at += kTokenSize) {
    const PitchIndex pitch = pitchIndexOf(std::string_view(tokens).substr(at, kTokenSize), 0);
    if (pitch.outside) return;
    const std::string head = headOfPitch(pitch.index + semitones);
    if (head.empty()) return;  // the ends of the phone's range hold, as the handle does
    tokens.replace(at, head.size(), head);
  }
  m_pivot = -1;
  m_model.replaceNoteAtCursor(tokens);
}

void EditorKeys::deleteBefore() {
  const EditorState& st = m_model.state();
  if (st.tripletMode) return;  // inside a group only its members can be replaced
  m_pivot = -1;
  int from = placeBefore(st.cursorCell, true);
  // A filler rest is the layout's, not the user's: the note before it goes.
  while (from >= 0 && m_model.grid()[from].sharp == '!') from = placeBefore(from, true);
  if (from < 0) return;
  m_model.selectRange(from, st.cursorCell - 1);
  if (m_model.state().selectionActive) m_model.editDelete();
}

void EditorKeys::deleteAtCursor() {
  if (m_model.state().tripletMode) return;  // inside a group only its members can be replaced
  m_pivot = -1;
  if (!m_model.state().selectionActive) m_model.selectNoteAtCursor();
  if (m_model.state().selectionActive) m_model.editDelete();
}

}  // namespace nt
