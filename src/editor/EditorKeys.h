#pragma once

#include <optional>
#include <span>
#include <string>

#include "editor/EditorModel.h"
#include "editor/NotePalette.h"

namespace nt {

// The computer keyboard as an instrument in the editor: two piano rows as trackers have
// them, keys for the palette's values and switches, and keys that move the cursor, the
// selection and the note at the cursor. Keys are given as the upper-case character
// (letters, digits, '.', '=', ' ') or one of the named keys below, so the rules are
// the same for the window and for tests. The piano keys go by their place on the
// keyboard, whatever the layout types there: the window finds them by the key's code
// (pianoKeyAt) and names them by the character of that place on a US keyboard.
class EditorKeys {
 public:
  enum Named {
    kLeft = 0x100, kRight, kUp, kDown, kHome, kEnd, kPageUp, kPageDown, kBackspace, kDelete,
    kF1, kF2, kF3, kF4, kF5, kF6,
  };
  static constexpr char kDot = '.';
  static constexpr char kTie = '=';
  static constexpr char kRest = ' ';
  static constexpr int kLowestOctave = 0;   // the lower row on octave "< " (A, A#, B)
  static constexpr int kHighestOctave = 2;  // the lower row on "> ", the upper on ">>"

  // One key of the two piano rows, by its place on the keyboard.
  struct RowKey {
    int scanCode;   // the key's code on Linux, evdev's plus 8 (QKeyEvent::nativeScanCode)
    char usKey;     // the character of that place on a US layout: the key's name here
    char usShifted; // the same with Shift (digits give their symbols)
    int row;        // 0 the lower row, 1 the upper one
    int semitone;   // above the row's C
  };
  // The 25 piano keys, the lower row's C first, in the order of their pitches.
  static std::span<const RowKey> pianoKeys();
  // The piano key at a key code; null for any other key.
  static const RowKey* pianoKeyAt(int scanCode);
  // The piano key of a character as a US layout types it (Shift or not); null for others.
  static const RowKey* pianoKeyOf(int key);

  EditorKeys(EditorModel& model, NotePalette& palette) : m_model(model), m_palette(palette) {}

  // One key press; false when the key means nothing here (the window passes it on).
  bool press(int key, bool shift);

  // The octave of the lower row: 0 "< ", 1 "  ", 2 "> "; the upper row is one above.
  int octave() const { return m_octave; }

  // The pitch index (0..38) a piano key plays now, or -1 (not a piano key, or a
  // pitch the phone does not have at this octave).
  int pitchOf(int key) const;
  // The pitch index a piano key stands for at the rows' octave, also below 0 or above
  // 38 (a pitch the phone does not have); nothing for other keys.
  std::optional<int> rowPitchOf(int key) const;
  // The lowest and highest pitch index of the two rows at their octave (-9 is the C
  // below the phone's lowest A).
  int rowsLowest() const { return m_octave * 12 + kPitchOfLowC; }
  int rowsHighest() const { return rowsLowest() + 24; }

  // The on-screen key of a pitch index: kind 1 white or 2 black and its number.
  static bool keyOfPitch(int pitch, int& kind, int& number);
  // The head (octave prefix, letter, accidental) of a pitch index.
  static std::string headOfPitch(int pitch);

 private:
  void playPianoKey(int pitch);
  void chooseValue(int row);
  void enterRest();
  void moveCursor(bool forward, bool shift);
  void moveNote(int semitones);
  void deleteBefore();
  void deleteAtCursor();
  int placeBefore(int cell, bool wholeGroups) const;
  int placeAfter(int cell, bool wholeGroups) const;
  void cursorOnto(int cell);

  static constexpr int kPitchOfLowC = -9;  // index 0 is the A of octave "< ", nine above its C

  EditorModel& m_model;
  NotePalette& m_palette;
  int m_octave = 1;
  int m_pivot = -1;  // where a selection made with Shift and the arrows began
};

}  // namespace nt
