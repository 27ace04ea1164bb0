// ninetone-phone as a program: its pseudo-terminal answers the port search and the
// protocol, refuses what is malformed, and renders what it plays.
#include <gtest/gtest.h>

#include "phone/PhoneRig.h"
#include "phone/SerialPortSetup.h"
#include "phone/PhoneSound.h"
#include "synth/WavFile.h"
#include "phone/link/PhoneFrame.h"
#include "phone/link/SerialLine.h"
#include "phone/PortMapping.h"

namespace nt {
namespace {

using test::PhoneRig;
using namespace std::chrono_literals;

// Sends bytes and collects the reply until the line is quiet for a moment.
std::string talk(SerialLine& line, std::string_view bytes, std::chrono::milliseconds quiet = 300ms) {
  // EXPECT rather than ASSERT, because ASSERT needs a void function; a failed write is recorded
  // and the read still runs.
  EXPECT_EQ(line.write(bytes, LineClock::now() + 2s), LineStatus::Ok);
  std::string reply;
  for (;;) {
    // The first bytes may take 3 s; after that each read waits only `quiet`, which bounds the gaps
    // and not the whole reply.
    const LineRead got = line.read(LineClock::now() + (reply.empty() ? 3000ms : quiet));
    // A timeout and a broken line end the loop alike, so silence yields an empty string.
    if (got.status != LineStatus::Ok) return reply;
    reply += got.bytes;
  }
}

// The port search's check, as the serial port window runs it.
AtVerdict searchCheck(SerialLine& line) {
  AtVerdict verdict = AtVerdict::SendQuery;
  // The second command goes out only when the first reply was judged SendQuery; another verdict
  // ends the check at once.
  for (int step = 0; step < 2 && verdict == AtVerdict::SendQuery; ++step)
    verdict = judgeAtReply(step, talk(line, atCommand(step)));
  return verdict;
}

TEST(PhoneEndToEnd, thePortSearchFindsThePhoneAndNotAPlainModem) {
  PhoneRig rig;
  rig.startPhone();
  SerialLine line;
  // Reached the way the program reaches it: a port number mapped to the link.
  ASSERT_EQ(line.open(portDevice(test::kRigPort)), "");
  EXPECT_EQ(searchCheck(line), AtVerdict::PhoneFound);
  line.close();
  rig.stopPhone();

  rig.startPhone({"--fault", "at-only"});
  ASSERT_EQ(line.open(rig.link()), "");
  EXPECT_EQ(searchCheck(line), AtVerdict::NotAPhone);
}

TEST(PhoneEndToEnd, malformedInputGetsAClearReplyAndALogLine) {
  PhoneRig rig;
  rig.startPhone();
  SerialLine line;
  ASSERT_EQ(line.open(rig.link()), "");
  // Gives the first payload byte of a Malformed frame, or -1 when the reply is incomplete, of
  // another kind or without payload.
  auto faultOf = [](const std::string& reply) {
    FrameDecoder d;
    size_t used = 0;
    if (d.feed(reply, used) != FrameDecoder::State::Done || d.frame().kind != static_cast<uint8_t>(FrameKind::Malformed) ||
        d.frame().payload.empty())
      return -1;
    return static_cast<int>(d.frame().payload[0]);
  };
  // Frames are refused as NotBinary until AT-SGBP=2 has been accepted, so this check must stay
  // ahead of the next line.
  EXPECT_EQ(faultOf(talk(line, encodeFrame(FrameKind::List, 1))), static_cast<int>(FrameFault::NotBinary));
  EXPECT_EQ(talk(line, "AT-SGBP=2\r"), "AT-SGBP=2\r\r\nOK\r\n");
  // The length is spelled out because the text starts with a zero byte, where a plain C string
  // would end: 3 escaped bytes and 7 letters make 10.
  EXPECT_EQ(faultOf(talk(line, std::string("\x00\xFF\x13garbage", 10))), static_cast<int>(FrameFault::Garbage));
  std::string damaged = encodeFrame(FrameKind::Load, 2, std::string(1, '\x01'));
  // One bit flipped after encoding, so the frame no longer agrees with its checksum.
  damaged[7] ^= 0x40;
  EXPECT_EQ(faultOf(talk(line, damaged)), static_cast<int>(FrameFault::Checksum));
  // A frame that stops half-way is answered once the line stays quiet.
  EXPECT_EQ(faultOf(talk(line, encodeFrame(FrameKind::Load, 3, std::string(1, '\x01')).substr(0, 6), 2000ms)),
            static_cast<int>(FrameFault::Incomplete));
  // Waits for the process to end, so the log is complete before it is read.
  rig.stopPhone();
  const std::string log = rig.read(rig.log());
  EXPECT_NE(log.find("malformed input: checksum mismatch"), std::string::npos) << log;
  EXPECT_NE(log.find("malformed input: frame cut short"), std::string::npos) << log;
}

TEST(PhoneEndToEnd, playingRendersTheSongIntoAWavFile) {
  PhoneRig rig;
  rig.startPhone({"--wav", (rig.dir / "wav").string()});
  const ForwardFile song = test::bigSong(3, "Three");
  ASSERT_TRUE(writeForwardFile(rig.files().forwardFile(), song).ok());
  ASSERT_EQ(rig.op(transferArguments(TransferOp::PlayCurrent, 255, rig.files())).result, 0);
  const WavReadResult wav = parseWav(rig.read((rig.dir / "wav" / "current.wav").string()));
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.sampleRate, kToneSampleRate);
  // Compared sample for sample: the phone has to render exactly as renderSong does here.
  EXPECT_EQ(wav.samples, renderSong(song).samples);
}

TEST(PhoneEndToEnd, aFileWhereTheLinkShouldGoIsLeftAlone) {
  PhoneRig rig;
  ASSERT_TRUE(writeFileAtomically(rig.link(), "mine").ok());
  // Spawned directly, since startPhone would wait 5 s for a symbolic link and then fail. The rig
  // does not hold this pid, so the test reaps it itself.
  const pid_t pid = PhoneRig::spawn({NT_PHONE_PATH, rig.link(), "--slots", rig.slotDir.string(), "--no-sound"},
                                    (rig.dir / "phone.err").string());
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(rig.read(rig.link()), "mine");
  EXPECT_NE(rig.read((rig.dir / "phone.err").string()).find("is not a link"), std::string::npos);
}

}  // namespace
}  // namespace nt
