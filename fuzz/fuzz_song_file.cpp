// The song file reader over arbitrary bytes: nothing may crash or hang, the written
// text must read back, and writing what was read back must give the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/LegacyText.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "song/SongState.h"

namespace {

nt::Song readFresh(std::string_view bytes) {
  nt::SongState st;
  nt::newSong(st, 2);
  nt::readSongText(st.song, bytes);
  return st.song;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nt::Song first = readFresh(bytes);
  const std::string text1 = nt::songText(first);

  // What was written reads back as the notes that were laid out, values in range.
  nt::Song second = readFresh(text1);
  for (size_t i = 0; i < nt::kPartCount; ++i) {
    const nt::MelodyPart& p = second.parts[i];
    check(p.notes == nt::layoutBars(first.parts[i].notes, first.rhythmNumerator, first.rhythmDenominator));
    check(p.notes.size() % nt::kTokenSize == 0);
    check(p.wave >= 0 && p.wave <= 1 && p.volume >= 0 && p.volume <= 5);
    check(p.attack >= 1 && p.attack <= 3 && p.decay >= 1 && p.decay <= 127);
    check(p.release >= 1 && p.release <= 3 && p.sustain >= 1 && p.sustain <= 31);
    check(p.name == nt::fromLegacy(nt::toLegacy(first.parts[i].name)));
    // Layout is a fixed point.
    check(nt::layoutBars(p.notes, second.rhythmNumerator, second.rhythmDenominator) == p.notes);
  }
  // Writing what was read gives the same text: a saved song never changes on Save.
  check(nt::songText(second) == text1);
  check(second.name == nt::fromLegacy(nt::toLegacy(first.name)));
  check(first.speed >= 1 && first.speed <= 4 && first.shift >= -38 && first.shift <= 38);
  check(first.rhythmNumerator >= 1 && first.rhythmNumerator <= 16);
  const int d = first.rhythmDenominator;
  check(d == 2 || d == 4 || d == 8 || d == 16);
  return 0;
}
