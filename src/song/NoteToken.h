#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "song/SongLimits.h"

namespace nt {

// A pitch index with the shift applied: clamped into 0..38, and whether it lay outside.
struct PitchIndex {
  int index = 0;
  bool outside = false;
};

// One 8-character unit of a note string: octave prefix (2), letter, accidental,
// duration (2), dot, mark. "> C# 8.=" is the C sharp of octave 6, a dotted eighth tied
// to the next token. This is the one reading and writing of a token.
struct NoteToken {
  std::int8_t octaveNumber = 0;  // 4..7 for "< ", "  ", "> ", ">>"
  char note = ' ';           // C D E F G A B, or R
  char sharp = ' ';          // ' ', '#', or '!' (filler rest / absorbed tie piece)
  std::int8_t duration = 0;  // 1, 2, 4, 8, 12, 16; 0 in an empty cell
  char dot = ' ';            // '.' or ' '
  char mark = ' ';           // '=', '|' or ' '

  // The fields of a token: an unknown octave prefix reads as octave 5, a duration field
  // that is not one of the six as 0; characters missing at the end read as blanks.
  static NoteToken parse(std::string_view token);
  // The token's 8 characters (a missing field as a blank); empty when the duration is
  // not one of the six.
  std::string text() const;

  bool empty() const { return duration == 0; }
  bool isRest() const { return note == 'R'; }
  // Length in ticks: 48 / duration, dotted x1.5 rounded halves to even; 0 for a
  // duration that is not one of the six.
  int ticks() const;
  // The pitch index of the note with a shift (letters other than C..B count as C), and
  // the same before it is held to the phone's range.
  PitchIndex pitchIndex(int shift) const;
  int unclampedPitch(int shift) const;

  bool operator==(const NoteToken&) const = default;
};

// The prefix of an octave (4..7; "  " for any other) and the octave of a prefix (5 for
// one that is not "< ", "  ", "> " or ">>").
std::string_view octavePrefix(int octave);
int octaveOfPrefix(std::string_view prefix);
bool isOctavePrefix(std::string_view prefix);

// The head of a token (prefix, letter, accidental) that sounds a pitch index 0..38:
// "< A ", "< A#", ...; empty outside the range.
std::string noteHead(int pitch);

// The piano of the editor and the note picker: 23 white keys from the A of octave 4 to
// the B of octave 7, 16 black keys from its A sharp. The pitch index of a key; -1 for a
// key number outside the keyboard.
enum class PianoKey { White, Black };
int pianoKeyPitch(PianoKey kind, int key);

}  // namespace nt
