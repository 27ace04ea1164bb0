/*
 * Talks to the phone over one line in two phases: text exchanges whose replies must match byte for
 * byte, then framed binary requests. handshake has to succeed before request is used, since its
 * last exchange switches the phone to binary mode. request sends a frame and leaves the answer to
 * readReply, whose code decides whether the frame goes out again. A running sequence number ties
 * each reply to its request.
 */
#include "phone/comport/ComportClient.h"

#include <thread>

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

std::string printable(std::string_view bytes) {
  std::string out;
  for (char ch : bytes.substr(0, 60)) {
    // Where char is signed, a byte above 0x7F would be negative and index kHex out of bounds. A
    // carriage return comes out as \x0D.
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace

// Dividing last keeps the precision for small counts: 512 bytes at 115200 baud give 88 ms.
std::chrono::milliseconds ComportClient::lineTime(size_t bytes) const {
  // Ten bits a byte, and twice that to spare.
  return std::chrono::milliseconds(static_cast<long long>(bytes) * 10 * 1000 * 2 / m_timings.baud);
}

// Silence and an unexpected reply lead to another attempt; a line error ends the exchange at once.
// last keeps the latest unexpected reply, so silence on a later attempt does not hide it.
ExchangeResult ComportClient::atExchange(std::string_view command, std::string_view expected) {
  ExchangeResult last{rtn::kNoAnswer, {}, "no answer to " + printable(command)};
  for (int attempt = 0; attempt < m_timings.atAttempts; ++attempt) {
    // Bytes left over from an earlier attempt would stand in front of this reply and spoil the
    // exact match.
    m_line.discardInput();
    const LineStatus sent = m_line.write(command, LineClock::now() + m_timings.atReply + lineTime(command.size()));
    if (sent != LineStatus::Ok) return {codeOf(sent), {}, "cannot send " + printable(command)};
    std::string reply;
    Deadline deadline = LineClock::now() + m_timings.atReply;
    // The quiet time restarts with each read, so a device that keeps talking needs this second
    // bound: 2000 ms after the send with the default atReply.
    const Deadline hardEnd = deadline + m_timings.atReply;
    while (reply.size() < 256) {
      LineRead got = m_line.read(deadline);
      if (got.status == LineStatus::HungUp || got.status == LineStatus::Failed)
        return {codeOf(got.status), {}, "the line closed"};
      if (got.status == LineStatus::TimedOut) break;
      reply += got.bytes;
      if (reply.size() >= expected.size() && reply.compare(0, expected.size(), expected) == 0 &&
          reply.size() == expected.size())
        return {rtn::kOk, reply, {}};
      // After the first bytes, the reply is over once the line stays quiet.
      deadline = std::min(LineClock::now() + m_timings.quiet, hardEnd);
    }
    if (reply.empty()) continue;  // nothing at all: ask again
    last = {rtn::kNotAPhone, reply, "unexpected reply to " + printable(command) + ": " + printable(reply)};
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
  FrameDecoder decoder;
  std::string pending;
  size_t garbage = 0;
  bool damaged = false;  // a reply frame failed its checksum
  // end bounds the whole reply, deadline only the next silence. Without end, a trickle of stray
  // bytes could stretch the wait without limit.
  const Deadline end = LineClock::now() + m_timings.frameReply + lineTime(expectedBytes);
  Deadline deadline = LineClock::now() + m_timings.frameReply;
  for (;;) {
    while (!pending.empty()) {
      if (!decoder.started()) {
        const size_t start = pending.find(static_cast<char>(kFrameStart));
        // Bytes ahead of a frame start are dropped but counted, so that a timeout can tell noise
        // from silence.
        garbage += start == std::string::npos ? pending.size() : start;
        if (start == std::string::npos) {
          pending.clear();
          break;
        }
        pending.erase(0, start);
      }
      size_t used = 0;
      const FrameDecoder::State state = decoder.feed(pending, used);
      // Only what feed used is removed; the start of a following frame in the same read stays for
      // the next turn.
      pending.erase(0, used);
      if (state == FrameDecoder::State::Bad) {
        damaged = true;
        decoder.reset();
        continue;
      }
      if (state != FrameDecoder::State::Done) break;
      const Frame frame = decoder.frame();
      decoder.reset();
      // Tested before the sequence number, so the report counts whatever number it carries, and
      // its code makes request send again.
      if (frame.kind == static_cast<uint8_t>(FrameKind::Malformed)) {
        const int reason = frame.payload.empty() ? 0 : static_cast<uint8_t>(frame.payload[0]);
        return {rtn::kBrokenAnswer, {}, std::string("the phone could not read the request: ") +
                                            frameFaultName(static_cast<FrameFault>(reason))};
      }
      if (frame.sequence != sequence) continue;  // a late reply to an earlier request
      if (frame.kind == static_cast<uint8_t>(FrameKind::Ok)) return {rtn::kOk, frame.payload, {}};
      if (frame.kind == static_cast<uint8_t>(FrameKind::Refused)) {
        const int code = frame.payload.empty() ? 0 : static_cast<uint8_t>(frame.payload[0]);
        // Code 0 would read as success, so a refusal without a code falls through and counts as
        // damage.
        if (code > 0)
          return {code, {}, "the phone refused: " + (frame.payload.size() > 1 ? frame.payload.substr(1) : std::string(refusalName(static_cast<Refusal>(code))))};
      }
      damaged = true;  // a frame that is no reply
    }
    const LineRead got = m_line.read(std::min(deadline, end));
    if (got.status == LineStatus::HungUp || got.status == LineStatus::Failed)
      return {codeOf(got.status), {}, "the line closed while waiting for the reply"};
    if (got.status == LineStatus::TimedOut) {
      // The distinction steers request: a damaged, noisy or half-received reply leads to a resend,
      // plain silence does not.
      if (damaged || garbage > 0 || decoder.started())
        return {rtn::kBrokenAnswer, {}, "no readable reply (" + std::to_string(garbage) + " stray bytes)"};
      return {rtn::kNoAnswer, {}, "no reply within the time allowed"};
    }
    pending += got.bytes;
    deadline = LineClock::now() + m_timings.frameGap;
  }
}

ExchangeResult ComportClient::request(FrameKind kind, std::string_view payload) {
  ExchangeResult r;
  // Room for the longest reply of the request (the song of a load).
  const size_t expected = kind == FrameKind::Load ? kMaxFramePayload : 512;
  for (int attempt = 0; attempt < m_timings.frameAttempts; ++attempt) {
    if (attempt > 0) {
      // Let the phone see the line quiet, so that it reads the next frame afresh.
      std::this_thread::sleep_for(m_timings.quiet);
      m_line.discardInput();
    }
    // Each attempt takes a new number, so a late reply to the first send is skipped while waiting
    // for the second. The counter wraps from 255 to 0.
    const uint8_t sequence = ++m_sequence;
    const std::string frame = encodeFrame(kind, sequence, payload);
    const LineStatus sent = m_line.write(frame, LineClock::now() + m_timings.frameReply + lineTime(frame.size()));
    if (sent != LineStatus::Ok) return {codeOf(sent), {}, "cannot send the request"};
    r = readReply(sequence, expected);
    // Success, refusals, silence and line errors are all final; only an unreadable answer, from
    // either side, is worth another send.
    if (r.code != rtn::kBrokenAnswer) return r;
  }
  return r;
}

}  // namespace nt
