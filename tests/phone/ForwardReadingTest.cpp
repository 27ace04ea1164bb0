#include "phone/ForwardReading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>
#include <vector>

#include "LargestPhoneFile.h"
#include "PhoneTestSongs.h"
#include "base/ScriptedPrompter.h"
#include "phone/ForwardConversion.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"
#include "song/SongFile.h"

namespace nt {
namespace {

using test::songOf;
using test::soundOf;

// Sends the song and loads it back as the main window's Load does.
SongState roundTrip(const SongState& sent) {
  ForwardFile f;
  EXPECT_EQ(makeForwardData(sent, true, f), kForwardOk);
  const ForwardParseResult parsed = parseForwardFile(forwardFileBytes(f));
  SongState st;
  applyForwardFile(st, parsed);
  notesFromTimelines(st);
  relayoutSong(st);
  return st;
}

void expectSameMusic(const SongState& a, const SongState& b) {
  EXPECT_EQ(b.song.name, a.song.name);
  EXPECT_EQ(b.song.speed, a.song.speed);
  EXPECT_EQ(b.song.shift, a.song.shift);
  EXPECT_EQ(b.song.rhythmNumerator, a.song.rhythmNumerator);
  EXPECT_EQ(b.song.rhythmDenominator, a.song.rhythmDenominator);
  for (int k = 0; k < kPartCount; ++k) {
    SCOPED_TRACE(testing::Message() << "part " << k + 1);
    const MelodyPart& x = a.song.parts[k];
    const MelodyPart& y = b.song.parts[k];
    EXPECT_EQ(soundOf(y.notes, b.song.shift), soundOf(x.notes, a.song.shift));
    if (soundOf(x.notes, 0).empty()) continue;
    EXPECT_EQ(std::tie(y.wave, y.attack, y.decay, y.release, y.sustain),
              std::tie(x.wave, x.attack, x.decay, x.release, x.sustain));
  }
}

// The phone keeps whatever name it was given; a loaded name is taken in by the same
// rule as every other name, so it cannot close its brackets in a saved song.
TEST(ForwardReadingTest, LoadedNamesAreCleaned) {
  SongState sent = songOf({"  C  4  "});
  ForwardFile f;
  ASSERT_EQ(makeForwardData(sent, true, f), kForwardOk);
  f.name = "a]b\nc";
  SongState st;
  applyForwardFile(st, parseForwardFile(forwardFileBytes(f)));
  EXPECT_EQ(st.song.name, "a?b?c");
}

TEST(ForwardReadingTest, SongsComeBackWithTheirNotesRhythmAndSettings) {
  SongState tune = songOf({"  C  4    E  4    G  4  > C  2. ",
                           "  R  4    A  4    A  4    R  2.   G  8    G  8 =  G  8    F# 8  "});
  tune.song.shift = -2;
  tune.song.parts[1].wave = 1;
  tune.song.parts[1].attack = 2;
  tune.song.parts[1].decay = 40;
  tune.song.parts[1].release = 3;
  tune.song.parts[1].sustain = 9;

  // Part 1 silent: the closing step is channel 0's first activity.
  SongState waltz = songOf({"", "  E 12    F 12    G 12  > C  2    R  4    B  8.   A 16  ",
                            "< G  2.   R  8  < B  8    C  4 =  C  8    D  8  "},
                           2, 3);
  waltz.song.rhythmNumerator = 3;
  waltz.song.shift = 5;
  waltz.song.parts[2].release = 2;
  relayoutSong(waltz);

  // Notes below the phone's range, lifted by the shift; speed 4 and 6/8.
  SongState lifted = songOf({"< C  8  < D  8  < E  4.   R  8. < F 16  ", "", "", "", "", "", "",
                             "", "> B 16  > A 16    R  2  "},
                            4, 4);
  lifted.song.rhythmNumerator = 6;
  lifted.song.rhythmDenominator = 8;
  lifted.song.shift = 12;
  // Sixteenths at speed 4 with release 2 are sent 1 unit long, like the end mark.
  lifted.song.parts[0].release = 2;
  lifted.song.parts[8].release = 2;
  relayoutSong(lifted);

  for (const SongState* song : {&tune, &waltz, &lifted}) expectSameMusic(*song, roundTrip(*song));
}

TEST(ForwardReadingTest, VolumeLevelsFromNormalisedVolumes) {
  struct Row {
    std::array<int, kPartCount> volumes;
    std::array<int, kPartCount> levels;
  };
  for (const Row& r : {
           Row{{184, 276}, {2, 3}},            // x = 1.5
           Row{{0, 0, 460}, {0, 0, 2}},        // one volume: level 2
           Row{{204, 255}, {4, 5}},            // x = 1.25 (levels 4 and 5 as sent)
           Row{{197, 262}, {3, 4}},            // x = 1.33 (levels 3 and 4 as sent)
           Row{{100, 350, 100}, {1, 3, 1}},    // x = 3.5
           Row{{10, 20, 30, 40, 50, 60}, {1, 2, 3, 4, 5, 5}},  // a sixth value: nearest level
       }) {
    EXPECT_EQ(volumeLevelsFromVolumes(r.volumes), r.levels);
  }
}

TEST(ForwardReadingTest, VolumeLevelsSurviveTheTrip) {
  const std::vector<std::vector<int>> combos = {
      {2}, {5}, {2, 3}, {3, 4}, {4, 5}, {3, 5}, {2, 4}, {2, 5}, {1, 3}, {1, 4}, {1, 5},
      {1, 2, 3}, {2, 3, 4}, {2, 3, 5}, {3, 4, 5}, {1, 2, 4}, {1, 2, 5}, {2, 4, 5}, {1, 3, 4},
      {1, 3, 5}, {1, 4, 5}, {1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}, {1, 3, 4, 5},
      {2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1, 1, 1, 4}};
  // Not every mix can come back: 1 and 2 scale like 2 and 4, and the truncated volumes of
  // 2, 2, 3, 3, 5 (61 and 91) fall below the ratio 1.5 of 2 and 3.
  for (const std::vector<int>& levels : combos) {
    SCOPED_TRACE(testing::PrintToString(levels));
    SongState st = songOf({});
    for (size_t k = 0; k < levels.size(); ++k) {
      st.song.parts[k].notes = "  C  4    G  4  ";
      st.song.parts[k].volume = levels[k];
    }
    relayoutSong(st);
    const SongState back = roundTrip(st);
    std::vector<int> got;
    for (size_t k = 0; k < levels.size(); ++k) got.push_back(back.song.parts[k].volume);
    // A single level always comes back as 2.
    EXPECT_EQ(got, levels.size() == 1 ? std::vector<int>{2} : levels);
  }
}

TEST(ForwardReadingTest, TheClosingStepIsNoNoteOfPartOne) {
  // Notes at index 38 cannot tell their volume, so every note is tried; the silent
  // end mark on channel 0 must not be taken for the last of them.
  SongState st = songOf({">>B  4  >>B  4  "});
  st.song.parts[0].wave = 1;
  const SongState back = roundTrip(st);
  EXPECT_EQ(back.song.parts[0].volume, 2);
  EXPECT_EQ(back.song.parts[0].wave, 1);
}

TEST(ForwardReadingTest, RestsAreSplitAtBarLines) {
  // Part 2 rests across the first bar line from the start, and later from mid-bar.
  SongState st = songOf({"  C  1    C  1    C  1    C  1  ", "  R  1.   E  4    R  1    E  2  "});
  const SongState back = roundTrip(st);
  EXPECT_EQ(back.song.parts[1].notes,
            "  R  1    R  2    E  4    R  4    R  2.   E  2  ");
}

TEST(ForwardReadingTest, ATripletGroupCompletedByRestsLeavesTheNextNoteWhole) {
  SongState st = songOf({"  C  4    C  4    C  4    C  4  ", "  R 12    R 12    E 12    E  4  "});
  const SongState back = roundTrip(st);
  EXPECT_EQ(back.song.parts[1].notes, "  R 12    R 12    E 12    E  4  ");
}

TEST(ForwardReadingTest, AMissingOrBrokenFileLeavesTheSongAsItWas) {
  const std::string path = testing::TempDir() + "/reading_Forward.ti";
  std::remove(path.c_str());
  SongState st = songOf({"  C  4  "});
  MessageTable texts;
  ScriptedPrompter prompter;
  EXPECT_FALSE(readForwardFile(st, path, texts, prompter));
  ASSERT_EQ(prompter.keys(), std::vector<std::string>{"Err3"});
  EXPECT_EQ(prompter.shown[0].title, "Open File");

  FILE* out = std::fopen(path.c_str(), "wb");
  std::fputs("short", out);
  std::fclose(out);
  EXPECT_FALSE(readForwardFile(st, path, texts, prompter));
  EXPECT_EQ(prompter.keys().back(), "Err11");
  EXPECT_EQ(st.song.name, "Tune");
  EXPECT_EQ(st.song.parts[0].notes, "  C  4  ");

  ForwardFile f;
  ASSERT_EQ(makeForwardData(st, true, f), kForwardOk);
  out = std::fopen(path.c_str(), "wb");
  const std::string bytes = forwardFileBytes(f);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  // Cut inside the last step: no half song either.
  out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size() - 5, out);
  std::fclose(out);
  EXPECT_FALSE(readForwardFile(st, path, texts, prompter));
  EXPECT_EQ(prompter.keys().back(), "Err11");
  EXPECT_EQ(st.song.parts[0].notes, "  C  4  ");

  out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  SongState loaded;
  newSong(loaded, 2);
  EXPECT_TRUE(readForwardFile(loaded, path, texts, prompter));
  EXPECT_EQ(loaded.song.parts[0].volume, 2);
  EXPECT_EQ(loaded.timelines[0].cell(0).note, 'C');
  std::remove(path.c_str());
}

// The largest phone file is placed whole, as rests of melody 1 up to the closing step,
// and no memory goes to the empty ticks.

TEST(ForwardReadingTest, TheLargestPhoneFileIsPlacedWholeAndAnyLargerOneIsRefused) {
  const ForwardFile largest = test::largestPhoneFile(4, 4);
  const std::string bytes = forwardFileBytes(largest);
  ASSERT_EQ(bytes.size(), kMaxForwardFileBytes);
  const ForwardParseResult parsed = parseForwardFile(bytes);
  ASSERT_EQ(parsed.closingStep, static_cast<int>(largest.steps.size()) - 1);
  SongState st;
  applyForwardFile(st, parsed);
  // The first delay was sent one unit long.
  const Tick length = static_cast<Tick>(largest.steps.size()) * kMaxDelay - 1;
  Tick rests = 0;
  for (const TimelineToken& t : st.timelines[0].tokens()) {
    EXPECT_EQ(t.at, rests);
    EXPECT_EQ(t.cell.note, 'R');
    rests += tokenTicks(std::string("  R ") + (t.cell.duration < 10 ? " " : "") + std::to_string(t.cell.duration) +
                         t.cell.dot + " ");
  }
  EXPECT_EQ(rests, length);
  for (const PartTimeline& t : st.timelines) EXPECT_EQ(t.length, length);
  for (int k = 1; k < kPartCount; ++k) EXPECT_TRUE(st.timelines[k].tokens().empty()) << k;

  const std::string path = testing::TempDir() + "/reading_largest.ti";
  MessageTable texts;
  ScriptedPrompter prompter;
  for (const auto& [extra, loads] : {std::pair{0, true}, std::pair{1, false}}) {
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    if (extra) std::fputc(0, out);
    std::fclose(out);
    SongState loaded = songOf({"  C  4  "});
    EXPECT_EQ(readForwardFile(loaded, path, texts, prompter), loads) << extra;
    EXPECT_EQ(loaded.song.name, loads ? "Empty" : "Tune");
  }
  // Too large, and named with the reason.
  ASSERT_EQ(prompter.keys(), std::vector<std::string>{"File5"});
  EXPECT_EQ(prompter.shown[0].text, texts.text("File0") + "\n" + path + "\n" + texts.text("File5"));
  std::remove(path.c_str());

  SongState kept = songOf({"  C  4  "});
  EXPECT_FALSE(readForwardFile(kept, "/dev/zero", texts, prompter));
  EXPECT_EQ(prompter.keys().back(), "File4");
  EXPECT_EQ(kept.song.parts[0].notes, "  C  4  ");
}

// Load fills the silence with rests, which 1/16 lays out a sixteenth a bar: the largest
// phone file then makes a song larger than Open reads. Such a file is refused before
// the song is built, the one whose song just fits is loaded.
TEST(ForwardReadingTest, ALoadWhoseSongWouldSaveLargerThanOpenReadsIsRefused) {
  for (const auto& [numerator, denominator] : {std::pair{4, 4}, std::pair{2, 16}, std::pair{7, 8}}) {
    SCOPED_TRACE(testing::Message() << numerator << "/" << denominator);
    const ForwardParseResult parsed = parseForwardFile(forwardFileBytes(test::largestPhoneFile(numerator, denominator)));
    SongState st;
    applyForwardFile(st, parsed);
    notesFromTimelines(st);
    const size_t saved = songText(st.song).size();
    EXPECT_TRUE(forwardSongFits(parsed, saved));
    EXPECT_FALSE(forwardSongFits(parsed, saved - 1));
    EXPECT_TRUE(forwardSongFits(parsed, kMaxSongFileBytes));
  }

  const std::string path = testing::TempDir() + "/reading_too_large.ti";
  const std::string bytes = forwardFileBytes(test::largestPhoneFile(1, 16));
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  MessageTable texts;
  ScriptedPrompter prompter;
  SongState kept = songOf({"  C  4  "});
  EXPECT_FALSE(readForwardFile(kept, path, texts, prompter));
  EXPECT_EQ(prompter.keys(), std::vector<std::string>{"Err11"});
  EXPECT_EQ(kept.song.name, "Tune");
  EXPECT_EQ(kept.song.parts[0].notes, "  C  4  ");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace nt
