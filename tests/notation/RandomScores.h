#pragma once

// The songs of the score properties, drawn by the shared generator.

#include <string>
#include <vector>

#include "song/NoteTokens.h"
#include "song/SongLimits.h"
#include "song/SongState.h"
#include "tests/RandomMusic.h"

namespace nt::test {

// A melody as the editor may hold it: notes of the phone's range, rests, dots, ties to
// the same pitch, groups of three triplet eighths (notes or rests) on any sixteenth line.
inline const NoteMix kScoreNotes = [] {
  NoteMix mix;
  mix.pitches = std::pair{kLowestPitch, kHighestPitch};
  mix.rest = 1.0 / 5;
  mix.durations = {" 1", " 2", " 4", " 8", "16", " 4", " 8", "16"};
  mix.tie = 1.0 / 4;
  mix.tieKeepsPitch = 1;
  mix.tripletGroup = 1.0 / 7;
  return mix;
}();

// A song with notes in the given melodies (0-based): any rhythm and speed, named parts
// or "NoName" ones.
inline Song randomSong(RandomMusic& music, const std::vector<int>& melodies) {
  SongState st;
  newSong(st, 2);
  Song& song = st.song;
  song.name = "Tune" + std::to_string(music.between(0, 999));
  song.speed = music.between(1, 4);
  music.rhythm(song);
  for (int m : melodies) {
    MelodyPart& part = song.parts[static_cast<size_t>(m)];
    part.notes = music.notes(music.between(4, 43), kScoreNotes);
    part.name = music.chance(1.0 / 3) ? "NoName" : "Voice" + std::to_string(m + 1);
  }
  return song;
}

// Some of the nine melodies (at least one), each with the given chance.
inline std::vector<int> someMelodies(RandomMusic& music, double each) {
  std::vector<int> melodies;
  for (int m = 0; m < kPartCount; ++m)
    if (music.chance(each)) melodies.push_back(m);
  if (melodies.empty()) melodies.push_back(music.between(0, kPartCount - 1));
  return melodies;
}

inline std::string laidOut(const Song& s, int m) {
  return layoutBars(s.parts[static_cast<size_t>(m)].notes, s.rhythmNumerator, s.rhythmDenominator);
}

}  // namespace nt::test
