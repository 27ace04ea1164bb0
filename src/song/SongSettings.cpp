#include "song/SongSettings.h"

namespace nt {

SongSettings captureSettings(const SongState& st) {
  SongSettings s;
  s.Name = st.song.Name;
  s.Speed = st.song.Speed;
  s.Shift = st.song.Shift;
  s.RhythmNumerator = st.song.RhythmNumerator;
  s.RhythmDenominator = st.song.RhythmDenominator;
  s.Volumes = partVolumes(st.song);
  return s;
}

void applySettings(SongState& st, const SongSettings& s) {
  const bool rhythm = s.RhythmNumerator != st.song.RhythmNumerator ||
                      s.RhythmDenominator != st.song.RhythmDenominator;
  st.song.Name = s.Name;
  st.song.Speed = s.Speed;
  st.song.Shift = s.Shift;
  st.song.RhythmNumerator = s.RhythmNumerator;
  st.song.RhythmDenominator = s.RhythmDenominator;
  setPartVolumes(st.song, s.Volumes);
  st.SongChanged = true;
  if (rhythm) relayoutSong(st);
  if (st.display) st.display->volumesChanged();
}

}  // namespace nt
