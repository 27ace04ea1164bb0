/*
 * Checks the phone link's framing in both directions: the exact bytes the encoder emits, and how a
 * decoder fed those bytes, damaged ones or a cut-off frame reports completion, a named fault or a
 * need for more.
 */
#include "phone/link/PhoneFrame.h"

#include <gtest/gtest.h>

namespace nt {
namespace {

TEST(PhoneFrame, encodesTheDocumentedLayout) {
  // CRC-16/CCITT-FALSE of "123456789" is 29B1.
  EXPECT_EQ(frameCrc("123456789"), 0x29B1);
  const std::string bytes = encodeFrame(FrameKind::Load, 0x11, std::string(1, '\x03'));
  ASSERT_EQ(bytes.size(), 7u + 1u + 2u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\xA5\x07\x11\x01\x00\x00\x00\x03", 8));
  // The checksum covers bytes 1 to 7, kind through payload, without the start byte, and is sent
  // low byte first.
  const uint16_t crc = frameCrc(bytes.substr(1, 7));
  EXPECT_EQ(static_cast<uint8_t>(bytes[8]), crc & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[9]), crc >> 8);
}

TEST(PhoneFrame, decodesWhatItEncodesAndNamesEachFault) {
  const Frame sent{0x80, 200, std::string("pay\0load", 8)};
  const std::string bytes = encodeFrame(sent);
  FrameDecoder d;
  size_t used = 0;
  ASSERT_EQ(d.feed(bytes + "tail", used), FrameDecoder::State::Done);
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(d.frame(), sent);

  struct Case {
    const char* what;
    std::string bytes;
    FrameFault fault;
  } cases[] = {
      {"no start byte", "Z" + bytes, FrameFault::Garbage},
      {"flipped payload bit", bytes.substr(0, 8) + "x" + bytes.substr(9), FrameFault::Checksum},
      {"length above the largest song", std::string("\xA5\x02\x01\xFF\xFF\xFF\x00", 7), FrameFault::Length},
  };
  for (const Case& c : cases) {
    FrameDecoder bad;
    EXPECT_EQ(bad.feed(c.bytes, used), FrameDecoder::State::Bad) << c.what;
    EXPECT_EQ(bad.fault(), c.fault) << c.what;
  }
  // Nine bytes are the 7-byte header plus two of the eight payload bytes, so the header is known
  // while the frame stays unfinished.
  FrameDecoder partial;
  EXPECT_EQ(partial.feed(bytes.substr(0, 9), used), FrameDecoder::State::NeedMore);
  EXPECT_TRUE(partial.headerRead());
}

}  // namespace
}  // namespace nt
