#pragma once

#include "midi/import/NotePicker.h"
#include "midi/import/ReduceVoices.h"
#include "notation/Score.h"

namespace nt {

// How one score part is placed in the song.
struct PartPlacement {
  ScoreTime offset;   // quarters of silence before the score (fills a pick-up bar)
  ScoreTime length;   // of the score, in quarters, before the offset
  int barTicks = 48;  // of the song's rhythm
  int keyShift = 0;   // semitones, whole octaves from the octave option
};

// What became of a part's notes.
struct PartLineCounts {
  int outOfRange = 0;  // outside the phone's range, written as rests of their length
  int dropped = 0;     // more than nine sounded at once
  int inexact = 0;     // a start, end or tie the song's grid cannot hold: moved back to its line
  int tooShort = 0;    // nothing left of it on the song's grid
  int droppedFromChords = 0;  // left out where more than three sounded together
  bool cut = false;    // a line would have passed the token limit
};

struct PartLinesResult {
  bool complete = true;  // false when the reduction of chords failed
  PartLineCounts counts;
};

// Writes a part as up to three note strings, WorkLines k, k+1, k+2: each note and rest as
// the score writes it, tied pieces where a value must be split, triplet beats in triplet
// eighths. A part that needs more than three lines goes, as timed notes, through the
// reduction the MIDI import uses for a channel (the tune on top where the picker takes
// three of more pitches); its melodies then hold the notes at their places, no longer
// the score's written values.
PartLinesResult writePartLines(const ScorePart& part, const PartPlacement& placement, int k, WorkLines& work,
                               NotePicker& picker, const ChordClock& clock);

}  // namespace nt
