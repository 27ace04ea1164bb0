#include "phone/PhoneFormat.h"

#include <gtest/gtest.h>

#include "PhoneTestSongs.h"
#include "phone/ForwardConversion.h"

namespace nt {
namespace {

using test::hexBytes;
using test::songOf;

std::string bytesOfSong(const SongState& st) {
  ForwardFile f;
  EXPECT_EQ(lMakeForwardData(st, true, f), kForwardOk);
  return forwardFileBytes(f);
}

TEST(PhoneFormatTest, OneQuarterCIsWrittenByteForByte) {
  SongState st = songOf({"  C  4  "});
  const std::string expected =
      std::string("T\0u\0n\0e\0", 8) + std::string(32, '\0') +
      hexBytes("31 00 00 00"  // total time 49: delays 1 + 25, longest length 23
               "0A 00"        // W: 9 words of steps + 1
               "26 36"        // shift 0 + 38; 4/4 at speed 3
               "81 00 | 59 75 | F0 05 | BD 05 | A1 7F"  // delay 1, channel 0: 7510, 23 units, amplitude 1469, A1 D127 R1 S1
               "99 00 | 6D 78 | 50 00 | 00 00"          // closing step: delay 25, 7707, length 1, silent
               "00 00");                                // end mark
  EXPECT_EQ(bytesOfSong(st), expected);
}

TEST(PhoneFormatTest, HeaderBytesForRhythmSpeedAndShift) {
  struct Row {
    int numerator, denominator, speed, shift;
    int byte46, byte47;
  };
  for (const Row& r : {Row{4, 4, 3, 0, 38, 54}, Row{3, 8, 2, -2, 36, 41}, Row{16, 16, 4, 38, 76, 255},
                       Row{1, 2, 1, -38, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << r.numerator << "/" << r.denominator << " speed " << r.speed);
    SongState st = songOf({"  A  4  "}, r.speed);
    st.song.RhythmNumerator = r.numerator;
    st.song.RhythmDenominator = r.denominator;
    st.song.Shift = r.shift;
    sbRelayoutSong(st);
    const std::string bytes = bytesOfSong(st);
    EXPECT_EQ(static_cast<unsigned char>(bytes[46]), r.byte46);
    EXPECT_EQ(static_cast<unsigned char>(bytes[47]), r.byte47);

    const ForwardParseResult back = parseForwardFile(bytes);
    EXPECT_EQ(back.file.ShiftByte, r.byte46);
    EXPECT_EQ(back.file.RhythmByte, r.byte47);
  }
}

TEST(PhoneFormatTest, NamesAreCutToTwentyUnitsAndReadBack) {
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
  const std::string record = nameRecord(longName);
  ASSERT_EQ(record.size(), 40u);
  EXPECT_EQ(nameFromRecord(record), "ABCDEFGHIJKLMNOPQRST");

  const std::string shortRecord = nameRecord("Abc");
  EXPECT_EQ(shortRecord, std::string("A\0b\0c\0", 6) + std::string(34, '\0'));
  EXPECT_EQ(nameFromRecord(shortRecord), "Abc");

  // Japanese characters are one unit each; a pair beyond the BMP is never cut in half.
  EXPECT_EQ(nameFromRecord(nameRecord("\xE6\x9B\xB2")), "\xE6\x9B\xB2");
  const std::string nineteenAndPair = std::string(19, 'a') + "\xF0\x9F\x8E\xB5";
  EXPECT_EQ(nameFromRecord(nameRecord(nineteenAndPair)), std::string(19, 'a'));
  EXPECT_EQ(nameFromRecord(nameRecord("a\xF0\x9F\x8E\xB5")), "a\xF0\x9F\x8E\xB5");

  // Unpaired surrogates and malformed UTF-8 never give malformed text.
  EXPECT_EQ(nameFromRecord(std::string("\x00\xD8" "A\0", 4)), "\xEF\xBF\xBD" "A");
  EXPECT_EQ(nameFromRecord(nameRecord("a\xFF" "b")), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(nameFromRecord(std::string(40, '\0')), "");
  // Controls (a line break would end the song file's name line) become "?".
  EXPECT_EQ(nameFromRecord(std::string("A\0\r\0\n\0\x7F\0B\0", 10)), "A???B");
}

TEST(PhoneFormatTest, BytesParseBackIntoTheSameFile) {
  SongState st = songOf({"  C  4 =  C  4    E  8.   G 16  ", "  R  4  < A# 2  ", "", ">>B  4  "});
  st.song.Parts[1].Wave = 1;
  st.song.Parts[1].Attack = 3;
  st.song.Parts[1].Decay = 54;
  st.song.Parts[1].Release = 2;
  st.song.Parts[1].Sustain = 17;
  ForwardFile f;
  ASSERT_EQ(lMakeForwardData(st, true, f), kForwardOk);
  const ForwardParseResult back = parseForwardFile(forwardFileBytes(f));
  EXPECT_EQ(back.status, ForwardParseStatus::Ok);
  EXPECT_EQ(back.closingStep, static_cast<int>(f.Steps.size()) - 1);
  EXPECT_EQ(back.file, f);
}

TEST(PhoneFormatTest, MalformedStepDataIsReadAsFarAsItGoes) {
  SongState st = songOf({"  C  4    D  4  "});
  ForwardFile f;
  ASSERT_EQ(lMakeForwardData(st, true, f), kForwardOk);
  const std::string bytes = forwardFileBytes(f);

  EXPECT_EQ(parseForwardFile(bytes.substr(0, 47)).status, ForwardParseStatus::TooShort);
  EXPECT_EQ(parseForwardFile("").status, ForwardParseStatus::TooShort);

  // Cut inside the second step: only the first step is kept, no closing step.
  const ForwardParseResult cut = parseForwardFile(bytes.substr(0, 48 + 10 + 4));
  EXPECT_EQ(cut.status, ForwardParseStatus::Truncated);
  EXPECT_EQ(cut.file.Steps.size(), 1u);
  EXPECT_EQ(cut.closingStep, -1);

  // W of 0 announces no step data at all; a W far beyond the file reads what is there.
  std::string noData = bytes;
  noData[44] = noData[45] = 0;
  EXPECT_TRUE(parseForwardFile(noData).file.Steps.empty());
  std::string huge = bytes;
  huge[44] = huge[45] = '\xFF';
  const ForwardParseResult big = parseForwardFile(huge);
  EXPECT_EQ(big.file.Steps, f.Steps);
  EXPECT_EQ(big.closingStep, 2);
}

TEST(PhoneFormatTest, ALengthOfOneOnChannelZeroIsTheEndOnlyWhenItLooksLikeIt) {
  // A sixteenth at speed 4 with release 2 is sent with length 1, like the closing step.
  SongState st = songOf({"  C 16    D  4  "}, 4);
  st.song.Parts[0].Release = 2;
  ForwardFile f;
  ASSERT_EQ(lMakeForwardData(st, true, f), kForwardOk);
  ASSERT_EQ(f.Steps[0].Channels[0].Length, 1);
  const ForwardParseResult back = parseForwardFile(forwardFileBytes(f));
  EXPECT_EQ(back.file.Steps.size(), 3u);
  EXPECT_EQ(back.closingStep, 2);
}

}  // namespace
}  // namespace nt
