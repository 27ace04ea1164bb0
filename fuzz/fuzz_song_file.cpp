// The song file reader over arbitrary bytes: nothing may crash or hang, the written
// text must read back, and writing what was read back must give the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "song/SongState.h"

namespace {

nt::Song readFresh(std::string_view bytes) {
  nt::SongState st;
  nt::sbNewSong(st, 2);
  nt::readSongText(st.song, bytes);
  return st.song;
}

bool hasColon(const nt::Song& s) {
  if (s.Name.find(':') != std::string::npos) return true;
  for (const nt::MelodyPart& p : s.Parts)
    if (p.Name.find(':') != std::string::npos) return true;
  return false;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nt::Song first = readFresh(bytes);
  const std::string text1 = nt::songText(first);

  // A name that holds a key ("W:", "V:", "N:") can move one value on the first re-read
  // (the last occurrence of a key counts); after that the text is a fixed point.
  nt::Song second = readFresh(text1);
  const std::string text2 = nt::songText(second);
  nt::Song third = readFresh(text2);
  check(nt::songText(third) == text2);
  if (!hasColon(first)) check(text2 == text1);

  for (size_t i = 0; i < nt::kPartCount; ++i) {
    const nt::MelodyPart& p = second.Parts[i];
    // The notes read back are the laid-out notes, and laying them out again keeps them.
    check(p.Notes == nt::sLayoutBars(first.Parts[i].Notes, first.RhythmNumerator, first.RhythmDenominator));
    check(nt::sLayoutBars(p.Notes, second.RhythmNumerator, second.RhythmDenominator) == p.Notes);
    check(p.Notes.size() % nt::kTokenSize == 0);
    check(p.Wave >= 0 && p.Wave <= 1 && p.Volume >= 0 && p.Volume <= 5);
    check(p.Attack >= 1 && p.Attack <= 3 && p.Decay >= 1 && p.Decay <= 127);
    check(p.Release >= 1 && p.Release <= 3 && p.Sustain >= 1 && p.Sustain <= 31);
  }
  check(first.Speed >= 1 && first.Speed <= 4 && first.Shift >= -38 && first.Shift <= 38);
  check(first.RhythmNumerator >= 1 && first.RhythmNumerator <= 16);
  const int d = first.RhythmDenominator;
  check(d == 2 || d == 4 || d == 8 || d == 16);
  return 0;
}
