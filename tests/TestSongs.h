#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "song/SongState.h"

namespace nt::test {

// A token (or any text) n times over.
inline std::string repeat(const std::string& token, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += token;
  return s;
}

// A new song whose parts (numbered from 1) hold the given note strings, laid out.
inline SongState songWith(std::initializer_list<std::pair<int, std::string>> parts) {
  SongState st;
  newSong(st, 2);
  for (const auto& [part, notes] : parts) st.song.parts[static_cast<size_t>(part - 1)].notes = notes;
  relayoutSong(st);
  return st;
}

}  // namespace nt::test
