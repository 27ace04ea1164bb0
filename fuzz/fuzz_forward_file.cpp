// The Forward.ti reader and the load over arbitrary bytes: nothing may crash, and what
// is loaded must be a song the program can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "phone/ForwardReading.h"
#include "phone/PhoneFormat.h"
#include "song/SongState.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const nt::ForwardParseResult parsed = nt::parseForwardFile(bytes);
  if (!parsed.ok()) {
    check(size < nt::kForwardHeaderSize);
    return 0;
  }
  // The closing step is the last step or none.
  check(parsed.closingStep == -1 || parsed.closingStep + 1 == static_cast<int>(parsed.file.steps.size()));
  if (parsed.closingStep >= 0) check(nt::isClosingStep(parsed.file.steps.back()));
  for (const nt::ForwardStep& step : parsed.file.steps) {
    check(step.delay >= 0 && step.delay <= nt::kMaxDelay);
    for (const nt::ChannelEntry& c : step.channels) check(c.length >= 0 && c.length <= nt::kMaxLength);
  }

  nt::SongState st;
  nt::applyForwardFile(st, parsed);
  nt::notesFromTimelines(st);
  nt::relayoutSong(st);
  check(st.song.speed >= 1 && st.song.speed <= 4);
  check(st.song.shift >= -38 && st.song.shift <= 38);
  for (const nt::MelodyPart& p : st.song.parts) {
    check(p.volume >= 0 && p.volume <= 5);
    check(p.notes.size() % 8 == 0);
  }
  return 0;
}
