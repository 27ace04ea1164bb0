/*
 * Checks how a position in a song becomes a bar and a beat, first by asking ChordClock directly
 * and then through a whole import. The second test cleans a file made in memory, imports it with a
 * picker that records each place it is given, and compares the records with the chords' positions
 * in the source.
 */
#include <gtest/gtest.h>

#include "MidiFixtures.h"
#include "midi/import/ImportMidi.h"
#include "midi/import/MidiCleaner.h"

namespace nt::test {
namespace {

// A quarter note is 12 units, so a beat is 48 / denominator units, and bars and beats count from
// 1. In 3/4 a bar is 36 units: 84 is two bars and 12 units, hence bar 3, beat 2. In 6/8 a beat is
// 6 units, so 35 is still beat 6 and 36 opens bar 2.
TEST(ChordPlace, BarAndBeatFollowTheRhythm) {
  struct Case {
    int numerator, denominator;
    std::int64_t units;
    int bar, beat;
  };
  for (const Case& c : std::vector<Case>{{4, 4, 0, 1, 1},
                                         {4, 4, 11, 1, 1},
                                         {4, 4, 12, 1, 2},
                                         {4, 4, 47, 1, 4},
                                         {4, 4, 48, 2, 1},
                                         {3, 4, 36, 2, 1},
                                         {3, 4, 84, 3, 2},
                                         {6, 8, 35, 1, 6},
                                         {6, 8, 36, 2, 1},
                                         {2, 2, 24, 1, 2},
                                         {3, 16, 9, 2, 1},
                                         {4, 0, 48, 2, 1}}) {  // a rhythm without a beat counts as 4/4
    const ChordPlace p = ChordClock{7, c.numerator, c.denominator}.at(c.units);
    EXPECT_EQ(p.channel, 7);
    EXPECT_EQ(p.bar, c.bar) << c.numerator << "/" << c.denominator << " at " << c.units;
    EXPECT_EQ(p.beat, c.beat) << c.numerator << "/" << c.denominator << " at " << c.units;
  }
}

// Records the place and then lets the base class choose, so the import runs on with the ordinary
// selection.
struct PlacePicker : AutoNotePicker {
  std::vector<ChordPlace> places;
  void selectNotes(NoteCandidates& c, const ChordPlace& place) override {
    places.push_back(place);
    AutoNotePicker::selectNotes(c, place);
  }
};

// A file in 3/4 with chords of four pitches on channel 5: the picker is told the
// channel, bar and beat of each, as the song will show them.
TEST(ChordPlace, TheImportTellsThePickerWhereEachChordStands) {
  // The signature stores the denominator as a power of two: 03 02 is 3/4.
  const std::string conductor = ev(0, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}) + endOfTrack();
  std::vector<Note> notes;
  // At 480 ticks per quarter, 3360 is seven quarters: two bars of three and one beat more.
  for (std::int64_t start : {0, 3360, 5760})  // bar 1 beat 1, bar 3 beat 2, bar 5 beat 1
    for (int key : {60, 64, 67, 71}) notes.push_back({start, 432, key});
  // The 4 counts from 0 and is the same channel as the 5 chosen in the rows below.
  const std::string file = smf(1, 480, {conductor, noteEvents(notes, 4)});
  MidiCleaner cleaner;
  std::vector<std::uint8_t> normalised;
  // The import takes the normalised bytes, so cleaning has to come first.
  ASSERT_EQ(cleaner.cleanMidiBytes(file, normalised), 0);
  SongState st;
  newSong(st, 2);
  WorkLines work;
  PlacePicker picker;
  const ImportResult r = importNormalised(std::string(normalised.begin(), normalised.end()),
                                          ChannelChoice::fromRows({kNoChoice, 5, kNoChoice}), picker, st.song, work);
  ASSERT_TRUE(r.ok());
  // One call per chord, not per note: twelve notes give three places. The check also guards the
  // indexing below.
  ASSERT_EQ(picker.places.size(), 3u);
  const int expected[3][2] = {{1, 1}, {3, 2}, {5, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(picker.places[i].channel, 5);
    EXPECT_EQ(picker.places[i].bar, expected[i][0]) << "chord " << i;
    EXPECT_EQ(picker.places[i].beat, expected[i][1]) << "chord " << i;
  }
}

}  // namespace
}  // namespace nt::test
