#include "phone/ForwardConversion.h"

#include <gtest/gtest.h>

#include <climits>

#include "PhoneTestSongs.h"

namespace nt {
namespace {

using test::songOf;

ForwardFile convert(const SongState& st, bool allParts = true) {
  ForwardFile f;
  EXPECT_EQ(makeForwardData(st, allParts, f), kForwardOk);
  return f;
}

TEST(ForwardConversionTest, VolumesAreScaledToASumNear460) {
  struct Row {
    std::array<int, kPartCount> volumes;
    std::array<int, kPartCount> expected;
  };
  for (const Row& r : {Row{{2, 3}, {184, 276}}, Row{{2}, {460}}, Row{{0, 0, 5}, {0, 0, 460}},
                       Row{{1, 2}, {153, 306}}, Row{{5, 5, 5, 5, 5}, {92, 92, 92, 92, 92}},
                       Row{{}, {}}}) {
    SongState st = songOf({});
    for (int k = 0; k < kPartCount; ++k) st.song.parts[k].volume = r.volumes[k];
    EXPECT_EQ(normalisedVolumes(st, true), r.expected);
  }
}

TEST(ForwardConversionTest, ListeningUsesOnlyTheChosenParts) {
  SongState st = songOf({"  C  4  ", "  E  4  "});
  st.song.parts[1].volume = 3;
  st.listenParts.fill(false);
  st.listenParts[1] = true;
  EXPECT_EQ(normalisedVolumes(st, false), (std::array<int, kPartCount>{0, 459}));
  EXPECT_EQ(normalisedVolumes(st, true), (std::array<int, kPartCount>{184, 276}));

  // The silent part's notes are still sent, without amplitude.
  const ForwardFile f = convert(st, false);
  EXPECT_TRUE(f.steps[0].active[0]);
  EXPECT_EQ(f.steps[0].channels[0].amplitude, 0);
  EXPECT_GT(f.steps[0].channels[1].amplitude, 0);
}

TEST(ForwardConversionTest, TiedQuartersBecomeOneNoteAndTheEmptyStepIsLeftOut) {
  // Part 1 ties two quarter Cs; part 2 starts notes only at ticks 0 and 24.
  SongState st = songOf({"  C  4 =  C  4    E  4  "});
  const ForwardFile f = convert(st);
  ASSERT_EQ(f.steps.size(), 3u);  // C (48 units), E, closing
  EXPECT_EQ(f.steps[0].channels[0].length, 48 - 1);
  EXPECT_EQ(f.steps[0].delay, 1);
  EXPECT_EQ(f.steps[1].delay, 48);  // the left-out step's 24 units moved here
  EXPECT_EQ(f.steps[1].channels[0].length, 24 - 1);
  EXPECT_FALSE(f.steps[1].channels[0].envelope);
  EXPECT_EQ(f.wordCount, 5 + 4 + 4 + 1);
  // Delays 1 + 48 + (37 - 24) * 2 - 1, then the longest entry of the E step.
  EXPECT_EQ(f.totalTime, 1u + 48u + 25u + 23u);
}

TEST(ForwardConversionTest, TiesJoinOnlyTheSamePitchWithoutARestBetween) {
  struct Row {
    const char* notes;
    std::vector<int> lengths;  // of part 1's sent notes, release 1 taken off
  };
  for (const Row& r : {
           Row{"  C  4 =  D  4  ", {23, 23}},          // another pitch: two notes
           Row{"  C  4 =  D  4    D  4  ", {23, 23, 23}},  // the D is not tied onward
           Row{"  C  4 =  C  4 =  C  2  ", {95}},      // a chain joins into one
           Row{"  C  4 =  R  4    C  4  ", {23, 23}},  // a rest ends the tie
           Row{"  C  2    C  2.  ", {47, 71}},          // a bar-line split joins again
       }) {
    SCOPED_TRACE(r.notes);
    SongState st = songOf({r.notes});
    const ForwardFile f = convert(st);
    std::vector<int> lengths;
    for (size_t i = 0; i + 1 < f.steps.size(); ++i) lengths.push_back(f.steps[i].channels[0].length);
    EXPECT_EQ(lengths, r.lengths);
  }
}

TEST(ForwardConversionTest, StepsCarryEveryStartingPartWithItsEnvelopeOnce) {
  SongState st = songOf({"  C  4    C  4  ", "", "  R  4  > E# 4  "});
  st.song.parts[2].wave = 1;
  st.song.parts[2].release = 3;
  st.song.shift = 2;
  const ForwardFile f = convert(st);
  ASSERT_EQ(f.steps.size(), 3u);
  EXPECT_TRUE(f.steps[0].active[0]);
  EXPECT_FALSE(f.steps[0].active[2]);
  EXPECT_TRUE(f.steps[0].channels[0].envelope);
  const ForwardStep& second = f.steps[1];
  EXPECT_TRUE(second.active[0] && second.active[2]);
  EXPECT_FALSE(second.channels[0].envelope);
  EXPECT_TRUE(second.channels[2].envelope);
  EXPECT_EQ(second.channels[2].wave, 1);
  EXPECT_EQ(second.channels[2].length, 24 - 3);
  // "> E#" is index 15 + 5 = 20, shifted by 2 to 22: 8192 cos(2 pi 15649 / 80000).
  EXPECT_EQ(second.channels[2].toneCoefficient, 2745);
  EXPECT_EQ(second.words(), 1 + 3 + 4);
}

TEST(ForwardConversionTest, LongGapsAndLongNotesAreRefused) {
  struct Row {
    std::vector<std::string> parts;
    int speed;
    int result;
  };
  // Eighths on part 2 keep the gaps between steps short while part 1 holds a note.
  std::string eighths20, eighths22;
  for (int i = 0; i < 20; ++i) eighths20 += "  E  8  ";
  eighths22 = eighths20 + "  E  8    E  8  ";
  for (const Row& r : {
           Row{{"  C  2    C  2  "}, 1, kForwardDelayTooLong},  // 24 ticks at speed 1: 192 units
           Row{{"  C  2    C  2  "}, 3, kForwardOk},            // 48 units at speed 3
           Row{{"  C  8    R  8    C  8  "}, 1, kForwardOk},    // 12 ticks: 96 units
           Row{{"  C  8    R  8.   C  8  "}, 1, kForwardOk},    // 15 ticks: 120 units
           Row{{"  C  4    R 12    C  8  "}, 1, kForwardDelayTooLong},  // 16 ticks: 128 units
           Row{{"  C  1.=  C  1  ", eighths20}, 1, kForwardOk},              // 576 + 384 = 960
           Row{{"  C  1.=  C  1 =  C  4  ", eighths22}, 1, kForwardLengthTooLong},  // 1056
       }) {
    SCOPED_TRACE(r.parts[0]);
    SongState st;
    newSong(st, 2);
    st.song.speed = r.speed;
    for (size_t k = 0; k < r.parts.size(); ++k) st.song.parts[k].notes = r.parts[k];
    relayoutSong(st);
    ForwardFile f;
    EXPECT_EQ(makeForwardData(st, true, f), r.result);
  }
}

// The song that once overflowed the tick count: its ticks times the phone's units are
// more than an int holds. It is laid out whole, and the send refuses it as too long a
// gap instead of computing a wrapped delay.
TEST(ForwardConversionTest, ASongLongerThanAnIntCountsIsLaidOutAndRefusedBySend) {
  SongState st;
  newSong(st, 2);
  st.song.speed = 1;  // eight units a tick
  st.song.rhythmNumerator = 6;  // a dotted whole rest fills a bar of 6/4
  st.song.rhythmDenominator = 4;
  constexpr Tick kRests = 3'800'000;
  std::string& notes = st.song.parts[0].notes;
  notes.reserve(static_cast<size_t>(kRests + 1) * kTokenSize);
  for (Tick i = 0; i < kRests; ++i) notes += "  R  1. ";
  notes += "  C  4  ";
  relayoutSong(st);
  ASSERT_EQ(st.timelines[0].length, kRests * 72 + 12);
  ASSERT_GT(st.timelines[0].length * 8, Tick{INT_MAX});
  EXPECT_EQ(st.timelines[0].tokens().size(), static_cast<size_t>(kRests + 1));
  EXPECT_EQ(st.timelines[8].length, st.timelines[0].length);
  EXPECT_TRUE(st.songHasNotes);

  ForwardFile phone;
  EXPECT_EQ(makeForwardData(st, true, phone), kForwardDelayTooLong);
}

// The header counts the words of the step data in 16 bits. The song with the most
// sixteenths that fit is announced whole; one more is refused, not announced wrapped.
TEST(ForwardConversionTest, StepDataBeyondTheSixteenBitWordCountIsRefused) {
  SongState st;
  newSong(st, 0);
  st.song.speed = 4;
  st.song.parts[0].volume = 2;
  std::string& notes = st.song.parts[0].notes;
  auto convert = [&](ForwardFile& f) {
    relayoutSong(st);
    return makeForwardData(st, true, f);
  };
  for (int i = 0; i < 16000; ++i) notes += i % 2 ? "  D 16  " : "  C 16  ";
  ForwardFile fits, last;
  ASSERT_EQ(convert(fits), kForwardOk);
  int result = kForwardOk;
  while (result == kForwardOk && notes.size() < 20000 * kTokenSize) {
    last = fits;
    notes += "  E 16  ";
    result = convert(fits);
  }
  EXPECT_EQ(result, kForwardTooLarge);
  EXPECT_GT(last.wordCount, 0xFFFF - 8);
  EXPECT_LE(last.wordCount, 0xFFFF);
  const ForwardParseResult parsed = parseForwardFile(forwardFileBytes(last));
  EXPECT_EQ(parsed.status, ForwardParseStatus::Ok);
  EXPECT_EQ(parsed.file.steps.size(), last.steps.size());
  EXPECT_EQ(parsed.closingStep, static_cast<int>(last.steps.size()) - 1);
}

}  // namespace
}  // namespace nt
