#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "phone/ForwardConversion.h"
#include "phone/SongBudget.h"
#include "song/SongChecks.h"
#include "song/SongFile.h"
#include "tests/TestSongs.h"

namespace nt {
namespace {

using test::repeat;


SongState songOf(std::initializer_list<std::string> parts, int speed = 3, int shift = 0) {
  SongState st;
  newSong(st, 2);
  size_t k = 0;
  for (const std::string& notes : parts) st.song.parts[k++].notes = notes;
  st.song.speed = speed;
  st.song.shift = shift;
  relayoutSong(st);
  return st;
}

// The budget says "over" exactly where Save's size and shift checks and Send's
// conversion refuse, and for the reason they give.
void expectSameDecisions(const SongState& st, const std::string& what) {
  const SongBudget b = songBudget(st);
  MessageTable texts;
  ScriptedPrompter prompter;
  EXPECT_EQ(b.notesOver, !checkSongSize(st, CheckContext{texts, prompter})) << what;
  EXPECT_EQ(b.pitchOver, st.songHasNotes && shiftOutOfRange(st)) << what;
  ForwardFile out;
  const int sent = makeForwardData(st, true, out);
  EXPECT_EQ(b.waitOver || b.noteLengthOver, sent != kForwardOk) << what;
  if (sent == kForwardDelayTooLong) {
    EXPECT_TRUE(b.waitOver) << what;
  }
  if (sent == kForwardLengthTooLong) {
    EXPECT_TRUE(b.noteLengthOver) << what;
  }
  int count = 0;
  for (const MelodyPart& p : st.song.parts) count += noteCount(p.notes);
  EXPECT_EQ(b.notes, count) << what;
}

TEST(SongBudget, TheSamplesAreMeasuredAsSaveAndSendJudgeThem) {
  for (const char* sample : {"Chime.sng", "LittleWaltz.sng", "NineVoices.sng"}) {
    SongState st;
    newSong(st, 2);
    ASSERT_TRUE(readSongFile(st, std::string(NT_SOURCE_DIR) + "/data/Sample/" + sample).ok());
    relayoutSong(st);
    const SongBudget b = songBudget(st);
    EXPECT_FALSE(b.sendRefused()) << sample;  // the samples go to the phone
    EXPECT_GT(b.notes, 0) << sample;
    EXPECT_LE(b.shiftMin, st.song.shift) << sample;
    EXPECT_GE(b.shiftMax, st.song.shift) << sample;
    expectSameDecisions(st, sample);
    // Every speed and the shifts at and past the range's ends.
    for (int speed = 1; speed <= 4; ++speed)
      for (int shift : {b.shiftMin - 1, b.shiftMin, b.shiftMax, b.shiftMax + 1}) {
        st.song.speed = speed;
        st.song.shift = shift;
        expectSameDecisions(st, std::string(sample) + " speed " + std::to_string(speed) + " shift " +
                                    std::to_string(shift));
      }
  }
}

TEST(SongBudget, EachLimitAtAndPastItsEdgeNamesTheBar) {
  struct Row {
    const char* name;
    SongState st;
    bool notesOver, pitchOver, waitOver, lengthOver;
    int bar;  // of the one that is over, 0 when none
  };
  // Quarters: the 341st note starts at tick 4080, in bar 86 of 4/4.
  const std::string quarters = repeat("  C  4  ", 340);
  // At speed 4 one tick is one unit: a sixteenth or a lone triplet, then 124 ticks of rest.
  const std::string rests = "  R  1    R  1    R  2    R 12  ";
  // At speed 1 a whole note is 384 units; the eighths of part 2 keep the waits short.
  const std::string eighths = repeat("  E  8  ", 64);
  std::vector<Row> rows;
  rows.push_back({"340 notes", songOf({quarters}), false, false, false, false, 0});
  // By time: part 2's D comes first, so the note past the limit is part 1's last.
  rows.push_back({"341 notes", songOf({quarters, "  D  4  "}), true, false, false, false, 85});
  rows.push_back({"341 notes, last in bar 86", songOf({quarters + "  D  4  "}), true, false, false, false, 86});
  rows.push_back({"highest 36, shift +2", songOf({"  C  4  >>A  4  "}, 3, 2), false, false, false, false, 0});
  rows.push_back({"highest 36, shift +3", songOf({"  C  1  >>A  4  "}, 3, 3), false, true, false, false, 2});
  rows.push_back({"lowest 0, shift -1", songOf({"< A  4  "}, 3, -1), false, true, false, false, 1});
  rows.push_back({"wait 127", songOf({"  C 16  " + rests + "  C  4  "}, 4), false, false, false, false, 0});
  rows.push_back({"wait 128", songOf({"  C 12  " + rests + "  C  4  "}, 4), false, false, true, false, 1});
  rows.push_back({"note 960 less release", songOf({"  C  1 =  C  1 =  C  2  ", eighths}, 1), false, false,
                  false, false, 0});
  rows.push_back({"note 1056 less release", songOf({"  C  1 =  C  1 =  C  2 =  C  4  ", eighths}, 1), false,
                  false, false, true, 1});
  for (Row& r : rows) {
    const SongBudget b = songBudget(r.st);
    EXPECT_EQ(b.notesOver, r.notesOver) << r.name;
    EXPECT_EQ(b.pitchOver, r.pitchOver) << r.name;
    EXPECT_EQ(b.waitOver, r.waitOver) << r.name << " wait " << b.longestWait;
    EXPECT_EQ(b.noteLengthOver, r.lengthOver) << r.name << " length " << b.longestNote;
    if (r.notesOver) {
      EXPECT_EQ(b.notesOverBar, r.bar) << r.name;
    }
    if (r.pitchOver) {
      EXPECT_EQ(b.pitchOverBar, r.bar) << r.name;
    }
    if (r.waitOver) {
      EXPECT_EQ(b.waitBar, r.bar) << r.name;
    }
    if (r.lengthOver) {
      EXPECT_EQ(b.noteLengthBar, r.bar) << r.name;
    }
    expectSameDecisions(r.st, r.name);
  }
  EXPECT_EQ(songBudget(rows[6].st).longestWait, 127);
  EXPECT_EQ(songBudget(rows[7].st).longestWait, 128);
  EXPECT_EQ(songBudget(rows[3].st).shiftMax, 2);
}

// Random songs over all nine parts, with ties, rests, triplets and every speed.
TEST(SongBudget, RandomSongsAreMeasuredAsSaveAndSendJudgeThem) {
  std::mt19937 rng(340);
  static const char* const kHeads[] = {"< A ", "  C ", "  G#", "> E ", ">>A#", "  R "};
  static const char* const kValues[] = {" 1", " 2", " 4", " 8", "12", "16"};
  for (int round = 0; round < 150; ++round) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    SongState st;
    newSong(st, 2);
    const int parts = pick(1, 9);
    for (int k = 0; k < parts; ++k) {
      std::string notes;
      const int tokens = pick(0, 90);
      for (int i = 0; i < tokens; ++i) {
        notes += kHeads[pick(0, 5)];
        notes += kValues[pick(0, 5)];
        notes += pick(0, 4) == 0 ? '.' : ' ';
        notes += pick(0, 3) == 0 ? '=' : ' ';
      }
      st.song.parts[static_cast<size_t>(k)].notes = notes;
    }
    st.song.speed = pick(1, 4);
    st.song.shift = pick(-6, 6);
    static const int kDenominators[] = {2, 4, 8, 16};
    st.song.rhythmNumerator = pick(1, 16);
    st.song.rhythmDenominator = kDenominators[pick(0, 3)];
    relayoutSong(st);
    expectSameDecisions(st, "round " + std::to_string(round));
  }
}

TEST(SongBudget, TheEditorMeasuresTheSongAsItWillBeWithTheEdit) {
  SongState st = songOf({repeat("  C  4  ", 300), repeat("  E  4  ", 40)});
  st.selectedPart = 2;
  loadEditBuffer(st);
  st.edit.noteText += "  F  4  ";
  const SongBudget edited = editedSongBudget(st);
  EXPECT_EQ(edited.notes, 341);
  EXPECT_TRUE(edited.notesOver);
  EXPECT_EQ(songBudget(st).notes, 340);  // the song itself is not changed by measuring
  applyEditedPart(st);
  EXPECT_EQ(songBudget(st).notes, 341);
  // Measured before the reflect or after it, every figure is the same.
  EXPECT_EQ(edited, songBudget(st));
}

// The editor's rhythm and the part's envelope count as the song will take them: bars
// in the rhythm in force, notes shortened by the release being edited.
TEST(SongBudget, TheEditorsRhythmAndEnvelopeCountBeforeTheyAreReflected) {
  SongState st = songOf({repeat("  C  4  ", 340) + "  D  1 =  D  1 =  D  1  ", "  E  4  "}, 1);
  st.selectedPart = 1;
  loadEditBuffer(st);
  st.edit.editRhythm = Rhythm{3, 4};
  st.edit.editRelease = 40;
  const SongBudget edited = editedSongBudget(st);
  EXPECT_EQ(edited.notesOverBar, 114);  // the 341st note, at tick 4080, in bar 114 of 3/4
  EXPECT_EQ(edited.longestNote, 3 * 384 - 40);
  applyEditedPart(st);
  EXPECT_EQ(edited, songBudget(st));
  EXPECT_EQ(songBudget(st).notesOverBar, 114);
}

// An empty song has no steps to wait between and no note to hold.
TEST(SongBudget, AnEmptySongHasNoWaitAndNoNoteLength) {
  for (int speed = 1; speed <= 4; ++speed) {
    const SongBudget b = songBudget(songOf({"", "  R  1  "}, speed));
    EXPECT_FALSE(b.hasNotes);
    EXPECT_EQ(b.longestWait, 0);
    EXPECT_EQ(b.waitBar, 0);
    EXPECT_EQ(b.longestNote, 0);
    EXPECT_EQ(b.noteLengthBar, 0);
    EXPECT_FALSE(b.sendRefused());
    EXPECT_EQ(b.waitLimit, 127);
  }
  EXPECT_GT(songBudget(songOf({"  C 16  "}, 1)).longestWait, 0);
}

TEST(SongBudget, PitchNames) {
  EXPECT_EQ(pitchName(0), "A4");
  EXPECT_EQ(pitchName(3), "C5");
  EXPECT_EQ(pitchName(4), "C#5");
  EXPECT_EQ(pitchName(38), "B7");
  // Beyond the phone's range, as the computer keyboard's rows reach.
  EXPECT_EQ(pitchName(-9), "C4");
  EXPECT_EQ(pitchName(-1), "G#4");
  EXPECT_EQ(pitchName(39), "C8");
}

}  // namespace
}  // namespace nt
