#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nt {

// Nine entries, one per line of a chord; a used entry begins with the four characters
// of a pitch (octave prefix, letter, accidental), an unused one is empty.
using NoteCandidates = std::array<std::string, 9>;

// A box of the picker's staff: a white key 0..22 (A of octave 4 up to B of octave 7)
// or a black key 0..15 (A sharp of octave 4 up to A sharp of octave 7).
struct PickerKey {
  bool black = false;
  int index = 0;
  bool operator==(const PickerKey&) const = default;
};

// The box of an entry's pitch; none for an empty entry, a rest or a pitch off the staff.
std::optional<PickerKey> pickerKeyOf(std::string_view entry);
// The four-character pitch code of a box.
std::string pickerPitchCode(PickerKey key);
// How the picker's automatic choice takes three of four or more pitches.
enum class ChordChoice {
  TuneOnTop,   // the highest, the lowest, then the highest of the rest
  FromBottom,  // the shown boxes in the order white 0, black 0, white 1, black 1, ...
};

// The boxes the automatic first choice takes, three at most.
std::vector<PickerKey> automaticChoice(const NoteCandidates& candidates, ChordChoice how = ChordChoice::TuneOnTop);
// The same for plain pitches (MIDI keys): the indexes of the three kept, in the order
// they are taken; pitches that repeat count once (their first index).
std::vector<size_t> tuneOnTop(const std::vector<int>& keys);
// OK of the picker: every entry whose pitch is not among the chosen becomes empty (two
// entries of one chosen pitch both stay).
void keepChosen(NoteCandidates& candidates, const std::vector<PickerKey>& chosen);

// Where a chord stands, for the user: its MIDI channel (or score part), bar and beat
// (all from 1).
struct ChordPlace {
  int channel = 0;
  int bar = 0;
  int beat = 0;
  bool scorePart = false;  // channel is the number of a part of a score
};

// What turns a position of a channel's lines into a place: the channel (1..16) and the
// song's rhythm, which the import has read before it converts any channel.
struct ChordClock {
  int channel = 0;
  int numerator = 4;
  int denominator = 4;
  bool scorePart = false;
  // The place of a position in units (48 a whole note).
  ChordPlace at(std::int64_t units) const;
};

// Asks which three of four or more pitches of a chord remain.
class NotePicker {
 public:
  virtual ~NotePicker() = default;
  // On return every entry whose pitch was not chosen is empty.
  virtual void selectNotes(NoteCandidates& candidates, const ChordPlace& place) = 0;
};

// The picker with its automatic first choice taken as the answer.
class AutoNotePicker : public NotePicker {
 public:
  explicit AutoNotePicker(ChordChoice how = ChordChoice::TuneOnTop) : m_how(how) {}
  void selectNotes(NoteCandidates& candidates, const ChordPlace&) override {
    keepChosen(candidates, automaticChoice(candidates, m_how));
  }

 private:
  ChordChoice m_how;
};

}  // namespace nt
