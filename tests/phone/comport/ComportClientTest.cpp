/*
 * Drives ComportClient against a scripted line to check when it repeats a request, what it skips
 * and when it gives up. A write runs the test's answer function and queues the bytes it returns,
 * and the client's next read takes them from the queue. Replies are matched to requests by the
 * sequence byte, so the answers copy it from the request or change it on purpose.
 */
#include "phone/comport/ComportClient.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "phone/comport/ComportCommand.h"

namespace nt {
namespace {

// A line whose other end is a function from each write to the bytes it answers.
class ScriptedLine : public Line {
 public:
  // Must be set before the first write. An empty string stands for a phone that stays silent.
  std::function<std::string(std::string_view)> answer;
  std::vector<std::string> written;

  LineStatus write(std::string_view bytes, Deadline) override {
    written.emplace_back(bytes);
    m_pending.push_back(answer(bytes));
    return LineStatus::Ok;
  }
  LineRead read(Deadline) override {
    LineRead r;
    while (!m_pending.empty() && m_pending.front().empty()) m_pending.pop_front();
    if (m_pending.empty()) {
      // Reported at once without waiting for the deadline, so a silent phone costs the test no
      // time.
      r.status = LineStatus::TimedOut;
      return r;
    }
    r.bytes = m_pending.front();
    m_pending.pop_front();
    return r;
  }
  // Queued bytes stay, so the client has to cope with them by reading.
  void discardInput() override {}

 private:
  std::deque<std::string> m_pending;
};

ComportTimings quick() {
  ComportTimings t;
  t.quiet = std::chrono::milliseconds(0);
  return t;
}

// The third byte of a frame, so the frame must have at least three.
uint8_t sequenceOf(std::string_view frame) { return static_cast<uint8_t>(frame[2]); }

TEST(ComportClient, sendsARequestAgainWhenThePhoneFoundItDamaged) {
  ScriptedLine line;
  int sends = 0;
  line.answer = [&](std::string_view request) {
    // The literal is split because "c" is a hex digit: written in one piece, "\x01c" would be read
    // as a single character.
    if (++sends == 1) return encodeFrame(FrameKind::Malformed, 0, "\x01" "checksum mismatch");
    return encodeFrame(FrameKind::Ok, sequenceOf(request), "names");
  };
  ComportClient client(line, quick());
  const ExchangeResult r = client.request(FrameKind::List, {});
  EXPECT_EQ(r.code, rtn::kOk);
  EXPECT_EQ(r.payload, "names");
  EXPECT_EQ(sends, 2);
}

TEST(ComportClient, skipsStrayBytesAndLateRepliesToEarlierRequests) {
  ScriptedLine line;
  line.answer = [](std::string_view request) {
    const uint8_t now = sequenceOf(request);
    // The cast lets the number before 0 wrap to 255. The late reply is a whole, valid Ok frame, so
    // its sequence is what gives it away.
    return "\r\nOK\r\n" + encodeFrame(FrameKind::Ok, static_cast<uint8_t>(now - 1), "old") +
           encodeFrame(FrameKind::Refused, now, "\x01" "slot 4 is empty");
  };
  ComportClient client(line, quick());
  const ExchangeResult r = client.request(FrameKind::Load, "\x04");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.detail.find("slot 4 is empty"), std::string::npos) << r.detail;
}

TEST(ComportClient, givesUpAfterThreeDamagedReplies) {
  ScriptedLine line;
  line.answer = [](std::string_view request) {
    std::string reply = encodeFrame(FrameKind::Ok, sequenceOf(request));
    // One flipped bit in the last byte keeps the frame's length but breaks its checksum.
    reply.back() ^= 1;
    return reply;
  };
  ComportClient client(line, quick());
  EXPECT_EQ(client.request(FrameKind::List, {}).code, rtn::kBrokenAnswer);
  // One write for the request and two repeats; the third damaged reply ends the exchange.
  EXPECT_EQ(line.written.size(), 3u);
}

TEST(ComportClient, theHandshakeTellsAModemFromAPhone) {
  ScriptedLine line;
  line.answer = [](std::string_view command) {
    // Echoes the command as a modem does, accepts the plain "AT" and refuses whatever follows it.
    return std::string(command) + (command == "AT\r" ? "\r\nOK\r\n" : "\r\nERROR\r\n");
  };
  ComportClient client(line, quick());
  EXPECT_EQ(client.handshake().code, rtn::kNotAPhone);
}

}  // namespace
}  // namespace nt
