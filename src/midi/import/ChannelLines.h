#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "midi/import/NotePicker.h"

namespace nt {

// A note of one channel or score part on the import's grid: start and length in ticks
// of 480 a quarter, counted from the start of the track, and its MIDI key. Starts and
// ends lie on sixteenths, or on triplet eighths (multiples of 160) inside the beats
// cut into triplets; a length of 0 is a note that never ends (it holds its line to the
// end and is never written).
struct TimedNote {
  std::int64_t start = 0;
  std::int64_t length = 0;
  int key = 0;
};

struct ChannelLinesOptions {
  // Ticks left out before position 0 of the lines (whole bars of leading silence); a
  // note that starts earlier is not written.
  std::int64_t leaveOut = 0;
  // Semitones every key is moved by before it is written (whole octaves of the fit option).
  int keyShift = 0;
};

// What became of a channel's notes.
struct ChannelLinesCounts {
  int outOfRange = 0;         // notes outside keys 57..95, written as rests
  int dropped = 0;            // notes that found ten notes sounding
  int droppedFromChords = 0;  // notes the reduction to three lines left out
  bool cut = false;           // a line would have passed 1000 tokens
  int tooShort = 0;           // notes the grid had no slot for (the cleaner's count)
};

struct ChannelLines {
  std::array<std::string, 3> lines;
  // False when a line would have passed 1000 tokens (the lines hold what came before)
  // or ten notes sounded at once (the lines stay empty).
  bool complete = true;
  ChannelLinesCounts counts;
};

// The reduction of one channel to at most three note strings. The notes, in the order
// they come (ties of one instant are taken in that order), are spread over up to ten
// lines, each taken by the lowest line that is silent when the note starts (a note
// releases its line after nine tenths of its length, as the normalised file plays it);
// a note that would overlap the next note of its line is cut at that start. Every note
// stands at its exact place: rests fill up to it, tied triplet eighths and triplet
// rests inside the beats cut into triplets (a beat in which some start or end lies on a
// third), the token tables elsewhere. Three lines or fewer are the result; four to nine
// are merged section by section between chords, where the picker chooses three of more
// than three pitches (AutoNotePicker: the tune on top). Callable for any source of
// timed notes: a MIDI channel, a part of a score.
ChannelLines reduceToThreeLines(std::span<const TimedNote> notes, NotePicker& picker, const ChordClock& clock = {},
                                const ChannelLinesOptions& options = {});

// The beats (quarters from the start of the track) in which a start or an end of the
// notes lies on a third of the beat: the beats their lines are written in triplets.
std::vector<std::int64_t> tripletBeatsOf(std::span<const TimedNote> notes);

}  // namespace nt
