#pragma once

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "song/NoteTokens.h"
#include "song/SongState.h"

namespace nt::test {

// A laid-out song from note strings, part 1 first; parts with notes get `volume`.
inline SongState songOf(std::initializer_list<std::string> parts, int speed = 3, int volume = 2) {
  SongState st;
  newSong(st, 0);
  st.song.name = "Tune";
  st.song.speed = speed;
  int k = 0;
  for (const std::string& notes : parts) {
    st.song.parts[k].notes = notes;
    st.song.parts[k].volume = notes.empty() ? 0 : volume;
    ++k;
  }
  relayoutSong(st);
  return st;
}

// What the phone plays of a note string: (start tick, pitch, ticks) of each note,
// tied pieces of one pitch joined.
using Sounded = std::vector<std::tuple<int, int, int>>;
inline Sounded soundOf(const std::string& notes, int shift) {
  Sounded out;
  int tick = 0;
  bool open = false;
  for (size_t at = 0; at + 8 <= notes.size(); at += 8) {
    const std::string t = notes.substr(at, 8);
    const int ticks = tokenTicks(t);
    if (t[2] == 'R') {
      open = false;
    } else {
      const int index = pitchIndexOf(t, shift).index;
      if (open && std::get<1>(out.back()) == index)
        std::get<2>(out.back()) += ticks;
      else
        out.emplace_back(tick, index, ticks);
      open = t[7] == '=' || t[7] == '|';
    }
    tick += ticks;
  }
  return out;
}

// Bytes from hex text; blanks and "|" separate words for the reader.
inline std::string hexBytes(std::string_view hex) {
  std::string out;
  int nibble = -1;
  for (char ch : hex) {
    int v = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    if (v < 0) continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out += static_cast<char>(nibble * 16 + v);
      nibble = -1;
    }
  }
  return out;
}

}  // namespace nt::test
