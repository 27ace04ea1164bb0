/*
 * Measures a song against the phone's limits on notes, pitch, waits and note lengths, and finds
 * the bar where each limit is first passed or the longest value stands. Pitches are read from the
 * laid-out timelines, so these must match the song before songBudget is called. editedSongBudget
 * sees to that on a copy that includes the edit buffer.
 */
#include "phone/SongBudget.h"

#include <algorithm>
#include <vector>

#include "phone/ForwardConversion.h"
#include "phone/PhoneFormat.h"
#include "song/NoteTokens.h"
#include "song/SongChecks.h"

namespace nt {

namespace {


int barOf(const SongState& st, Tick tick) {
  return barOfTick(tick, st.song.rhythmNumerator, st.song.rhythmDenominator);
}

void measureNotes(const SongState& st, SongBudget& b) {
  b.noteLimit = kMaxSongNotes;
  std::vector<int> ticks;
  for (const MelodyPart& part : st.song.parts) {
    b.notes += noteCount(part.notes);
    countedNoteTicks(part.notes, ticks);
  }
  b.notesOver = b.notes > kMaxSongNotes;
  if (b.notesOver && ticks.size() > static_cast<size_t>(kMaxSongNotes)) {
    // The ticks are in order only within each part. A partial sort is enough to put the first note
    // beyond the limit at index kMaxSongNotes, as indexes start at 0.
    std::nth_element(ticks.begin(), ticks.begin() + kMaxSongNotes, ticks.end());
    b.notesOverBar = barOf(st, ticks[static_cast<size_t>(kMaxSongNotes)]);
  }
}

void measurePitches(const SongState& st, SongBudget& b) {
  b.hasNotes = st.songHasNotes;
  b.shift = st.song.shift;
  findPitchRange(st, b.highest, b.lowest);
  // These are the shifts that keep both extremes in range: a lowest index of 5 allows a shift down
  // to -5.
  b.shiftMin = -b.lowest;
  b.shiftMax = kHighestPitch - b.highest;
  b.pitchOver = st.songHasNotes && shiftOutOfRange(st);
  if (!b.pitchOver) return;
  Tick first = -1;
  for (const PartTimeline& timeline : st.timelines)
    for (const TimelineToken& token : timeline.tokens()) {
      const NoteToken& c = token.cell;
      if (c.duration <= 0 || c.note == 'R' || c.note == ' ' || c.sharp == '!') continue;
      // Timelines are searched part by part, so a later part can still hold an earlier note.
      if (c.pitchIndex(st.song.shift).outside && (first < 0 || token.at < first)) first = token.at;
    }
  if (first >= 0) b.pitchOverBar = barOf(st, first);
}

void measureSteps(const SongState& st, SongBudget& b) {
  b.waitLimit = kMaxDelay;
  b.noteLengthLimit = kMaxLength;
  if (!st.songHasNotes) return;
  const ForwardFigures f = forwardFigures(st, true);
  b.longestWait = f.longestDelay;
  b.waitBar = barOf(st, f.delayTick);
  b.waitOver = f.longestDelay > kMaxDelay;
  b.longestNote = f.longestLength;
  b.noteLengthBar = barOf(st, f.lengthTick);
  b.noteLengthOver = f.longestLength > kMaxLength;
}

}  // namespace

int barOfTick(Tick tick, int numerator, int denominator) {
  // The lower bound of 1 prevents a division by zero. Bars count from 1: with 96 ticks to a bar,
  // tick 95 is in bar 1 and tick 96 in bar 2.
  const int barTicks = std::max(1, ticksPerBar(numerator, denominator));
  return static_cast<int>(tick / barTicks + 1);
}

void countedNoteTicks(std::string_view notes, std::vector<int>& ticks) {
  std::string_view head;
  int tick = 0;
  for (size_t at = 0; at + kTokenSize <= notes.size(); at += kTokenSize) {
    const std::string_view token = notes.substr(at, kTokenSize);
    if (token[2] == 'R' || token[3] == '!') {
      head = {};
    } else {
      // A token that repeats the first four characters of a tied one before it continues that note
      // and is not counted again. A rest or an untied token clears the head, so the same note
      // after it counts anew.
      if (head.empty() || head != token.substr(0, 4)) ticks.push_back(tick);
      head = token[7] == '|' || token[7] == '=' ? token.substr(0, 4) : std::string_view{};
    }
    // Negative lengths count as zero, which keeps the ticks ascending.
    tick += std::max(0, tokenTicks(token));
  }
}

SongBudget songBudget(const SongState& st) {
  SongBudget b;
  measureNotes(st, b);
  measurePitches(st, b);
  measureSteps(st, b);
  return b;
}

SongBudget editedSongBudget(const SongState& st) {
  // The song alone is laid out again; no window hears of a song that is only measured.
  SongState copy;
  copy.song = st.song;
  copy.edit = st.edit;
  copy.selectedPart = st.selectedPart;
  // The edit must be stored before the layout, or the timelines would show the part without it.
  storeEditBuffer(copy);
  relayoutSong(copy);
  return songBudget(copy);
}


}  // namespace nt
