/*
 * Converts a token between its 8-character text, its fields, its length in ticks and its pitch
 * index. Reading and writing go through paired lookups for octave prefix and duration. Pitches are
 * semitones counted from the A of octave 4: fields are turned into one, then clamped, while note
 * heads and piano keys use the same offset from C.
 */
#include "song/NoteToken.h"

#include <algorithm>

namespace nt {

namespace {

constexpr const char* kPrefixes[] = {"< ", "  ", "> ", ">>"};  // octaves 4..7
constexpr int kLowestOctave = 4;
// Pitch index 0 is the A of octave 4, nine semitones above its C.
constexpr int kPitchOfLowC = -9;

char blankIfMissing(std::string_view t, size_t i) { return i < t.size() ? t[i] : ' '; }
char fieldOrBlank(char c) { return (c == '\0' || c == ' ') ? ' ' : c; }

// The field is right-aligned, so a single digit needs its leading blank: "8 " gives 0. The cases
// must match those of fieldOfDuration.
int durationOfField(std::string_view field) {
  if (field == " 1") return 1;
  if (field == " 2") return 2;
  if (field == " 4") return 4;
  if (field == " 8") return 8;
  if (field == "12") return 12;
  if (field == "16") return 16;
  return 0;
}

const char* fieldOfDuration(int duration) {
  switch (duration) {
    case 1: return " 1";
    case 2: return " 2";
    case 4: return " 4";
    case 8: return " 8";
    case 12: return "12";
    case 16: return "16";
    default: return nullptr;
  }
}

int semitoneOf(char letter) {
  switch (letter) {
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return 0;
  }
}

}  // namespace

std::string_view octavePrefix(int octave) {
  if (octave < kLowestOctave || octave > kLowestOctave + 3) return "  ";
  return kPrefixes[octave - kLowestOctave];
}

int octaveOfPrefix(std::string_view prefix) {
  for (int i = 0; i < 4; ++i)
    if (prefix == kPrefixes[i]) return kLowestOctave + i;
  return 5;
}

bool isOctavePrefix(std::string_view prefix) {
  return std::find(std::begin(kPrefixes), std::end(kPrefixes), prefix) != std::end(kPrefixes);
}

NoteToken NoteToken::parse(std::string_view t) {
  NoteToken token;
  token.octaveNumber = static_cast<std::int8_t>(octaveOfPrefix(t.substr(0, std::min<size_t>(t.size(), 2))));
  token.note = blankIfMissing(t, 2);
  token.sharp = blankIfMissing(t, 3);
  // The length is checked first because substr(4, 2) throws on a piece shorter than 4 characters.
  token.duration = static_cast<std::int8_t>(t.size() < 6 ? 0 : durationOfField(t.substr(4, 2)));
  token.dot = blankIfMissing(t, 6);
  token.mark = blankIfMissing(t, 7);
  return token;
}

std::string NoteToken::text() const {
  const char* field = fieldOfDuration(duration);
  if (field == nullptr) return {};
  std::string out(octavePrefix(octaveNumber));
  out += fieldOrBlank(note);
  out += fieldOrBlank(sharp);
  out += field;
  out += fieldOrBlank(dot);
  out += fieldOrBlank(mark);
  return out;
}

int NoteToken::ticks() const {
  // This also keeps a zero duration out of the division below.
  if (fieldOfDuration(duration) == nullptr) return 0;
  const int ticks = kTicksPerWhole / duration;
  // A dotted sixteenth is 3 * 3 / 2 = 4.5 ticks, rounded to the even 4.
  return dot == '.' ? static_cast<int>(roundHalfEven(3 * ticks, 2)) : ticks;
}

int NoteToken::unclampedPitch(int shift) const {
  const int octave = octaveNumber >= kLowestOctave && octaveNumber <= kLowestOctave + 3 ? octaveNumber : 5;
  // C sharp of octave 6 gives 2 * 12 - 9 + 0 + 1 = 16 before the shift.
  return (octave - kLowestOctave) * 12 + kPitchOfLowC + semitoneOf(note) + (sharp == '#' ? 1 : 0) + shift;
}

PitchIndex NoteToken::pitchIndex(int shift) const {
  const int pitch = unclampedPitch(shift);
  const int index = std::clamp(pitch, kLowestPitch, kHighestPitch);
  return {index, index != pitch};
}

std::string noteHead(int pitch) {
  static const char* const kSemitoneHead[] = {"C ", "C#", "D ", "D#", "E ", "F ",
                                              "F#", "G ", "G#", "A ", "A#", "B "};
  if (pitch < kLowestPitch || pitch > kHighestPitch) return {};
  // The range check holds fromC to 9..47, so the prefix index stays within 0..3. Pitch 16 gives
  // 25: "> " and "C#".
  const int fromC = pitch - kPitchOfLowC;
  return std::string(kPrefixes[fromC / 12]) + kSemitoneHead[fromC % 12];
}

int pianoKeyPitch(PianoKey kind, int key) {
  // Counted from the C of octave 4: the white keys C D E F G A B, the black ones
  // C# D# F# G# A#.
  static constexpr int kWhite[] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int kBlack[] = {1, 3, 6, 8, 10};
  if (kind == PianoKey::White) {
    if (key < 0 || key > 22) return -1;
    // Five white keys (C to G) precede the first A. Key 22 gives n = 27, so 36 + 11 - 9 = 38.
    const int n = key + 5;
    return n / 7 * 12 + kWhite[n % 7] + kPitchOfLowC;
  }
  if (key < 0 || key > 15) return -1;
  // Four black keys precede the first A sharp: key 0 gives 10 - 9 = 1.
  const int n = key + 4;
  return n / 5 * 12 + kBlack[n % 5] + kPitchOfLowC;
}

}  // namespace nt
