// The phone's side of the line over arbitrary bytes, also from a line that never stops
// sending: nothing may crash, every reply is whole frames or AT text, and a song the
// phone stores is one it can read back, list and render.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "phone/emu/PhoneSession.h"
#include "phone/emu/PhoneSong.h"
#include "phone/PhoneSound.h"

namespace {

// Replies are frames, or AT text that starts with the echo of a command.
void checkReply(std::string_view out) {
  size_t at = 0;
  while (at < out.size()) {
    if (static_cast<uint8_t>(out[at]) != nt::kFrameStart) {
      if (out[at] != 'A' && out[at] != 'a') __builtin_trap();
      const size_t end = out.find("\r\n", at);
      const size_t ok = out.find("OK\r\n", at), error = out.find("ERROR\r\n", at);
      const size_t last = std::min(ok == std::string_view::npos ? out.size() : ok + 4,
                                   error == std::string_view::npos ? out.size() : error + 7);
      if (end == std::string_view::npos || last > out.size()) __builtin_trap();
      at = last;
      continue;
    }
    nt::FrameDecoder d;
    size_t used = 0;
    if (d.feed(out.substr(at), used) != nt::FrameDecoder::State::Done) __builtin_trap();
    at += used;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nt::MemorySlotStore slots;
  nt::SilentPlayer player;
  nt::PhoneSessionOptions options;
  if (size > 0 && data[0] == 0xFE) options.fault = nt::PhoneFault::Corrupt;
  nt::PhoneSession session(slots, player, [](const std::string&) {}, options);
  auto now = nt::LineClock::time_point{};

  // The input arrives in pieces; a 0xFF byte splits it and lets time pass. A first
  // byte 0xFD makes a line that keeps sending: the input comes again and again with no
  // pause the phone could take for the end of anything, then the line goes quiet.
  const bool endless = size > 0 && data[0] == 0xFD;
  std::string_view bytes(reinterpret_cast<const char*>(data) + (endless ? 1 : 0), size - (endless ? 1 : 0));
  const int rounds = endless ? static_cast<int>(std::min<size_t>(64, 1 + (1 << 20) / (size + 1))) : 1;
  for (int round = 0; round < rounds; ++round) {
    size_t from = 0;
    while (from <= bytes.size()) {
      size_t cut = bytes.find('\xFF', from);
      if (cut == std::string_view::npos) cut = bytes.size();
      const std::string out = session.receive(bytes.substr(from, cut - from), now);
      if (options.fault == nt::PhoneFault::None) checkReply(out);
      const bool last = round + 1 == rounds && cut >= bytes.size();
      if (endless && !last) now += std::chrono::milliseconds(1);
      else now += std::chrono::milliseconds(cut + 1 < bytes.size() ? 10 * static_cast<uint8_t>(bytes[cut + 1]) : 2000);
      const std::string late = session.tick(now);
      if (options.fault == nt::PhoneFault::None) checkReply(late);
      from = cut + 1;
    }
  }

  for (int slot = 1; slot <= 10; ++slot) {
    const auto song = slots.read(slot);
    if (!song) continue;
    const nt::PhoneSongCheck check = nt::checkPhoneSong(*song);
    if (!check.ok) __builtin_trap();
    (void)nt::renderSong(check.song, 200);
  }
  if (slots.nameFile().size() != 400) __builtin_trap();
  return 0;
}
