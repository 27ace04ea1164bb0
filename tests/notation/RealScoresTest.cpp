// Real tunes (a table in ABC) written as MusicXML and as MIDI by a music library that is
// not ours: every note of the phone's range is imported at its exact start, pitch and
// length, from the plain and the compressed score alike.
#include <gtest/gtest.h>

#include "ScoreFixtures.h"
#include "ScoreTools.h"
#include "notation/NotationTempo.h"

namespace nt::test {
namespace {

struct Tune {
  int number;
  const char* title;
  int parts;
  int playedAs;  // the tune whose MIDI file plays it (its voltas written out)
};
constexpr Tune kTunes[] = {{1, "Twinkle Twinkle Little Star", 1, 1}, {2, "Ode to Joy", 1, 2},
                           {3, "Greensleeves", 1, 3},               {4, "Amazing Grace", 1, 4},
                           {5, "The Boys of Bluehill", 1, 5},       {6, "Soldiers Joy", 1, 8},
                           {7, "Old Hundredth", 4, 7}};

class RealScores : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!scoreToolsInstalled()) GTEST_SKIP() << "the score tools are not installed: scripts/install-score-tools";
    m_dir = makeTempDir();
    const RunResult r = scoreTool({"abc", NT_TEST_DATA_DIR "/data/real-tunes.abc", m_dir});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  void TearDown() override {
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }
  std::string file(int n, const char* ending) const { return m_dir + "/" + std::to_string(n) + ending; }

  std::string m_dir;
};

// The in-range notes of a part as the import places them, from the first note on.
std::vector<PlayedNote> imported(const Imported& im) {
  std::vector<PlayedNote> all;
  for (int m = 1; m <= 3; ++m) {
    const auto notes = songNotes(im.melody(m));
    all.insert(all.end(), notes.begin(), notes.end());
  }
  std::sort(all.begin(), all.end());
  return all;
}

TEST_F(RealScores, EveryNoteInThePhonesRangeIsWhereTheScoreHasIt) {
  int compared = 0;
  for (const Tune& tune : kTunes) {
    const std::string xml = slurp(file(tune.number, ".musicxml"));
    const std::string mxl = slurp(file(tune.number, ".mxl"));
    const PlayedFile played = playedNotes(file(tune.playedAs, ".mid"));
    for (int p = 0; p < tune.parts; ++p) {
      const Imported plain = importXml(xml, {p, kNoPart, kNoPart});
      ASSERT_TRUE(plain.read.ok()) << tune.title << ": " << plain.read.message;
      ASSERT_EQ(static_cast<int>(plain.read.score.parts.size()), tune.parts) << tune.title;
      EXPECT_EQ(plain.st.song.name, tune.title);
      EXPECT_EQ(plain.st.song.speed, nearestSpeed(played.tempo)) << tune.title;
      const Imported packed = importXml(mxl, {p, kNoPart, kNoPart});
      ASSERT_TRUE(packed.read.ok()) << tune.title << ": " << packed.read.message;
      for (int m = 1; m <= 9; ++m) EXPECT_EQ(packed.melody(m), plain.melody(m)) << tune.title << ": .mxl and .musicxml";

      std::vector<PlayedNote> expected;
      for (const PlayedNote& n : played.tracks.at(p + 2))
        if (n.key >= 57 && n.key <= 95) expected.push_back(n);
      const std::vector<PlayedNote> got = imported(plain);
      if (expected.empty()) {  // the chorale's bass lies below the phone
        EXPECT_TRUE(got.empty()) << tune.title << ", part " << p + 1;
        continue;
      }
      ASSERT_EQ(got.size(), expected.size()) << tune.title << ", part " << p + 1;
      // The song begins with the rest that fills a pick-up bar; the notes keep their places.
      const std::int64_t offset = got.front().start - expected.front().start;
      const int bar = ticksPerBar(plain.st.song.rhythmNumerator, plain.st.song.rhythmDenominator);
      EXPECT_TRUE(offset >= 0 && offset < bar) << tune.title << ": offset " << offset;
      for (size_t i = 0; i < got.size(); ++i) {
        const PlayedNote want{expected[i].start + offset, expected[i].length, expected[i].key};
        EXPECT_EQ(got[i], want) << tune.title << ", part " << p + 1 << ", note " << i + 1 << ": start " << got[i].start
                                << " length " << got[i].length << " key " << got[i].key << ", the score has start "
                                << want.start << " length " << want.length << " key " << want.key;
      }
      EXPECT_EQ(plain.result.report.parts.at(0).counts.inexact, 0) << tune.title;
      compared += static_cast<int>(got.size());
    }
  }
  EXPECT_GT(compared, 350);
}

TEST_F(RealScores, TheChoraleFillsThreeRowsAndItsBassFollowsTheOctaveOption) {
  const std::string xml = slurp(file(7, ".musicxml"));
  const PlayedFile played = playedNotes(file(7, ".mid"));
  const Imported upper = importXml(xml, {0, 1, 2});
  ASSERT_TRUE(upper.read.ok());
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(upper.st.song.parts[static_cast<size_t>(3 * row)].name, upper.read.score.parts[static_cast<size_t>(row)].name);
    EXPECT_TRUE(upper.st.song.parts[static_cast<size_t>(3 * row + 1)].notes.empty());  // one voice, one line
  }
  // Moved up an octave, every note of the bass is in the phone's range.
  const Imported bass = importXml(xml, {3, kNoPart, kNoPart}, nullptr, true);
  const auto got = songNotes(bass.melody(1));
  const auto& want = played.tracks.at(5);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(bass.result.report.parts.at(0).octaveShift, 1);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].key, want[i].key + 12);
    EXPECT_EQ(got[i].length, want[i].length);
  }
}

// The chorale's four voices as one part (an organ part, say), an octave up so that the
// bass sounds on the phone: the MIDI import's reduction keeps the tune on top of every
// chord, the highest, the lowest and the highest of the rest, at its place, and counts
// the voice it drops.
TEST_F(RealScores, TheChoraleOnOnePartKeepsTheTuneOnTop) {
  const ScoreReadResult read = readScore(slurp(file(7, ".musicxml")));
  ASSERT_TRUE(read.ok()) << read.message;
  Score organ = read.score;
  organ.parts.resize(1);
  ScorePart& part = organ.parts[0];
  part.notes.clear();
  std::map<std::int64_t, std::vector<PlayedNote>> chords;  // by start, in song ticks
  for (size_t v = 0; v < read.score.parts.size(); ++v)
    for (ScoreNote n : read.score.parts[v].notes) {
      n.key += 12;
      n.voice = static_cast<int>(v);
      part.notes.push_back(n);
      const std::int64_t start = n.start.floorIn(12), end = n.end.floorIn(12);
      chords[start].push_back({start, end - start, n.key});
    }
  std::stable_sort(part.notes.begin(), part.notes.end(), [](const ScoreNote& a, const ScoreNote& b) {
    return a.start != b.start ? a.start < b.start : a.key < b.key;
  });
  std::vector<PlayedNote> kept;
  int dropped = 0;
  for (auto& [start, notes] : chords) {
    ASSERT_EQ(notes.size(), 4u) << "the chorale moves in chords: " << start;
    std::sort(notes.begin(), notes.end(), [](const PlayedNote& a, const PlayedNote& b) { return a.key > b.key; });
    notes.erase(std::unique(notes.begin(), notes.end(), [](const PlayedNote& a, const PlayedNote& b) { return a.key == b.key; }),
                notes.end());
    // Highest, lowest, then the highest of the rest.
    kept.push_back(notes.front());
    if (notes.size() > 1) kept.push_back(notes.back());
    if (notes.size() > 2) kept.push_back(notes[1]);
    dropped += std::max(0, static_cast<int>(notes.size()) - 3);
  }
  std::sort(kept.begin(), kept.end());

  SongState st;
  newSong(st, 2);
  AutoNotePicker picker;
  ScorePartChoice choice;
  choice.rows = {0, kNoPart, kNoPart};
  const ScoreImportResult r = importScore(organ, choice, picker, st.song);
  ASSERT_TRUE(r.complete);
  std::vector<PlayedNote> got;
  for (int m = 0; m < 3; ++m) {
    const auto notes = songNotes(layoutBars(st.song.parts[static_cast<size_t>(m)].notes, st.song.rhythmNumerator,
                                            st.song.rhythmDenominator));
    got.insert(got.end(), notes.begin(), notes.end());
  }
  std::sort(got.begin(), got.end());
  const std::int64_t offset = got.at(0).start - kept.at(0).start;  // the pick-up's filling rest
  for (PlayedNote& n : kept) n.start += offset;
  EXPECT_EQ(got, kept);
  EXPECT_GT(dropped, 10);
  EXPECT_EQ(r.report.parts.at(0).counts.droppedFromChords, dropped);
}

}  // namespace
}  // namespace nt::test
