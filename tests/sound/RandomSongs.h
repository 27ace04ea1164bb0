#pragma once

#include <random>
#include <string>

#include "phone/ForwardConversion.h"
#include "song/SongState.h"

namespace nt::test {

// A random note string in the phone's range: whole triplet groups, dotted notes, ties
// and rests, octaves 5 to 7 (and A, B of octave 4).
inline std::string randomPhoneNotes(std::mt19937& rng, int tokens) {
  static const char* prefixes[] = {"  ", "> ", ">>"};
  static const char* letters = "CDEFGABR";
  static const char* durations[] = {" 2", " 4", " 8", "16", " 4", " 8"};
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string s;
  while (tokens-- > 0) {
    const char letter = letters[pick(8)];
    const std::string prefix = letter == 'R' ? "  " : prefixes[pick(3)];
    const char sharp = letter != 'R' && letter != 'E' && letter != 'B' && pick(3) == 0 ? '#' : ' ';
    const char mark = letter != 'R' && pick(5) == 0 ? '=' : ' ';
    if (pick(8) == 0) {
      for (int i = 0; i < 3; ++i) s += prefix + letter + sharp + "12 " + (i == 2 ? mark : ' ');
      continue;
    }
    const std::string duration = durations[pick(6)];
    const char dot = duration != "16" && pick(4) == 0 ? '.' : ' ';
    s += prefix + letter + sharp + duration + dot + mark;
  }
  return s;
}

// A laid-out random song: every part, random speed, volumes, waves, envelopes and
// parts listened to.
inline SongState randomSongDraft(std::mt19937& rng) {
  SongState st;
  newSong(st, 2);
  st.song.Name = "Random";
  st.song.Speed = 2 + static_cast<int>(rng() % 3);
  for (int k = 0; k < kPartCount; ++k) {
    MelodyPart& p = st.song.Parts[static_cast<size_t>(k)];
    p.Notes = randomPhoneNotes(rng, 4 + static_cast<int>(rng() % 12));
    p.Volume = 1 + static_cast<int>(rng() % 5);
    p.Wave = static_cast<int>(rng() % 2);
    p.Attack = 1 + static_cast<int>(rng() % 3);
    p.Decay = 1 + static_cast<int>(rng() % 127);
    p.Release = 1 + static_cast<int>(rng() % 3);
    p.Sustain = static_cast<int>(rng() % 32);
    st.ListenParts[static_cast<size_t>(k)] = rng() % 3 != 0;
  }
  st.ListenParts[0] = true;
  relayoutSong(st);
  return st;
}

// The same, redrawn until the phone can hold it (no gap or note beyond its limits).
inline SongState randomSong(std::mt19937& rng) {
  for (;;) {
    SongState st = randomSongDraft(rng);
    ForwardFile phone;
    if (makeForwardData(st, true, phone) == kForwardOk) return st;
  }
}

}  // namespace nt::test
