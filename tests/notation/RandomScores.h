#pragma once

#include <random>
#include <string>
#include <vector>

#include "midi/import/ImportTokens.h"
#include "song/NoteTokens.h"
#include "song/SongState.h"

namespace nt::test {

inline int pick(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

// A melody as the editor may hold it: notes of the phone's range, rests, dots, ties to
// the same pitch, groups of three triplet eighths starting on any sixteenth line.
inline std::string randomMelody(std::mt19937& rng, int tokens) {
  static const char* durations[] = {" 1", " 2", " 4", " 8", "16", " 4", " 8", "16"};
  auto head = [&] {
    const int key = 57 + pick(rng, 39);
    return noteHeadOfKey(key);
  };
  std::string s;
  while (tokens > 0) {
    const bool rest = pick(rng, 5) == 0;
    const std::string h = rest ? "  R " : head();
    const int ties = rest ? 0 : (pick(rng, 4) == 0 ? 1 + pick(rng, 2) : 0);
    if (pick(rng, 7) == 0) {
      for (int i = 0; i < 3; ++i) s += h + "12 " + (i == 2 && ties ? '=' : ' ');
      if (ties) s += h + " 8  ";
      tokens -= 3;
      continue;
    }
    for (int t = 0; t <= ties; ++t) {
      const std::string d = durations[pick(rng, 8)];
      const char dot = d != "16" && pick(rng, 4) == 0 ? '.' : ' ';
      s += h + d + dot + (t < ties ? '=' : ' ');
      --tokens;
    }
  }
  return s;
}

inline Song randomSong(std::mt19937& rng, const std::vector<int>& melodies) {
  static const int rhythms[][2] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, {2, 2}, {5, 8}, {7, 16}, {12, 8}, {3, 2}};
  SongState st;
  newSong(st, 2);
  Song& song = st.song;
  song.Name = "Tune" + std::to_string(pick(rng, 1000));
  song.Speed = 1 + pick(rng, 4);
  const auto& r = rhythms[pick(rng, 9)];
  song.RhythmNumerator = r[0];
  song.RhythmDenominator = r[1];
  for (int m : melodies) {
    MelodyPart& part = song.Parts[static_cast<size_t>(m)];
    part.Notes = randomMelody(rng, 4 + pick(rng, 40));
    part.Name = pick(rng, 3) == 0 ? "NoName" : "Voice" + std::to_string(m + 1);
  }
  return song;
}

inline std::string laidOut(const Song& s, int m) {
  return layoutBars(s.Parts[static_cast<size_t>(m)].Notes, s.RhythmNumerator, s.RhythmDenominator);
}

}  // namespace nt::test
