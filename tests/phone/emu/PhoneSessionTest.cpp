/*
 * Drives a PhoneSession in memory, with no port and no waiting: bytes go in through receive, its
 * answer comes back as a string, and time is a variable that the tests move. A session starts out
 * speaking AT text, so a test that wants framed requests calls enterBinary first. From then on ask
 * encodes a request, say delivers it and reply decodes what came back. The slots, the player and
 * the log belong to the fixture, which lets a test check what a request did as well as what it
 * answered.
 */
#include "phone/emu/PhoneSession.h"

#include <gtest/gtest.h>

#include "../PhoneTestSongs.h"
#include "phone/ForwardConversion.h"
#include "phone/SerialPortSetup.h"
#include "phone/emu/PhoneSong.h"

namespace nt {
namespace {

using namespace std::chrono_literals;

// Both melodies last a half note (4 + 4 against 2). The name is a parameter so that tests can tell
// stored songs apart.
std::string sampleSong(const std::string& name = "Tune") {
  SongState st = test::songOf({"  C  4    E  4  ", "  G  2  "});
  st.song.name = name;
  ForwardFile f;
  EXPECT_EQ(makeForwardData(st, true, f), kForwardOk);
  return forwardFileBytes(f);
}

class PhoneSessionTest : public testing::Test {
 protected:
  MemorySlotStore slots;
  SilentPlayer player;
  std::vector<std::string> log;
  PhoneSessionOptions options;
  // Declared after the slots, player and log, so it is destroyed before them; the log callback
  // reaches the fixture through this.
  std::unique_ptr<PhoneSession> session;
  LineClock::time_point now = LineClock::now();

  void SetUp() override { start(); }
  // Options are handed over at construction, so a test that changes them after SetUp must call
  // this again. Slots, player and log carry over to the new session.
  void start() {
    session = std::make_unique<PhoneSession>(slots, player, [this](const std::string& l) { log.push_back(l); }, options);
  }
  // Each delivery comes 1 ms after the last, so successive calls count as one burst unless the
  // test moves now itself.
  std::string say(std::string_view bytes) { return session->receive(bytes, now += 1ms); }
  void enterBinary() { ASSERT_EQ(say("AT-SGBP=2\r"), "AT-SGBP=2\r\r\nOK\r\n"); }

  // The one reply frame in the bytes.
  Frame reply(std::string_view bytes) {
    // A new decoder for each answer, so nothing is left over from the one before. Done with used
    // equal to the size proves exactly one frame: a second frame or stray text would leave bytes
    // unused.
    FrameDecoder d;
    size_t used = 0;
    EXPECT_EQ(d.feed(bytes, used), FrameDecoder::State::Done) << "no whole frame in the reply";
    EXPECT_EQ(used, bytes.size()) << "bytes after the reply";
    return d.frame();
  }
  Frame ask(FrameKind kind, std::string_view payload, uint8_t sequence = 7) {
    return reply(say(encodeFrame(kind, sequence, payload)));
  }
  // Built by count because slot 0 is a NUL byte, which a plain C string would lose.
  static std::string slotByte(int slot) { return std::string(1, static_cast<char>(slot)); }
};

TEST_F(PhoneSessionTest, answersThePortSearchByteForByte) {
  const std::string probe = say(kAtProbe);
  EXPECT_EQ(probe, kAtProbeReply);
  EXPECT_EQ(judgeAtReply(0, probe), AtVerdict::SendQuery);
  const std::string query = say(kAtQuery);
  EXPECT_EQ(query, kAtQueryReply);
  EXPECT_EQ(judgeAtReply(1, query), AtVerdict::PhoneFound);
  EXPECT_EQ(say("ATZ\r"), "ATZ\r\r\nERROR\r\n");
}

TEST_F(PhoneSessionTest, aPlainModemPassesOnlyTheFirstCheck) {
  options.fault = PhoneFault::AtOnly;
  start();
  EXPECT_EQ(judgeAtReply(0, say(kAtProbe)), AtVerdict::SendQuery);
  EXPECT_EQ(judgeAtReply(1, say(kAtQuery)), AtVerdict::NotAPhone);
}

TEST_F(PhoneSessionTest, storesListsLoadsPlaysAndDeletes) {
  enterBinary();
  const std::string song = sampleSong("Chime");
  EXPECT_EQ(ask(FrameKind::Send, slotByte(3) + song).kind, static_cast<uint8_t>(FrameKind::Ok));

  const Frame list = ask(FrameKind::List, {});
  ASSERT_EQ(list.kind, static_cast<uint8_t>(FrameKind::Ok));
  const NameFileResult names = parseNameFile(list.payload);
  ASSERT_TRUE(names.ok);
  // Slot numbers start at 1 and the list at 0, so slot 3 is entry 2.
  EXPECT_EQ(names.names[2], "Chime");
  EXPECT_EQ(names.names[0], "");

  // Sequence 9 instead of the usual 7 shows that the reply carries the number of its own request.
  const Frame load = ask(FrameKind::Load, slotByte(3), 9);
  EXPECT_EQ(load.sequence, 9);
  EXPECT_EQ(load.payload, song);

  EXPECT_EQ(ask(FrameKind::PlaySlot, slotByte(3)).kind, static_cast<uint8_t>(FrameKind::Ok));
  EXPECT_EQ(ask(FrameKind::PlaySong, song).kind, static_cast<uint8_t>(FrameKind::Ok));
  EXPECT_EQ(ask(FrameKind::Stop, slotByte(255)).kind, static_cast<uint8_t>(FrameKind::Ok));
  EXPECT_EQ(player.plays, 2);
  EXPECT_EQ(player.stops, 1);

  EXPECT_EQ(ask(FrameKind::Delete, slotByte(3)).kind, static_cast<uint8_t>(FrameKind::Ok));
  EXPECT_FALSE(slots.read(3));
  // Seven framed requests were made above, so this asks for at least one log line for each.
  EXPECT_GE(log.size(), 7u);
}

TEST_F(PhoneSessionTest, refusesRequestsItCannotServe) {
  enterBinary();
  const std::string song = sampleSong();
  struct Case {
    const char* what;
    FrameKind kind;
    std::string payload;
    Refusal refusal;
  } cases[] = {
      {"load of an empty slot", FrameKind::Load, slotByte(4), Refusal::EmptySlot},
      {"play of an empty slot", FrameKind::PlaySlot, slotByte(4), Refusal::EmptySlot},
      {"slot 11", FrameKind::Send, slotByte(11) + song, Refusal::BadSlot},
      {"slot 0", FrameKind::Delete, slotByte(0), Refusal::BadSlot},
      {"stop of slot 12", FrameKind::Stop, slotByte(12), Refusal::BadSlot},
      {"two slot bytes", FrameKind::Load, slotByte(1) + slotByte(2), Refusal::BadRequest},
      {"unknown request", static_cast<FrameKind>(0x33), "", Refusal::BadRequest},
      {"play of bad data", FrameKind::PlaySong, "not a song", Refusal::BadSong},
  };
  for (const Case& c : cases) {
    const Frame r = ask(c.kind, c.payload);
    EXPECT_EQ(r.kind, static_cast<uint8_t>(FrameKind::Refused)) << c.what;
    ASSERT_FALSE(r.payload.empty()) << c.what;
    EXPECT_EQ(r.payload[0], static_cast<char>(c.refusal)) << c.what;
  }
}

TEST_F(PhoneSessionTest, refusesMalformedSongsAndKeepsTheOldOne) {
  enterBinary();
  const std::string good = sampleSong("Old");
  ASSERT_EQ(ask(FrameKind::Send, slotByte(1) + good).kind, static_cast<uint8_t>(FrameKind::Ok));
  // Works on a copy, so every case differs from the good song in its own change alone.
  auto changed = [&](size_t at, char value) {
    std::string s = good;
    s[at] = value;
    return s;
  };
  const size_t lengthWord = 48 + 2 + 2;  // first step: header word, pitch word, then length
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 6)},
      {"one byte more", good + '\0'},
      {"no end mark", changed(good.size() - 1, 1)},
      {"word count too small", changed(44, static_cast<char>(good[44] - 1))},
      {"no name", std::string(40, '\0') + good.substr(40)},
      {"reserved bit of a length word", changed(lengthWord, static_cast<char>(good[lengthWord] | 0x01))},
      {"pitch word without its low bit", changed(50, static_cast<char>(good[50] & ~1))},
      {"shift out of range", changed(46, 100)},
      {"first step at once", changed(48, static_cast<char>(good[48] & 0x80))},
      {"header only", good.substr(0, 48)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(checkPhoneSong(c.bytes).ok) << c.what;
    const Frame r = ask(FrameKind::Send, slotByte(1) + c.bytes);
    EXPECT_EQ(r.kind, static_cast<uint8_t>(FrameKind::Refused)) << c.what;
    // Slot 1 must still hold the first song after each refusal, byte for byte.
    EXPECT_EQ(slots.read(1), good) << c.what;
  }
}

TEST_F(PhoneSessionTest, answersMalformedInputWithItsReason) {
  auto reason = [&](std::string_view bytes) {
    const Frame r = reply(bytes);
    EXPECT_EQ(r.kind, static_cast<uint8_t>(FrameKind::Malformed));
    // An empty payload gives -1, which matches no reason, instead of reading past its end.
    return r.payload.empty() ? -1 : static_cast<int>(r.payload[0]);
  };
  EXPECT_EQ(reason(say(encodeFrame(FrameKind::List, 1))), static_cast<int>(FrameFault::NotBinary));
  enterBinary();

  EXPECT_EQ(reason(say("\x01\x02junk")), static_cast<int>(FrameFault::Garbage));
  EXPECT_EQ(say("more junk"), "") << "one reply for one burst";
  now += 100ms;  // the line falls quiet: the next frame is read afresh
  EXPECT_EQ(ask(FrameKind::List, {}).kind, static_cast<uint8_t>(FrameKind::Ok));

  std::string damaged = encodeFrame(FrameKind::List, 2);
  // Flips one bit in the trailer; kind, sequence and length stay intact, so only the checksum can
  // be at fault.
  damaged.back() ^= 0x01;
  EXPECT_EQ(reason(say(damaged)), static_cast<int>(FrameFault::Checksum));
  now += 100ms;

  std::string huge = encodeFrame(FrameKind::Send, 3);
  // Byte 6 is the highest of the four length bytes, lowest first: 0x10 there means 0x10000000.
  // Only the seven header bytes are sent, so the length must be refused before any payload
  // arrives.
  huge[6] = 0x10;  // a length of 256 MiB
  EXPECT_EQ(reason(say(huge.substr(0, 7))), static_cast<int>(FrameFault::Length));
  now += 100ms;

  // Five bytes end in the middle of the length field, so the session can only wait for more.
  const std::string half = encodeFrame(FrameKind::Load, 4, slotByte(1)).substr(0, 5);
  EXPECT_EQ(say(half), "");
  // tick is given a later time but now itself stays put, so both spans count from the arrival of
  // the half frame: silence at 500 ms, the Incomplete reply by 1100 ms.
  EXPECT_EQ(session->tick(now + 500ms), "") << "still inside the allowed gap";
  EXPECT_EQ(reason(session->tick(now + 1100ms)), static_cast<int>(FrameFault::Incomplete));
}

}  // namespace
}  // namespace nt
