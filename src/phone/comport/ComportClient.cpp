#include "phone/comport/ComportClient.h"

#include "phone/SerialPortSetup.h"
#include "phone/comport/ComportCommand.h"

namespace nt {

namespace {

int codeOf(LineStatus status) {
  switch (status) {
    case LineStatus::Ok: return rtn::kOk;
    case LineStatus::TimedOut: return rtn::kNoAnswer;
    case LineStatus::HungUp: return rtn::kHungUp;
    case LineStatus::Failed: return rtn::kCannotOpenPort;
  }
  return rtn::kBrokenAnswer;
}

}  // namespace

// Dividing last keeps the precision for small counts: 512 bytes at 115200 baud give 88 ms.
std::chrono::milliseconds ComportClient::lineTime(size_t bytes) const {
  // Ten bits a byte, and twice that to spare.
  return std::chrono::milliseconds(static_cast<long long>(bytes) * 10 * 1000 * 2 / m_timings.baud);
}

ExchangeResult ComportClient::atExchange(std::string_view command, std::string_view expected) {
  // Our own command is named as it is typed (AT-SGBP=?), without its carriage return;
  // what came back is the peer's and stays escaped.
  const std::string_view typed = command.substr(0, command.find('\r'));
  ExchangeResult last{rtn::kNoAnswer, {}, "no answer to " + shownText(typed)};
  for (int attempt = 0; attempt < m_timings.atAttempts; ++attempt) {
    m_line.discardInput();
    const LineStatus sent = m_line.write(command, m_line.now() + m_timings.atReply + lineTime(command.size()));
    if (sent != LineStatus::Ok) return {codeOf(sent), {}, "cannot send " + shownText(command)};
    std::string reply;
    Deadline deadline = m_line.now() + m_timings.atReply;
    const Deadline hardEnd = deadline + m_timings.atReply;
    while (reply.size() < 256 && m_line.now() < hardEnd) {
      LineRead got = m_line.read(deadline);
      if (got.status == LineStatus::HungUp || got.status == LineStatus::Failed)
        return {codeOf(got.status), {}, "the line closed"};
      if (got.status == LineStatus::TimedOut) break;
      reply += got.bytes;
      if (reply.size() >= expected.size() && reply.compare(0, expected.size(), expected) == 0 &&
          reply.size() == expected.size())
        return {rtn::kOk, reply, {}};
      // After the first bytes, the reply is over once the line stays quiet.
      deadline = std::min(m_line.now() + m_timings.quiet, hardEnd);
    }
    if (reply.empty()) continue;  // nothing at all: ask again
    last = {rtn::kNotAPhone, reply, "unexpected reply to " + shownText(typed) + ": " + shownText(reply)};
  }
  return last;
}

ExchangeResult ComportClient::handshake() {
  ExchangeResult r = atExchange(kAtProbe, kAtProbeReply);
  if (r.code != rtn::kOk) return r;
  r = atExchange(kAtQuery, kAtQueryReply);
  if (r.code != rtn::kOk) return r;
  const std::string binary = "AT-SGBP=" + std::to_string(kComportMode) + "\r";
  return atExchange(binary, binary + "\r\nOK\r\n");
}

ExchangeResult ComportClient::readReply(uint8_t sequence, size_t expectedBytes) {
  // More stray bytes than this cannot be a reply that went astray.
  constexpr size_t kLargestFrame = kFrameHeaderSize + kMaxFramePayload + kFrameTrailerSize;
  FrameDecoder decoder;
  std::string pending;
  size_t stray = 0;      // bytes that made no readable frame
  size_t inFrame = 0;    // bytes of the frame being read
  bool damaged = false;  // a frame failed its checksum, or was no reply
  bool others = false;   // replies that carry another request's number
  const Deadline start = m_line.now();
  const Deadline end = start + m_timings.frameReply + lineTime(expectedBytes);
  Deadline deadline = start + m_timings.frameReply;
  const auto tooManyStrayBytes = [] {
    ExchangeResult r{rtn::kBrokenAnswer, {}, "more than " + std::to_string(kLargestFrame) + " stray bytes"};
    r.giveUp = true;
    return r;
  };
  for (;;) {
    while (!pending.empty()) {
      if (!decoder.started()) {
        const size_t at = pending.find(static_cast<char>(kFrameStart));
        const size_t skipped = at == std::string::npos ? pending.size() : at;
        if (stray + skipped > kLargestFrame) return tooManyStrayBytes();
        stray += skipped;
        pending.erase(0, skipped);
        if (pending.empty()) break;
      }
      size_t used = 0;
      const FrameDecoder::State state = decoder.feed(pending, used);
      pending.erase(0, used);
      inFrame += used;
      if (state == FrameDecoder::State::NeedMore) break;
      if (state == FrameDecoder::State::Bad) {
        damaged = true;
        stray += inFrame;
        inFrame = 0;
        if (stray > kLargestFrame) return tooManyStrayBytes();
        decoder.reset();
        continue;
      }
      const Frame frame = decoder.frame();
      decoder.reset();
      inFrame = 0;
      if (frame.kind == static_cast<uint8_t>(FrameKind::Malformed)) {
        const int reason = frame.payload.empty() ? 0 : static_cast<uint8_t>(frame.payload[0]);
        return {rtn::kBrokenAnswer, {}, std::string("the phone could not read the request: ") +
                                            frameFaultName(static_cast<FrameFault>(reason))};
      }
      if (frame.sequence != sequence) {
        // A late reply to an earlier request is passed over; only such replies are
        // no answer to this one.
        others = true;
        continue;
      }
      if (frame.kind == static_cast<uint8_t>(FrameKind::Ok)) return {rtn::kOk, frame.payload, {}};
      if (frame.kind == static_cast<uint8_t>(FrameKind::Refused)) {
        const int code = frame.payload.empty() ? 0 : static_cast<uint8_t>(frame.payload[0]);
        const std::string_view text = frame.payload.size() > 1 ? std::string_view(frame.payload).substr(1)
                                                               : refusalName(static_cast<Refusal>(code));
        if (code > 0) return {code, {}, "the phone refused: " + shownText(text)};
      }
      damaged = true;  // a frame that is no reply
    }
    const bool heard = damaged || others || stray > 0 || decoder.started();
    if (m_line.now() >= end) {
      // The time of the whole reply is up, however busy the line still is.
      if (!heard) return {rtn::kNoAnswer, {}, "no reply within the time allowed"};
      ExchangeResult r{rtn::kBrokenAnswer, {}, "no whole reply within the time allowed (" +
                                                   std::to_string(stray) + " stray bytes)"};
      r.giveUp = true;
      return r;
    }
    const LineRead got = m_line.read(std::min(deadline, end));
    if (got.status == LineStatus::HungUp || got.status == LineStatus::Failed)
      return {codeOf(got.status), {}, "the line closed while waiting for the reply"};
    if (got.status == LineStatus::TimedOut) {
      if (m_line.now() >= end) continue;  // judged above
      if (heard) return {rtn::kBrokenAnswer, {}, "no readable reply (" + std::to_string(stray) + " stray bytes)"};
      return {rtn::kNoAnswer, {}, "no reply within the time allowed"};
    }
    pending += got.bytes;
    deadline = m_line.now() + m_timings.frameGap;
  }
}

ExchangeResult ComportClient::request(FrameKind kind, std::string_view payload) {
  ExchangeResult r;
  // Room for the longest reply of the request (the song of a load).
  const size_t expected = kind == FrameKind::Load ? kMaxFramePayload : 512;
  for (int attempt = 0; attempt < m_timings.frameAttempts; ++attempt) {
    if (attempt > 0) {
      // Let the phone see the line quiet, so that it reads the next frame afresh.
      m_line.pause(m_timings.quiet);
      m_line.discardInput();
    }
    const uint8_t sequence = ++m_sequence;
    const std::string frame = encodeFrame(kind, sequence, payload);
    const LineStatus sent = m_line.write(frame, m_line.now() + m_timings.frameReply + lineTime(frame.size()));
    if (sent != LineStatus::Ok) return {codeOf(sent), {}, "cannot send the request"};
    r = readReply(sequence, expected);
    if (r.code != rtn::kBrokenAnswer || r.giveUp) return r;
  }
  return r;
}

}  // namespace nt
