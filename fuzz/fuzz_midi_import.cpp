// The MIDI import from outside bytes: the cleaner, then the conversion and reduction of
// every channel; and the same bytes read as a normalised channel track.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "midi/import/ConvertChannelTrack.h"
#include "midi/import/ImportMidi.h"
#include "midi/import/MidiCleaner.h"

namespace {

void checkLines(const nt::WorkLines& work, const nt::Song& song) {
  for (const auto& line : work)
    if (line.size() % 8 != 0) std::abort();
  for (const auto& part : song.parts)
    if (part.notes.size() % 8 != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nt::AutoNotePicker picker;

  nt::MidiCleaner cleaner;
  std::vector<std::uint8_t> normalised;
  if (cleaner.cleanMidiBytes(bytes, normalised) == 0) {
    const std::string_view clean(reinterpret_cast<const char*>(normalised.data()), normalised.size());
    for (int first = 1; first <= 16; first += 3) {
      nt::Song song;
      nt::WorkLines work;
      const std::array<int, 3> rows{first, first + 1 <= 16 ? first + 1 : 0, first + 2 <= 16 ? first + 2 : 0};
      nt::ChannelChoice choice = nt::ChannelChoice::fromRows(rows);
      choice.fitOctaves = first % 2 == 0;
      choice.fromFirstNote = first % 3 == 1;
      // The import takes the cleaner's own notes; the file read back must do as well.
      nt::importNormalised(clean, choice, picker, song, work, first < 8 ? &cleaner : nullptr);
      checkLines(work, song);
    }
  } else if (!normalised.empty()) {
    std::abort();  // a refused file leaves nothing behind
  }

  if (size > 0) {
    nt::WorkLines work;
    nt::ConvertChannelTrack(bytes.substr(1), data[0] & 0x0F, 3 * (data[0] % 3), work, picker);
    nt::CompleteTriplets(work);
    checkLines(work, nt::Song{});
  }
  return 0;
}
