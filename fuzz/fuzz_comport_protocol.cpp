// The transfer program's reading of the phone's replies over arbitrary bytes: nothing
// may crash or wait, every outcome is a code the result file knows, and a line that
// keeps sending never stretches a reply past its time.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "phone/SerialPortSetup.h"
#include "phone/comport/ComportClient.h"
#include "phone/comport/ComportCommand.h"

namespace {

// A line that hands out the fuzz bytes in pieces and then either stays silent at once,
// hangs up, or never runs dry: it starts over with the bytes and keeps sending. Its
// clock runs as fast as 115200 baud carries the bytes, so a client that waited on the
// line instead of its own time would read until the line gives up (a fault).
class FuzzLine : public nt::Line {
 public:
  explicit FuzzLine(std::string_view bytes) : m_bytes(bytes) {}
  nt::LineStatus write(std::string_view, nt::Deadline) override { return nt::LineStatus::Ok; }
  nt::LineRead read(nt::Deadline deadline) override {
    nt::LineRead r;
    if (m_at >= m_bytes.size() && m_endless && !m_bytes.empty()) m_at = 0;
    if (m_at >= m_bytes.size()) {
      r.status = m_hangUp ? nt::LineStatus::HungUp : nt::LineStatus::TimedOut;
      if (!m_hangUp && deadline > m_clock) m_clock = deadline;
      return r;
    }
    if (m_clock - m_start > std::chrono::minutes(10)) __builtin_trap();  // the client kept no time
    const size_t n = std::min<size_t>(m_bytes.size() - m_at, 1 + static_cast<uint8_t>(m_bytes[m_at]) % 97);
    r.bytes = std::string(m_bytes.substr(m_at, n));
    m_at += n;
    m_clock += std::chrono::microseconds(n * 10 * 1000000 / 115200);
    return r;
  }
  void discardInput() override {}
  nt::Deadline now() const override { return m_clock; }
  void pause(std::chrono::milliseconds span) override { m_clock += span; }
  std::chrono::milliseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock - m_start);
  }
  bool m_hangUp = false;
  bool m_endless = false;

 private:
  std::string_view m_bytes;
  size_t m_at = 0;
  const nt::Deadline m_start = nt::LineClock::now();
  nt::Deadline m_clock = m_start;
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
  line.m_endless = control & 0x20;

  nt::ComportTimings fast;
  fast.quiet = std::chrono::milliseconds(0);
  nt::ComportClient client(line, fast);
  nt::ExchangeResult r = client.handshake();
  if (!knownCode(r.code)) __builtin_trap();
  if (r.code == 0) {
    static constexpr nt::FrameKind kKinds[] = {nt::FrameKind::List, nt::FrameKind::Send, nt::FrameKind::PlaySong,
                                               nt::FrameKind::PlaySlot, nt::FrameKind::Stop, nt::FrameKind::Delete,
                                               nt::FrameKind::Load};
    const nt::FrameKind kind = kKinds[control % 7];
    const auto before = line.elapsed();
    r = client.request(kind, "\x03");
    if (!knownCode(r.code)) __builtin_trap();
    if (r.code != 0 && !r.payload.empty()) __builtin_trap();
    // However the line behaves, every send's reply ends within its own time.
    const auto reply = fast.frameReply + std::chrono::milliseconds(
        (kind == nt::FrameKind::Load ? nt::kMaxFramePayload : 512) * 20000LL / fast.baud);
    if (line.elapsed() - before > fast.frameAttempts * (reply + fast.quiet + std::chrono::milliseconds(10)))
      __builtin_trap();
  }
  return 0;
}
