/*
 * Resets the song, moves one part between the song and the edit buffer, and rebuilds what is
 * derived from the notes. An edit runs from loadEditBuffer through changes in st.edit to
 * applyEditedPart, which stores the buffer and calls relayoutSong. The timelines, partHasNotes and
 * songHasNotes follow from the notes and the rhythm, so code that changes either must lay the song
 * out again.
 */
#include "song/SongState.h"

#include <algorithm>

#include "song/NoteTokens.h"
#include "song/SongChecks.h"

namespace nt {

namespace {

MelodyPart& selectedPart(SongState& st) {
  // selectedPart counts from 1, the array from 0; a number out of range takes the nearest part.
  int index = std::clamp(st.selectedPart, 1, kPartCount) - 1;
  return st.song.parts[static_cast<size_t>(index)];
}

// Ticks to quarter steps of 12, the nearest step, halves to even.
int quarterStepsRounded(int ticks) {
  if (ticks <= 0) return 0;
  int q = ticks / 12;
  int rem = ticks % 12;
  // 18 ticks are one and a half steps and go up to 2; 30 are two and a half and stay at 2.
  if (rem > 6 || (rem == 6 && q % 2 == 1)) ++q;
  return q;
}

}  // namespace

// The display is not told, and the buffer's envelope and topCell keep their old values until
// loadEditBuffer fills them.
void newSong(SongState& st, int volume) {
  st.song = Song{};
  for (PartTimeline& timeline : st.timelines) timeline.clear();
  st.edit.noteText.clear();

  st.edit.editRhythm = Rhythm{4, 4};
  st.edit.editWave = 0;
  st.edit.editPartName = "NoName";
  st.selectedPart = 1;

  st.song.name = "NoTitle";
  st.song.rhythmNumerator = 4;
  st.song.rhythmDenominator = 4;
  st.song.speed = 3;
  st.song.shift = 0;

  for (MelodyPart& part : st.song.parts) {
    part.name = "NoName";
    part.attack = kDefaultEnvelope.attack;
    part.decay = kDefaultEnvelope.decay;
    part.release = kDefaultEnvelope.release;
    part.sustain = kDefaultEnvelope.sustain;
    part.volume = volume;
  }

  st.listenParts.fill(true);
  st.songHasNotes = false;
  st.partHasNotes.fill(false);
  st.firstTick = 0;
  st.songChanged = false;
}

void loadEditBuffer(SongState& st) {
  const MelodyPart& part = selectedPart(st);
  st.edit.noteText = part.notes;
  st.edit.editWave = part.wave;
  st.edit.editPartName = part.name;
  st.edit.editAttack = part.attack;
  st.edit.editDecay = part.decay;
  st.edit.editRelease = part.release;
  st.edit.editSustain = part.sustain;
  st.edit.editRhythm = songRhythm(st.song);
  st.edit.topCell = st.firstTick;
}

void storeEditBuffer(SongState& st) {
  MelodyPart& part = selectedPart(st);
  part.notes = st.edit.noteText;
  part.wave = st.edit.editWave;
  part.name = st.edit.editPartName;
  part.attack = st.edit.editAttack;
  part.decay = st.edit.editDecay;
  part.release = st.edit.editRelease;
  part.sustain = st.edit.editSustain;
  // The rhythm belongs to the whole song, so storing one part can change the bars of all nine;
  // relayoutSong must follow.
  setSongRhythm(st.song, st.edit.editRhythm);
}

void applyEditedPart(SongState& st) {
  st.songChanged = true;
  storeEditBuffer(st);
  st.firstTick = 0;
  if (st.display) st.display->setOverviewScroll(0);
  relayoutSong(st);
  // Needs the partHasNotes that relayoutSong has just rebuilt. Every part with notes is looked at,
  // not only the edited one, since volume 0 would leave it silent.
  for (int i = 0; i < kPartCount; ++i) {
    if (st.partHasNotes[i] && st.song.parts[i].volume == 0) st.song.parts[i].volume = 2;
  }
  if (st.display) {
    // Back to where the editor was, in quarter steps of 12 ticks.
    int steps = quarterStepsRounded(st.edit.topCell);
    // The edit may have shortened the song, so the old position is held to the new range.
    st.display->setOverviewScroll(std::min(steps, st.display->overviewScrollMax()));
    st.display->volumesChanged();
  }
}

void relayoutSong(SongState& st) {
  Tick longest = 0;
  bool any = false;
  for (int i = 0; i < kPartCount; ++i) {
    const MelodyPart& part = st.song.parts[i];
    // The bars go into a copy that only feeds the timeline; part.notes stays as it was.
    std::string laid = layoutBars(part.notes, st.song.rhythmNumerator, st.song.rhythmDenominator);
    buildTimeline(laid, st.timelines[i]);
    longest = std::max(longest, st.timelines[i].length);
    st.partHasNotes[i] = noteCount(part.notes) > 0;
    any = any || st.partHasNotes[i];
  }
  // A second pass, because the longest length is known only once every part is built.
  for (PartTimeline& timeline : st.timelines) timeline.extendTo(longest);
  st.songHasNotes = any;
  if (st.display) st.display->songLaidOut();
}

std::string volumesText(const SongState& st) {
  std::string out;
  for (int i = 0; i < kPartCount; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(st.song.parts[i].volume);
  }
  return out;
}

std::array<int, kPartCount> partVolumes(const Song& song) {
  std::array<int, kPartCount> volumes{};
  for (int i = 0; i < kPartCount; ++i) volumes[i] = song.parts[i].volume;
  return volumes;
}

void setPartVolumes(Song& song, const std::array<int, kPartCount>& volumes) {
  for (int i = 0; i < kPartCount; ++i) song.parts[i].volume = volumes[i];
}

std::string shiftText(int shift) {
  return shift > 0 ? "+" + std::to_string(shift) : std::to_string(shift);
}

}  // namespace nt
