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

// The largest frame: more stray bytes than this are no reply gone astray.
constexpr size_t kLargestFrame = kFrameHeaderSize + kMaxFramePayload + kFrameTrailerSize;

// A line whose other end never stops: every read has bytes at once, the next piece of
// an endless stream, and the line's clock runs as fast as 115200 baud carries them.
// A client that does not keep its own time would read on for ever; after an hour of
// line time the line hangs up, so that such a fault fails the test instead of hanging it.
class EndlessLine : public Line {
 public:
  // The stream, a piece at a time; it is told the sequence number of the last request.
  explicit EndlessLine(std::function<std::string(uint8_t)> stream) : m_stream(std::move(stream)) {}
  std::vector<std::string> written;

  LineStatus write(std::string_view bytes, Deadline) override {
    written.emplace_back(bytes);
    if (bytes.size() > 2) m_sequence = static_cast<uint8_t>(bytes[2]);
    return LineStatus::Ok;
  }
  LineRead read(Deadline) override {
    LineRead r;
    if (m_clock - m_start > std::chrono::hours(1)) {
      r.status = LineStatus::HungUp;
      return r;
    }
    while (m_pending.size() < 1024) m_pending += m_stream(m_sequence);
    r.bytes = m_pending.substr(0, 1024);
    m_pending.erase(0, 1024);
    m_clock += std::chrono::microseconds(r.bytes.size() * 10 * 1000000 / 115200);
    return r;
  }
  void discardInput() override { m_pending.clear(); }
  Deadline now() const override { return m_clock; }
  void pause(std::chrono::milliseconds span) override { m_clock += span; }
  std::chrono::milliseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock - m_start);
  }

 private:
  std::function<std::string(uint8_t)> m_stream;
  std::string m_pending;
  uint8_t m_sequence = 0;
  const Deadline m_start = LineClock::now();
  Deadline m_clock = m_start;
};

// The time a whole reply of the request may take (3 s and twice its longest payload
// at 115200 baud), and the time the line needs for the largest frame.
std::chrono::milliseconds replyTime(FrameKind kind) {
  const size_t bytes = kind == FrameKind::Load ? kMaxFramePayload : 512;
  return std::chrono::milliseconds(3000 + static_cast<long long>(bytes) * 20000 / 115200);
}
const auto kStrayTime = std::chrono::milliseconds(kLargestFrame * 10000 / 115200);

TEST(ComportClient, aPhoneThatNeverStopsSendingIsGivenUpWithinTheReplysTime) {
  struct Case {
    const char* what;
    std::function<std::string(uint8_t)> stream;
    bool stray;  // ends on the stray bytes rather than on the time
  } cases[] = {
      {"bytes that start no frame", [](uint8_t) { return std::string(300, 'x'); }, true},
      {"frames with a bad checksum",
       [](uint8_t seq) {
         std::string f = encodeFrame(FrameKind::Ok, seq, std::string(200, 'p'));
         f.back() ^= 1;
         return f;
       },
       true},
      {"start bytes without end", [](uint8_t) { return std::string(64, '\xA5'); }, true},
      {"replies to another request",
       [](uint8_t seq) { return encodeFrame(FrameKind::Ok, static_cast<uint8_t>(seq + 1), std::string(500, 'o')); },
       false},
      {"frames that are no reply", [](uint8_t seq) { return encodeFrame(FrameKind::Load, seq, "\x01"); }, false},
  };
  for (const Case& c : cases) {
    for (FrameKind kind : {FrameKind::List, FrameKind::Load}) {
      EndlessLine line(c.stream);
      ComportClient client(line, quick());
      const ExchangeResult r = client.request(kind, kind == FrameKind::Load ? "\x01" : "");
      EXPECT_EQ(r.code, rtn::kBrokenAnswer) << c.what << ": " << r.detail;
      // Asking again would only hear more of the same.
      EXPECT_EQ(line.written.size(), 1u) << c.what;
      const auto limit = c.stray ? std::min(replyTime(kind), kStrayTime) : replyTime(kind);
      EXPECT_LE(line.elapsed(), limit + std::chrono::milliseconds(100)) << c.what << " " << frameKindName(uint8_t(kind));
      if (!c.stray || replyTime(kind) > kStrayTime) {
        EXPECT_GE(line.elapsed(), limit - std::chrono::milliseconds(100)) << c.what;
      }
    }
  }
  // The handshake has its own bound: a line that babbles is no phone.
  EndlessLine babble([](uint8_t) { return std::string("OK\r\n"); });
  ComportClient client(babble, quick());
  EXPECT_EQ(client.handshake().code, rtn::kNotAPhone);
  EXPECT_LE(babble.elapsed(), std::chrono::seconds(6));
}

TEST(ComportClient, strayBytesUpToTheLargestFrameArePassedOverAndOneMoreEndsAtOnce) {
  for (const size_t stray : {kLargestFrame - 1, kLargestFrame, kLargestFrame + 1}) {
    ScriptedLine line;
    line.answer = [&](std::string_view request) {
      return std::string(stray, 'x') + encodeFrame(FrameKind::Ok, sequenceOf(request), "names");
    };
    ComportClient client(line, quick());
    const ExchangeResult r = client.request(FrameKind::List, {});
    EXPECT_EQ(r.code, stray > kLargestFrame ? rtn::kBrokenAnswer : rtn::kOk) << stray;
    EXPECT_EQ(line.written.size(), 1u) << stray;
  }
}

// A reply that carries another request's number answers nothing: with no other reply
// it is a broken answer, not silence, and the request is sent again.
TEST(ComportClient, aReplyWithAnotherSequenceNumberIsABrokenAnswer) {
  ScriptedLine line;
  line.answer = [](std::string_view request) {
    return encodeFrame(FrameKind::Ok, static_cast<uint8_t>(sequenceOf(request) + 7), "names");
  };
  ComportClient client(line, quick());
  const ExchangeResult r = client.request(FrameKind::List, {});
  EXPECT_EQ(r.code, rtn::kBrokenAnswer) << r.detail;
  EXPECT_EQ(line.written.size(), 3u);
}

// A refusal's text as a hostile phone sends it: terminal controls, a fake last line,
// invisible direction marks and a hundred thousand characters.
TEST(ComportClient, aRefusalsTextIsShownAsOneShortHarmlessLine) {
  const std::string hostile = "\x1B[2J\x1B]0;owned\x07slot\r\nComport: done\n\xE2\x80\xAE" + std::string(100000, 'A');
  ScriptedLine line;
  line.answer = [&](std::string_view request) {
    return encodeFrame(FrameKind::Refused, sequenceOf(request), "\x01" + hostile);
  };
  ComportClient client(line, quick());
  const ExchangeResult r = client.request(FrameKind::Load, "\x04");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.detail, "the phone refused: \\x1B[2J\\x1B]0;owned\\x07slot\\x0D\\x0AComport: done\\x0A\\xE2\\x80...");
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
