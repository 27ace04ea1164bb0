#include "phone/PhoneFormat.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PhoneTestSongs.h"
#include "phone/ForwardConversion.h"

namespace nt {
namespace {

using test::hexBytes;
using test::songOf;

std::string bytesOfSong(const SongState& st) {
  ForwardFile f;
  EXPECT_EQ(makeForwardData(st, true, f), kForwardOk);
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
    st.song.rhythmNumerator = r.numerator;
    st.song.rhythmDenominator = r.denominator;
    st.song.shift = r.shift;
    relayoutSong(st);
    const std::string bytes = bytesOfSong(st);
    EXPECT_EQ(static_cast<unsigned char>(bytes[46]), r.byte46);
    EXPECT_EQ(static_cast<unsigned char>(bytes[47]), r.byte47);

    const ForwardParseResult back = parseForwardFile(bytes);
    EXPECT_EQ(back.file.shiftByte, r.byte46);
    EXPECT_EQ(back.file.rhythmByte, r.byte47);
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
  st.song.parts[1].wave = 1;
  st.song.parts[1].attack = 3;
  st.song.parts[1].decay = 54;
  st.song.parts[1].release = 2;
  st.song.parts[1].sustain = 17;
  ForwardFile f;
  ASSERT_EQ(makeForwardData(st, true, f), kForwardOk);
  const ForwardParseResult back = parseForwardFile(forwardFileBytes(f));
  EXPECT_EQ(back.status, ForwardParseStatus::Ok);
  EXPECT_EQ(back.closingStep, static_cast<int>(f.steps.size()) - 1);
  EXPECT_EQ(back.file, f);
}

TEST(PhoneFormatTest, MalformedStepDataIsReadAsFarAsItGoes) {
  SongState st = songOf({"  C  4    D  4  "});
  ForwardFile f;
  ASSERT_EQ(makeForwardData(st, true, f), kForwardOk);
  const std::string bytes = forwardFileBytes(f);

  EXPECT_EQ(parseForwardFile(bytes.substr(0, 47)).status, ForwardParseStatus::TooShort);
  EXPECT_EQ(parseForwardFile("").status, ForwardParseStatus::TooShort);

  // Cut inside the second step: only the first step is kept, no closing step.
  const ForwardParseResult cut = parseForwardFile(bytes.substr(0, 48 + 10 + 4));
  EXPECT_EQ(cut.status, ForwardParseStatus::Truncated);
  EXPECT_EQ(cut.file.steps.size(), 1u);
  EXPECT_EQ(cut.closingStep, -1);

  // W of 0 announces no step data at all; a W far beyond the file reads what is there.
  std::string noData = bytes;
  noData[44] = noData[45] = 0;
  EXPECT_TRUE(parseForwardFile(noData).file.steps.empty());
  std::string huge = bytes;
  huge[44] = huge[45] = '\xFF';
  const ForwardParseResult big = parseForwardFile(huge);
  EXPECT_EQ(big.status, ForwardParseStatus::Truncated);
  ASSERT_GE(big.file.steps.size(), f.steps.size());
  EXPECT_TRUE(std::equal(f.steps.begin(), f.steps.end(), big.file.steps.begin()));
  EXPECT_EQ(big.closingStep, -1) << "data that ends short of W has no closing step";
}

TEST(PhoneFormatTest, TheClosingStepIsTheOneThatEndsTheAnnouncedData) {
  // A muted melody 1 with sixteenths at speed 4 and release 2: its notes go out as
  // silent channel-0 entries of length 1 without an envelope word after the first,
  // shaped exactly like the closing step.
  SongState st = songOf({"  C 16    D 16    E  4  ", "  R 16    R 16    G  4  "}, 4);
  st.song.parts[0].volume = 0;
  st.song.parts[0].release = 2;
  ForwardFile f;
  ASSERT_EQ(makeForwardData(st, true, f), kForwardOk);
  ASSERT_EQ(f.steps.size(), 4u);
  ASSERT_TRUE(isClosingStep(f.steps[1]));
  ASSERT_EQ(f.steps[1].words(), 4);
  const std::string bytes = forwardFileBytes(f);

  // W, the bytes given, and the closing step expected.
  struct Row {
    const char* what;
    int words;
    size_t size;
    int closing;
  };
  const int w = f.wordCount;
  const size_t full = bytes.size();
  const size_t stepsEnd = full - 2;  // before the end mark
  const int lastWords = f.steps.back().words();
  for (const Row& r : {
           Row{"as written", w, full, 3},
           Row{"W ends at the length-1 note, which then is the end", w - lastWords - f.steps[2].words(), full, 1},
           Row{"W ends after a step of another shape", w - lastWords, full, -1},
           Row{"one word more than the data", w + 1, stepsEnd, -1},
           Row{"W takes in the end mark as a step", w + 1, full, -1},
       }) {
    SCOPED_TRACE(r.what);
    std::string b = bytes.substr(0, r.size);
    b[44] = static_cast<char>(r.words & 0xFF);
    b[45] = static_cast<char>(r.words >> 8);
    const ForwardParseResult back = parseForwardFile(b);
    EXPECT_EQ(back.closingStep, r.closing);
  }
  // Read as written, every note is kept and nothing after the end is dropped.
  const ForwardParseResult back = parseForwardFile(bytes);
  EXPECT_EQ(back.status, ForwardParseStatus::Ok);
  EXPECT_EQ(back.file, f);
}

}  // namespace
}  // namespace nt
