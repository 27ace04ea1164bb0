/*
 * Copies the main window's settings out of the song and back into it. Restoring marks the song
 * changed, even when the values are equal.
 */
#include "song/SongSettings.h"

namespace nt {

SongSettings captureSettings(const SongState& st) {
  SongSettings s;
  s.name = st.song.name;
  s.speed = st.song.speed;
  s.shift = st.song.shift;
  s.rhythmNumerator = st.song.rhythmNumerator;
  s.rhythmDenominator = st.song.rhythmDenominator;
  s.volumes = partVolumes(st.song);
  return s;
}

void applySettings(SongState& st, const SongSettings& s) {
  // Compared before the assignments below overwrite the old rhythm; relayoutSong reads the new one
  // from the song, so it runs after them.
  const bool rhythm = s.rhythmNumerator != st.song.rhythmNumerator ||
                      s.rhythmDenominator != st.song.rhythmDenominator;
  st.song.name = s.name;
  st.song.speed = s.speed;
  st.song.shift = s.shift;
  st.song.rhythmNumerator = s.rhythmNumerator;
  st.song.rhythmDenominator = s.rhythmDenominator;
  setPartVolumes(st.song, s.volumes);
  st.songChanged = true;
  if (rhythm) relayoutSong(st);
  if (st.display) st.display->volumesChanged();
}

}  // namespace nt
