#include "song/SongSettings.h"

namespace nt {

SongSettings captureSettings(const SongState& st) {
  SongSettings s;
  s.Name = st.song.Name;
  s.Speed = st.song.Speed;
  s.Shift = st.song.Shift;
  s.RhythmNumerator = st.song.RhythmNumerator;
  s.RhythmDenominator = st.song.RhythmDenominator;
  s.VolumeLevels = st.VolumeLevels;
  for (int i = 0; i < kPartCount; ++i) s.PartVolumes[static_cast<size_t>(i)] = st.song.Parts[static_cast<size_t>(i)].Volume;
  return s;
}

void applySettings(SongState& st, const SongSettings& s) {
  const bool rhythm = s.RhythmNumerator != st.song.RhythmNumerator ||
                      s.RhythmDenominator != st.song.RhythmDenominator;
  st.song.Name = s.Name;
  st.song.Speed = s.Speed;
  st.SpeedLevel = s.Speed;
  st.song.Shift = s.Shift;
  st.ShiftText = shiftText(s.Shift);
  st.song.RhythmNumerator = s.RhythmNumerator;
  st.song.RhythmDenominator = s.RhythmDenominator;
  st.RhythmWork = Rhythm{s.RhythmNumerator, s.RhythmDenominator};
  st.VolumeLevels = s.VolumeLevels;
  for (int i = 0; i < kPartCount; ++i) st.song.Parts[static_cast<size_t>(i)].Volume = s.PartVolumes[static_cast<size_t>(i)];
  st.SongChanged = true;
  if (rhythm) relayoutSong(st);
  if (st.display) st.display->volumesChanged();
}

}  // namespace nt
