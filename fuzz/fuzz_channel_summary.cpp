// The channel dialog's reading of outside bytes: the summary agrees with the import's
// verdict, and what it counts is consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "midi/import/ChannelSummary.h"
#include "midi/import/MidiCleaner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const nt::MidiFileSummary s = nt::summariseMidi(bytes);
  nt::MidiCleaner cleaner;
  std::vector<std::uint8_t> normalised;
  if (s.accepted() != (cleaner.cleanMidiBytes(bytes, normalised) == 0)) std::abort();
  if (!s.accepted() && nt::refusalText(s.refusal).english.empty()) std::abort();
  for (const nt::ChannelSummary& c : s.channels) {
    if (c.notesInRange > c.notes || (c.notes > 0) != (c.lowestKey >= 0) || c.lowestKey > c.highestKey) std::abort();
    if (c.program < -1 || c.program > 127) std::abort();
  }
  return 0;
}
