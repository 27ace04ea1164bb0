#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "song/PitchTables.h"
#include "song/SongState.h"

namespace nt {

// What the phone can take of a song, measured live: the counted notes against the
// limit, the pitch range against what the shift allows, and the longest wait and the
// longest note of one phone step. Each figure is computed by the code that Save and
// Send run, so "over" is exactly when they would refuse. Bars count from 1; 0 where
// there is nothing to name. A song without notes has no wait and no note length (Send
// refuses it before it has any steps): both are 0.
struct SongBudget {
  int notes = 0;
  int noteLimit = 0;
  bool notesOver = false;
  int notesOverBar = 0;  // the bar of the first note past the limit

  bool hasNotes = false;
  int lowest = 0, highest = 0;  // pitch indexes 0..38 without shift
  int shift = 0;
  int shiftMin = 0, shiftMax = 0;  // the shifts that keep every note on the phone
  bool pitchOver = false;
  int pitchOverBar = 0;  // the bar of the first note the shift takes off the phone

  int longestWait = 0, waitLimit = 0;  // phone units at the song's speed
  int waitBar = 0;
  bool waitOver = false;
  int longestNote = 0, noteLengthLimit = 0;
  int noteLengthBar = 0;
  bool noteLengthOver = false;

  bool saveRefused() const { return notesOver || pitchOver; }
  bool sendRefused() const { return saveRefused() || waitOver || noteLengthOver; }
  bool operator==(const SongBudget&) const = default;
};

// The budget of the song as laid out (timelines).
SongBudget songBudget(const SongState& st);
// The budget with the edit buffer in place of the part under edit, as the song will be
// when the editor closes with Yes: its notes and envelope, and the rhythm in force in
// the editor for every part and for the bars named.
SongBudget editedSongBudget(const SongState& st);

// The bar (from 1) that holds a tick, in a rhythm.
int barOfTick(Tick tick, int numerator, int denominator);
// Appends the ticks where counted notes begin in a part's note string, in order: the
// rule of noteCount, a tie at one pitch counted once.
void countedNoteTicks(std::string_view notes, std::vector<int>& ticks);

}  // namespace nt
