/*
 * Checks that undo and redo bring back a song's name, speed, shift, rhythm, part volumes and
 * laid-out notes exactly. Each step runs in a fixed order: before() takes the old settings, the
 * song is changed, then record() receives them and reports whether anything differs. One test
 * walks 100 random steps back and forward on sample songs, comparing text dumps; the other covers
 * the step limit and the loss of redo.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "song/SongFile.h"
#include "song/SettingsHistory.h"

namespace nt {
namespace {

// Everything the settings touch, and the notes their rhythm lays out, as one string.
std::string shown(const SongState& st) {
  std::string s = st.song.name + "|" + std::to_string(st.song.speed) + "|" + std::to_string(st.song.shift) + "|" +
                  std::to_string(st.song.rhythmNumerator) + "/" + std::to_string(st.song.rhythmDenominator);
  for (int i = 0; i < kPartCount; ++i)
    s += "|" + std::to_string(st.song.parts[static_cast<size_t>(i)].volume) + "," + st.song.parts[static_cast<size_t>(i)].notes;
  return s;
}

// One change as a settings dialog makes it.
void randomChange(SongState& st, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  switch (pick(0, 4)) {
    case 0: st.song.name = "Tune" + std::to_string(pick(0, 999)); break;
    case 1: st.song.speed = pick(1, 4); break;
    case 2: st.song.shift = pick(-5, 5); break;
    case 3: {
      static const int kDenominators[] = {2, 4, 8, 16};
      const int numerator = pick(1, 16);
      setSongRhythm(st.song, Rhythm{numerator, kDenominators[pick(0, 3)]});
      // Bar layout depends on the rhythm, so the notes are laid out again within the same step,
      // and undo has to restore both.
      relayoutSong(st);
      break;
    }
    case 4: st.song.parts[static_cast<size_t>(pick(0, kPartCount - 1))].volume = pick(0, 5); break;
  }
}

TEST(SettingsHistory, HundredStepsBackAndForwardOnTheSamplesGiveTheSameStrings) {
  for (const char* sample : {"Chime.sng", "LittleWaltz.sng", "NineVoices.sng"}) {
    SongState st;
    newSong(st, 2);
    ASSERT_TRUE(readSongFile(st, std::string(NT_SOURCE_DIR) + "/data/Sample/" + sample).ok()) << sample;
    SettingsHistory history;
    std::mt19937 rng(static_cast<unsigned>(std::string(sample).size()));
    std::vector<std::string> states{shown(st)};
    // Ends with 101 entries, the starting text plus one for each recorded step. A pick can equal
    // the current value; record() then returns false and the loop tries again.
    while (states.size() <= 100) {
      SongSettings before = history.before(st);
      randomChange(st, rng);
      if (history.record(st, std::move(before))) states.push_back(shown(st));
      else EXPECT_EQ(shown(st), states.back()) << sample;  // nothing changed, no step
    }
    for (int i = 99; i >= 0; --i) {
      ASSERT_TRUE(history.canUndo()) << sample << " " << i;
      history.undo(st);
      ASSERT_EQ(shown(st), states[static_cast<size_t>(i)]) << sample << " back to " << i;
      EXPECT_TRUE(st.songChanged);
    }
    for (int i = 1; i <= 100; ++i) {
      history.redo(st);
      ASSERT_EQ(shown(st), states[static_cast<size_t>(i)]) << sample << " forward to " << i;
    }
    EXPECT_FALSE(history.canRedo()) << sample;
  }
}

TEST(SettingsHistory, ANewChangeForgetsWhatWasUndoneAndTheOldestGoPastTheLimit) {
  SongState st;
  newSong(st, 2);
  SettingsHistory history;
  for (int i = 1; i <= static_cast<int>(SettingsHistory::kSteps) + 3; ++i) {
    SongSettings before = history.before(st);
    st.song.name = "N" + std::to_string(i);
    ASSERT_TRUE(history.record(st, std::move(before)));
  }
  int steps = 0;
  while (history.canUndo()) {
    history.undo(st);
    ++steps;
  }
  EXPECT_EQ(steps, static_cast<int>(SettingsHistory::kSteps));
  // The three oldest steps were dropped, the last of them N2 to N3, so undoing everything left
  // stops at N3 and not at the new song's name.
  EXPECT_EQ(st.song.name, "N3");
  SongSettings before = history.before(st);
  st.song.speed = 1;
  history.record(st, std::move(before));
  EXPECT_FALSE(history.canRedo());
}

}  // namespace
}  // namespace nt
