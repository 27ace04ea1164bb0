#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "phone/LiveSongBudget.h"
#include "phone/SongBudget.h"
#include "song/NoteTokens.h"

namespace nt {
namespace {

std::string describe(const SongBudget& b) {
  std::ostringstream o;
  o << "notes " << b.notes << (b.notesOver ? " over in bar " : " ") << b.notesOverBar << ", range " << b.lowest
    << '-' << b.highest << (b.pitchOver ? " over in bar " : " ") << b.pitchOverBar << ", wait " << b.longestWait
    << " in bar " << b.waitBar << ", note " << b.longestNote << " in bar " << b.noteLengthBar;
  return o.str();
}

// Pitches from below the phone to above it once shifted, rests, ties to the same and
// to another pitch, dots and triplets: what a melody part holds.
struct RandomTokens {
  std::mt19937 rng;
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  std::string token() {
    static const char* const kHeads[] = {"< A ", "< B ", "  C ", "  C#", "  G#", "> E ", ">>A#", ">>B ", "  R ", "  R "};
    static const char* const kValues[] = {" 1", " 2", " 4", " 8", "12", "16"};
    std::string t = kHeads[pick(0, 9)];
    t += kValues[pick(0, 5)];
    t += pick(0, 5) == 0 ? '.' : ' ';
    t += pick(0, 3) == 0 ? '=' : ' ';
    return t;
  }
  // Now and then a long note: three wholes tied at one pitch.
  std::string melody(int tokens) {
    std::string s;
    for (int i = 0; i < tokens; ++i) s += pick(0, 40) == 0 ? std::string("  G  1 =  G  1 =  G  1  ") : token();
    return s;
  }
};

Rhythm randomRhythm(RandomTokens& r) {
  static const int kDenominators[] = {2, 4, 8, 16};
  return {r.pick(1, 12), kDenominators[r.pick(0, 3)]};
}

// One edit as the editor makes them: a token put in, taken out or replaced (the text
// laid out by bars, as the editor keeps it), now and then the envelope, the rhythm,
// another part or the part under edit.
void randomEdit(SongState& st, RandomTokens& r) {
  std::string& text = st.edit.noteText;
  const size_t tokens = text.size() / kTokenSize;
  const size_t at = static_cast<size_t>(r.pick(0, static_cast<int>(tokens))) * kTokenSize;
  switch (r.pick(0, 19)) {
    case 0: st.edit.editRelease = r.pick(1, 40); return;
    case 1: st.edit.editRhythm = randomRhythm(r); break;
    case 2: st.song.parts[static_cast<size_t>(r.pick(0, 8))].notes = r.melody(r.pick(0, 60)); return;
    case 3:
      storeEditBuffer(st);
      st.selectedPart = r.pick(1, 9);
      loadEditBuffer(st);
      return;
    case 4: case 5: case 6: case 7:
      if (at < text.size()) text.erase(at, kTokenSize);
      break;
    case 8: case 9: case 10:
      if (at < text.size()) text.replace(at, kTokenSize, r.token());
      break;
    default: text.insert(at, r.token()); break;
  }
  text = layoutBars(text, st.edit.editRhythm.numerator, st.edit.editRhythm.denominator);
}

// After every edit the live figures are those of the whole song measured again.
TEST(LiveSongBudget, EveryEditGivesTheFiguresOfTheWholeCheck) {
  RandomTokens r{std::mt19937(2301)};
  int over[4] = {};  // how often each limit was over, so that the songs reach them
  for (int song = 0; song < 60; ++song) {
    SongState st;
    newSong(st, 2);
    const int parts = r.pick(1, 9);
    const int longest = r.pick(0, 1) ? 130 : 40;
    for (int k = 0; k < parts; ++k) st.song.parts[static_cast<size_t>(k)].notes = r.melody(r.pick(0, longest));
    for (MelodyPart& p : st.song.parts) p.release = r.pick(1, 30);
    st.song.speed = r.pick(1, 4);
    st.song.shift = r.pick(-6, 6);
    const Rhythm rhythm = randomRhythm(r);
    st.song.rhythmNumerator = rhythm.numerator;
    st.song.rhythmDenominator = rhythm.denominator;
    relayoutSong(st);
    st.selectedPart = r.pick(1, 9);
    loadEditBuffer(st);
    LiveSongBudget live;
    for (int edit = 0; edit < 50; ++edit) {
      const SongBudget& got = live.measure(st);
      const SongBudget whole = editedSongBudget(st);
      ASSERT_EQ(got, whole) << "song " << song << " edit " << edit << "\n live:  " << describe(got)
                            << "\n whole: " << describe(whole);
      ASSERT_FALSE(live.lastWasWhole());
      over[0] += got.notesOver;
      over[1] += got.pitchOver;
      over[2] += got.waitOver;
      over[3] += got.noteLengthOver;
      randomEdit(st, r);
    }
  }
  for (int n : over) EXPECT_GT(n, 50);
}

// Melodies that start and end together, and one part alone: equal gaps, a first note
// late in the song, notes only in the part under edit or only in the others.
TEST(LiveSongBudget, PartsThatMeetAtTheSameTicks) {
  const std::string quarters = "  C  4    D  4    E  4    F  4  ";
  const std::string late = "  R  1    R  1    R  1    C  4  ";
  struct Case {
    const char* name;
    std::string edited, other;
  };
  const Case cases[] = {
      {"same melody", quarters, quarters},
      {"edited alone", quarters, ""},
      {"others alone", "", quarters},
      {"empty song", "", ""},
      {"rests only", "  R  1  ", "  R  2  "},
      {"late start in the others", quarters, late},
      {"late start under edit", late, quarters},
      {"a long tie under edit", "  C  1 =  C  1 =  C  1  ", quarters},
  };
  for (const Case& c : cases)
    for (int speed = 1; speed <= 4; ++speed) {
      SongState st;
      newSong(st, 2);
      st.song.speed = speed;
      st.song.parts[1].notes = c.other;
      st.song.parts[0].notes = c.edited;
      relayoutSong(st);
      loadEditBuffer(st);
      LiveSongBudget live;
      EXPECT_EQ(live.measure(st), editedSongBudget(st)) << c.name << " speed " << speed;
    }
}

// A song so long that the phone's units reach their ceiling is measured whole; up to
// there the live figures hold.
TEST(LiveSongBudget, AtTheCeilingOfTheUnitsTheSongIsMeasuredWhole) {
  // At speed 1 a tick is 8 units: 2,097,150 ticks stay below 2^24 units, 3 more do not.
  std::string rests;
  for (int i = 0; i < 43690; ++i) rests += "  R  1  ";
  rests += "  R  8    R  8    R  8    R  8    R 16    R 16  ";
  for (const auto& [extra, whole] : {std::pair{std::string(), false}, std::pair{std::string("  R 16  "), true}}) {
    SongState st;
    newSong(st, 2);
    st.song.speed = 1;
    st.song.parts[1].notes = rests + extra;
    st.song.parts[0].notes = "  C  4    E  4  ";
    relayoutSong(st);
    loadEditBuffer(st);
    ASSERT_EQ(st.timelines[1].length, whole ? 2097153 : 2097150);
    LiveSongBudget live;
    EXPECT_EQ(live.measure(st), editedSongBudget(st));
    EXPECT_EQ(live.lastWasWhole(), whole);
    st.edit.noteText += "  G  4  ";
    EXPECT_EQ(live.measure(st), editedSongBudget(st));
    EXPECT_TRUE(live.measure(st).waitOver);
  }
}

}  // namespace
}  // namespace nt
