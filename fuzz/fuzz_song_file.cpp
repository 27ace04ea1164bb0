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
    const nt::MelodyPart& p = second.Parts[i];
    check(p.Notes == nt::layoutBars(first.Parts[i].Notes, first.RhythmNumerator, first.RhythmDenominator));
    check(p.Notes.size() % nt::kTokenSize == 0);
    check(p.Wave >= 0 && p.Wave <= 1 && p.Volume >= 0 && p.Volume <= 5);
    check(p.Attack >= 1 && p.Attack <= 3 && p.Decay >= 1 && p.Decay <= 127);
    check(p.Release >= 1 && p.Release <= 3 && p.Sustain >= 1 && p.Sustain <= 31);
    check(p.Name == nt::fromLegacy(nt::toLegacy(first.Parts[i].Name)));
    // Layout is a fixed point.
    check(nt::layoutBars(p.Notes, second.RhythmNumerator, second.RhythmDenominator) == p.Notes);
  }
  // Writing what was read gives the same text: a saved song never changes on Save.
  check(nt::songText(second) == text1);
  check(second.Name == nt::fromLegacy(nt::toLegacy(first.Name)));
  check(first.Speed >= 1 && first.Speed <= 4 && first.Shift >= -38 && first.Shift <= 38);
  check(first.RhythmNumerator >= 1 && first.RhythmNumerator <= 16);
  const int d = first.RhythmDenominator;
  check(d == 2 || d == 4 || d == 8 || d == 16);
  return 0;
}
