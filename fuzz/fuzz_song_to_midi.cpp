// A song read from text of any form must give a well-formed MIDI file: chunk lengths
// that match their bodies, a track count that matches the tracks, every track closed.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "midi/export/SongToMidi.h"
#include "song/SongFile.h"

namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::array<int, nt::kPartCount> volumes{};
  for (size_t i = 0; i < volumes.size() && i < size; ++i) volumes[i] = data[i] % 8 - 1;  // also out of range
  nt::Song song;
  nt::readSongText(song, std::string_view(reinterpret_cast<const char*>(data), size));
  const auto file = nt::midiFromSong(song, volumes);

  check(file.size() >= 14 && std::string_view(reinterpret_cast<const char*>(file.data()), 4) == "MThd");
  check(be32(file, 4) == 6);
  const unsigned declared = (unsigned{file[10]} << 8) | file[11];
  unsigned tracks = 0;
  size_t at = 14;
  while (at < file.size()) {
    check(at + 8 <= file.size() && std::string_view(reinterpret_cast<const char*>(file.data() + at), 4) == "MTrk");
    const size_t end = at + 8 + be32(file, at + 4);
    check(end <= file.size() && end >= at + 11);
    check(file[end - 3] == 0xFF && file[end - 2] == 0x2F && file[end - 1] == 0x00);
    at = end;
    ++tracks;
  }
  check(tracks == declared && tracks >= 1);
  return 0;
}
