/*
 * Checks the byte form of a phone frame, through encodeFrame and FrameDecoder, and the printable
 * form of received text, through shownText. The frame tests compare fixed bytes, then decode a
 * round trip and damaged copies of it. The text tests build random strings, undo the escapes with
 * one local helper and read code points with the other, so shownText is judged by its result
 * alone.
 */
#include "phone/link/PhoneFrame.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace nt {
namespace {

TEST(PhoneFrame, encodesTheDocumentedLayout) {
  // CRC-16/CCITT-FALSE of "123456789" is 29B1.
  EXPECT_EQ(frameCrc("123456789"), 0x29B1);
  // One payload byte gives 7 + 1 + 2 bytes. The length 01 00 00 00 is little-endian and the
  // checksum comes low byte first; it covers bytes 1 to 7, leaving out the start byte A5.
  const std::string bytes = encodeFrame(FrameKind::Load, 0x11, std::string(1, '\x03'));
  ASSERT_EQ(bytes.size(), 7u + 1u + 2u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\xA5\x07\x11\x01\x00\x00\x00\x03", 8));
  const uint16_t crc = frameCrc(bytes.substr(1, 7));
  EXPECT_EQ(static_cast<uint8_t>(bytes[8]), crc & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[9]), crc >> 8);
}

TEST(PhoneFrame, decodesWhatItEncodesAndNamesEachFault) {
  const Frame sent{0x80, 200, std::string("pay\0load", 8)};
  const std::string bytes = encodeFrame(sent);
  FrameDecoder d;
  size_t used = 0;
  // The decoder must stop at the frame's end and leave "tail" unread. The zero inside the payload
  // shows that the length field ends it, not a terminator.
  ASSERT_EQ(d.feed(bytes + "tail", used), FrameDecoder::State::Done);
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(d.frame(), sent);

  // The payload starts at index 7, so index 8 is the "a" of "pay" and becomes "x". The last length
  // reads 0x00FFFFFF, 16777215 bytes, and is refused from the header alone.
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
  // Nine bytes hold the whole header and two payload bytes.
  FrameDecoder partial;
  EXPECT_EQ(partial.feed(bytes.substr(0, 9), used), FrameDecoder::State::NeedMore);
  EXPECT_TRUE(partial.headerRead());
}

// What a reader of the shown text can undo: a doubled backslash and \xNN.
std::string unescaped(const std::string& shown) {
  std::string out;
  for (size_t i = 0; i < shown.size(); ++i) {
    // Both backslashes are consumed together: \\x41 gives one backslash, then plain x41. Without
    // the extra step the second would start an escape and give "A".
    if (shown[i] == '\\' && i + 1 < shown.size() && shown[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (shown[i] == '\\' && i + 3 < shown.size() && shown[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += shown[i];
    }
  }
  return out;
}

// The code points of well-formed UTF-8; nothing when it is not.
std::optional<std::u32string> codePoints(const std::string& bytes) {
  std::u32string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // A byte from 80 to BF cannot lead, hence 0. For E3 81 82, n is 3, the mask 0F leaves 3, and
    // two shifts by six bits give U+3042.
    const int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > bytes.size()) return std::nullopt;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    out += c;
    i += static_cast<size_t>(n);
  }
  return out;
}

// Texts from the other end as a terminal or a message box would meet them: escape
// sequences, line ends, direction marks, broken and good UTF-8, backslashes.
TEST(ShownText, isOneHarmlessLineThatSaysExactlyWhatCame) {
  // Pieces broken alone may join into good text: C3 before 80 is U+00C0. The zero byte needs the
  // counting constructor, as a literal would end there.
  const std::string pieces[] = {"a", "Z", " ", "\\", "\\x41", "\x1B[2J", "\x1B]0;title\x07", "\r", "\n",
                                "\t", std::string(1, '\0'), "\x7F", "\xC2\x85", "\xE2\x80\xAE", "\xE2\x80\x8B",
                                "\xEF\xBB\xBF", "\xE3\x81\x82", "\xF0\x9F\x8E\xB5", "\xC3", "\xE3\x81",
                                "\xC0\xAF", "\xED\xA0\x80", "\xFF", "\x80"};
  // The fixed seed makes a failing round repeat.
  std::mt19937 random(20);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    const std::string whole = shownText(text, std::string::npos);
    ASSERT_EQ(unescaped(whole), text) << whole;
    const auto points = codePoints(whole);
    ASSERT_TRUE(points) << whole;
    for (char32_t c : *points) {
      ASSERT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F)) << whole;
      ASSERT_FALSE(c == 0xFEFF || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E)) << whole;
    }
    // Cut short, it is the start of the whole text and says that more followed.
    const std::string cut = shownText(text, 20);
    if (cut != whole) {
      ASSERT_EQ(cut.substr(cut.size() - 3), "...");
      ASSERT_EQ(whole.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0) << cut;
      ASSERT_LE(codePoints(cut)->size(), 23u) << cut;
    }
  }
  EXPECT_EQ(shownText("slot 4 is empty"), "slot 4 is empty");
  EXPECT_EQ(shownText("\xE7\xA9\xBA\xE3\x81\x8D"), "\xE7\xA9\xBA\xE3\x81\x8D");  // Japanese stays as it is
  EXPECT_EQ(shownText("done\nComport: done"), "done\\x0AComport: done");
}

TEST(ShownText, showsAtMostTheLimitAndNeverHalfAnEscape) {
  EXPECT_EQ(shownText(std::string(kShownTextLimit, 'a')), std::string(kShownTextLimit, 'a'));
  EXPECT_EQ(shownText(std::string(kShownTextLimit + 1, 'a')), std::string(kShownTextLimit, 'a') + "...");
  EXPECT_EQ(shownText(std::string(100000, 'a') + "\nComport: done").size(), kShownTextLimit + 3);
  // An escape that does not fit whole is left out whole.
  EXPECT_EQ(shownText(std::string(kShownTextLimit - 2, 'a') + "\x1B"), std::string(kShownTextLimit - 2, 'a') + "...");
  // The escape takes four characters, so here it just fits and no dots follow.
  EXPECT_EQ(shownText(std::string(kShownTextLimit - 4, 'a') + "\x1B"), std::string(kShownTextLimit - 4, 'a') + "\\x1B");
}

}  // namespace
}  // namespace nt
