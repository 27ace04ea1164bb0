#include "editor/EditorKeys.h"

#include <algorithm>
#include <string_view>

#include "song/NoteTokens.h"

namespace nt {

namespace {

// Semitones above C of the lower row (Z S X D C V G B H N J M) and the upper row
// (Q 2 W 3 E R 5 T 6 Y 7 U I, which ends on the next C).
int semitoneOf(int key, int& row) {
  static constexpr std::string_view kLower = "ZSXDCVGBHNJM";
  static constexpr std::string_view kUpper = "Q2W3ER5T6Y7UI";
  if (key < 0 || key > 127) return -1;
  const char ch = static_cast<char>(key);
  if (const size_t i = kLower.find(ch); i != std::string_view::npos) {
    row = 0;
    return static_cast<int>(i);
  }
  if (const size_t i = kUpper.find(ch); i != std::string_view::npos) {
    row = 1;
    return static_cast<int>(i);
  }
  return -1;
}

// Pitch index 0 is the A of octave "< ", nine semitones above its (missing) C.
constexpr int kPitchOfLowC = -9;

}  // namespace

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

int EditorKeys::pitchOf(int key) const {
  int row = 0;
  const int semitone = semitoneOf(key, row);
  if (semitone < 0) return -1;
  const int pitch = (m_octave + row) * 12 + semitone + kPitchOfLowC;
  return pitch >= 0 && pitch <= kHighestPitch ? pitch : -1;
}

bool EditorKeys::press(int key, bool shift) {
  if (const int pitch = pitchOf(key); pitch >= 0) {
    playPianoKey(pitch);
    return true;
  }
  int row = 0;
  if (semitoneOf(key, row) >= 0) return true;  // a piano key beyond the phone's range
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
  const int kind = m_model.state().NoteKind;
  const int code = kind >= 10 ? kind / 10 : kind;
  if (code < 1 || code > 6) return;
  m_pivot = -1;
  m_palette.press(NotePalette::kCellSize + 1, (code - 1) * NotePalette::kCellSize + 1);
  m_palette.release();
}

int EditorKeys::placeBefore(int cell, bool wholeGroups) const {
  const EditGrid& g = m_model.grid();
  const int end = m_model.state().EndCell;
  if (end > 0 && cell > end) return end;
  for (int c = std::min(cell, EditGrid::kCellCount) - 1; c >= 0; --c) {
    const EditCell& e = g[c];
    if (e.hasToken() && e.TokenNo > 0 && !(wholeGroups && e.TripletNo >= 2)) return c;
  }
  return -1;
}

int EditorKeys::placeAfter(int cell, bool wholeGroups) const {
  const EditGrid& g = m_model.grid();
  const int end = m_model.state().EndCell;
  if (end == 0 || cell >= end) return -1;  // the slot after the melody is the last place
  for (int c = cell + 1; c < end; ++c) {
    const EditCell& e = g[c];
    if (e.hasToken() && e.TokenNo > 0 && !(wholeGroups && e.TripletNo >= 2)) return c;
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
    const int to = forward ? placeAfter(st.CursorCell, false) : placeBefore(st.CursorCell, false);
    if (to < 0) return;
    st.SelActive = false;
    cursorOnto(to);
    m_model.updateSelection();
    return;
  }
  // With Shift the cursor is the moving end of a selection that runs from the pivot;
  // it moves by whole triplet groups so that the selection stays whole.
  if (!st.SelActive || m_pivot < 0) m_pivot = st.CursorCell;
  const int to = forward ? placeAfter(st.CursorCell, true) : placeBefore(st.CursorCell, true);
  if (to < 0) return;
  cursorOnto(to);
  if (to == m_pivot) {
    st.SelActive = false;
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
  if (st.TripletMode) return;  // inside a group only its members can be replaced
  m_pivot = -1;
  int from = placeBefore(st.CursorCell, true);
  // A filler rest is the layout's, not the user's: the note before it goes.
  while (from >= 0 && m_model.grid()[from].Sharp == '!') from = placeBefore(from, true);
  if (from < 0) return;
  m_model.selectRange(from, st.CursorCell - 1);
  if (m_model.state().SelActive) m_model.editDelete();
}

void EditorKeys::deleteAtCursor() {
  if (m_model.state().TripletMode) return;  // inside a group only its members can be replaced
  m_pivot = -1;
  if (!m_model.state().SelActive) m_model.selectNoteAtCursor();
  if (m_model.state().SelActive) m_model.editDelete();
}

}  // namespace nt
