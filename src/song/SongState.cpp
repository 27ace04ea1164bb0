#include "song/SongState.h"

#include <algorithm>

#include "song/NoteTokens.h"
#include "song/SongChecks.h"

namespace nt {

namespace {

MelodyPart& selectedPart(SongState& st) {
  int index = std::clamp(st.SelectedPart, 1, kPartCount) - 1;
  return st.song.Parts[static_cast<size_t>(index)];
}

// Ticks to quarter steps of 12, the nearest step, halves to even.
int quarterStepsRounded(int ticks) {
  if (ticks <= 0) return 0;
  int q = ticks / 12;
  int rem = ticks % 12;
  if (rem > 6 || (rem == 6 && q % 2 == 1)) ++q;
  return q;
}

}  // namespace

void newSong(SongState& st, int volume) {
  st.song = Song{};
  for (PartTimeline& timeline : st.Timelines) timeline.clear();
  st.edit.NoteText.clear();

  st.edit.EditRhythm = Rhythm{4, 4};
  st.edit.EditWave = 0;
  st.edit.EditPartName = "NoName";
  st.SelectedPart = 1;

  st.song.Name = "NoTitle";
  st.song.RhythmNumerator = 4;
  st.song.RhythmDenominator = 4;
  st.song.Speed = 3;
  st.song.Shift = 0;

  for (MelodyPart& part : st.song.Parts) {
    part.Name = "NoName";
    part.Attack = kDefaultEnvelope.Attack;
    part.Decay = kDefaultEnvelope.Decay;
    part.Release = kDefaultEnvelope.Release;
    part.Sustain = kDefaultEnvelope.Sustain;
    part.Volume = volume;
  }

  st.ListenParts.fill(true);
  st.SongHasNotes = false;
  st.PartHasNotes.fill(false);
  st.FirstTick = 0;
  st.SongChanged = false;
}

void loadEditBuffer(SongState& st) {
  const MelodyPart& part = selectedPart(st);
  st.edit.NoteText = part.Notes;
  st.edit.EditWave = part.Wave;
  st.edit.EditPartName = part.Name;
  st.edit.EditAttack = part.Attack;
  st.edit.EditDecay = part.Decay;
  st.edit.EditRelease = part.Release;
  st.edit.EditSustain = part.Sustain;
  st.edit.EditRhythm = songRhythm(st.song);
  st.edit.TopCell = st.FirstTick;
}

void storeEditBuffer(SongState& st) {
  MelodyPart& part = selectedPart(st);
  part.Notes = st.edit.NoteText;
  part.Wave = st.edit.EditWave;
  part.Name = st.edit.EditPartName;
  part.Attack = st.edit.EditAttack;
  part.Decay = st.edit.EditDecay;
  part.Release = st.edit.EditRelease;
  part.Sustain = st.edit.EditSustain;
  setSongRhythm(st.song, st.edit.EditRhythm);
}

void applyEditedPart(SongState& st) {
  st.SongChanged = true;
  storeEditBuffer(st);
  st.FirstTick = 0;
  if (st.display) st.display->setOverviewScroll(0);
  relayoutSong(st);
  for (int i = 0; i < kPartCount; ++i) {
    if (st.PartHasNotes[i] && st.song.Parts[i].Volume == 0) st.song.Parts[i].Volume = 2;
  }
  if (st.display) {
    // Back to where the editor was, in quarter steps of 12 ticks.
    int steps = quarterStepsRounded(st.edit.TopCell);
    st.display->setOverviewScroll(std::min(steps, st.display->overviewScrollMax()));
    st.display->volumesChanged();
  }
}

void relayoutSong(SongState& st) {
  Tick longest = 0;
  bool any = false;
  for (int i = 0; i < kPartCount; ++i) {
    const MelodyPart& part = st.song.Parts[i];
    std::string laid = layoutBars(part.Notes, st.song.RhythmNumerator, st.song.RhythmDenominator);
    buildTimeline(laid, st.Timelines[i]);
    longest = std::max(longest, st.Timelines[i].Length);
    st.PartHasNotes[i] = noteCount(part.Notes) > 0;
    any = any || st.PartHasNotes[i];
  }
  for (PartTimeline& timeline : st.Timelines) timeline.extendTo(longest);
  st.SongHasNotes = any;
  if (st.display) st.display->songLaidOut();
}

std::string volumesText(const SongState& st) {
  std::string out;
  for (int i = 0; i < kPartCount; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(st.song.Parts[i].Volume);
  }
  return out;
}

std::array<int, kPartCount> partVolumes(const Song& song) {
  std::array<int, kPartCount> volumes{};
  for (int i = 0; i < kPartCount; ++i) volumes[i] = song.Parts[i].Volume;
  return volumes;
}

void setPartVolumes(Song& song, const std::array<int, kPartCount>& volumes) {
  for (int i = 0; i < kPartCount; ++i) song.Parts[i].Volume = volumes[i];
}

std::string shiftText(int shift) {
  return shift > 0 ? "+" + std::to_string(shift) : std::to_string(shift);
}

}  // namespace nt
