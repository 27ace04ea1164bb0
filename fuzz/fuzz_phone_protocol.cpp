// The phone's side of the line over arbitrary bytes: nothing may crash, every reply is
// whole frames or AT text, and a song the phone stores is one it can read back, list
// and render.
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

  // The input arrives in pieces; a 0xFF byte splits it and lets time pass.
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t from = 0;
  while (from <= bytes.size()) {
    size_t cut = bytes.find('\xFF', from);
    if (cut == std::string_view::npos) cut = bytes.size();
    const std::string out = session.receive(bytes.substr(from, cut - from), now);
    if (options.fault == nt::PhoneFault::None) checkReply(out);
    now += std::chrono::milliseconds(cut < bytes.size() && cut + 1 < bytes.size() ? 10 * static_cast<uint8_t>(bytes[cut + 1]) : 2000);
    const std::string late = session.tick(now);
    if (options.fault == nt::PhoneFault::None) checkReply(late);
    from = cut + 1;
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
