// The transfer program's reading of the phone's replies over arbitrary bytes: nothing
// may crash or wait, and every outcome is a code the result file knows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "phone/SerialPortSetup.h"
#include "phone/comport/ComportClient.h"
#include "phone/comport/ComportCommand.h"

namespace {

// A line that hands out the fuzz bytes in pieces and then stays silent at once.
class FuzzLine : public nt::Line {
 public:
  explicit FuzzLine(std::string_view bytes) : m_bytes(bytes) {}
  nt::LineStatus write(std::string_view, nt::Deadline) override { return nt::LineStatus::Ok; }
  nt::LineRead read(nt::Deadline) override {
    nt::LineRead r;
    if (m_at >= m_bytes.size()) {
      r.status = m_hangUp ? nt::LineStatus::HungUp : nt::LineStatus::TimedOut;
      return r;
    }
    const size_t n = std::min<size_t>(m_bytes.size() - m_at, 1 + static_cast<uint8_t>(m_bytes[m_at]) % 97);
    r.bytes = std::string(m_bytes.substr(m_at, n));
    m_at += n;
    return r;
  }
  void discardInput() override {}
  bool m_hangUp = false;

 private:
  std::string_view m_bytes;
  size_t m_at = 0;
};

bool knownCode(int code) {
  return (code >= 0 && code <= 255) || code == nt::rtn::kNoAnswer || code == nt::rtn::kBrokenAnswer ||
         code == nt::rtn::kHungUp || code == nt::rtn::kNotAPhone || code == nt::rtn::kCannotOpenPort;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  // The handshake is answered correctly unless the control byte hands it to the fuzzer.
  std::string replies;
  if (control & 0x80) replies = std::string(rest);
  else replies = std::string(nt::kAtProbeReply) + std::string(nt::kAtQueryReply) + "AT-SGBP=2\r\r\nOK\r\n" + std::string(rest);
  FuzzLine line(replies);
  line.m_hangUp = control & 0x40;

  nt::ComportTimings fast;
  fast.quiet = std::chrono::milliseconds(0);
  nt::ComportClient client(line, fast);
  nt::ExchangeResult r = client.handshake();
  if (!knownCode(r.code)) __builtin_trap();
  if (r.code == 0) {
    static constexpr nt::FrameKind kKinds[] = {nt::FrameKind::List, nt::FrameKind::Send, nt::FrameKind::PlaySong,
                                               nt::FrameKind::PlaySlot, nt::FrameKind::Stop, nt::FrameKind::Delete,
                                               nt::FrameKind::Load};
    r = client.request(kKinds[control % 7], "\x03");
    if (!knownCode(r.code)) __builtin_trap();
    if (r.code != 0 && !r.payload.empty()) __builtin_trap();
  }
  return 0;
}
