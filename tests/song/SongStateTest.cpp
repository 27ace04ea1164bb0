/*
 * Tests the song state from reset to display: newSong fills in defaults, loadEditBuffer copies the
 * selected part out for editing, storeEditBuffer writes it back, and relayoutSong turns the note
 * strings into timelines and note flags. applyEditedPart does both the store and the layout, then
 * raises silent volumes and scrolls the display. A recording display shows which calls were made.
 */
#include "song/SongState.h"

#include <gtest/gtest.h>

#include <vector>

namespace nt {
namespace {

// Counts the calls and keeps the scroll positions in order. Tests hand over the address of a local
// instance, so the state must not delete it.
class RecordingDisplay : public SongDisplay {
 public:
  void songLaidOut() override { ++layouts; }
  int overviewScrollMax() const override { return scrollMax; }
  void setOverviewScroll(int quarterSteps) override { scrolls.push_back(quarterSteps); }
  void volumesChanged() override { ++volumeRefreshes; }

  int scrollMax = 1000;
  int layouts = 0;
  int volumeRefreshes = 0;
  std::vector<int> scrolls;
};

TEST(SongStateTest, NewSongResetsEverything) {
  // The values dirtied below differ from the defaults, so a field left alone by newSong would
  // show. Two volumes prove that the argument is used, not a constant.
  for (int volume : {2, 0}) {
    SongState st;
    st.song.name = "Old";
    st.song.shift = 7;
    st.song.parts[4].notes = "  C  4  ";
    st.song.parts[4].wave = 1;
    st.songChanged = st.songHasNotes = true;
    st.selectedPart = 5;
    st.firstTick = 96;
    st.edit.editRhythm = {3, 8};
    st.partHasNotes[4] = true;
    st.timelines[4].extendTo(12);

    newSong(st, volume);
    EXPECT_EQ(st.song.name, "NoTitle");
    EXPECT_EQ(st.song.speed, 3);
    EXPECT_EQ(st.song.rhythmNumerator, 4);
    EXPECT_EQ(st.song.rhythmDenominator, 4);
    EXPECT_EQ(st.song.shift, 0);
    for (const MelodyPart& part : st.song.parts) {
      EXPECT_EQ(part.name, "NoName");
      EXPECT_EQ(part.notes, "");
      EXPECT_EQ(part.wave, 0);
      EXPECT_EQ(part.volume, volume);
      EXPECT_EQ(part.attack, 1);
      EXPECT_EQ(part.decay, 127);
      EXPECT_EQ(part.release, 1);
      EXPECT_EQ(part.sustain, 1);
    }
    for (const PartTimeline& tl : st.timelines) EXPECT_EQ(tl.length, 0);
    EXPECT_EQ(volumesText(st), volume == 2 ? "2,2,2,2,2,2,2,2,2" : "0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(st.edit.editRhythm, (Rhythm{4, 4}));
    EXPECT_EQ(st.edit.editWave, 0);
    EXPECT_EQ(st.edit.editPartName, "NoName");
    EXPECT_EQ(st.selectedPart, 1);
    EXPECT_EQ(st.firstTick, 0);
    EXPECT_FALSE(st.songChanged);
    EXPECT_FALSE(st.songHasNotes);
    for (int i = 0; i < kPartCount; ++i) {
      EXPECT_TRUE(st.listenParts[i]);
      EXPECT_FALSE(st.partHasNotes[i]);
    }
  }
}

TEST(SongStateTest, ShiftText) {
  for (auto [shift, text] : {std::pair{12, "+12"}, {1, "+1"}, {0, "0"}, {-5, "-5"}, {-38, "-38"}})
    EXPECT_EQ(shiftText(shift), text);
}

TEST(SongStateTest, TheVolumesShownAreTheParts) {
  SongState st;
  newSong(st, 2);
  for (int i = 0; i < kPartCount; ++i) st.song.parts[i].volume = i % 6;
  EXPECT_EQ(volumesText(st), "0,1,2,3,4,5,0,1,2");
  EXPECT_EQ(partVolumes(st.song), (std::array<int, kPartCount>{0, 1, 2, 3, 4, 5, 0, 1, 2}));
}

TEST(SongStateTest, EditBufferRoundTripsTheSelectedPart) {
  SongState st;
  newSong(st, 2);
  // Counts from 1, so this selects parts[2].
  st.selectedPart = 3;
  st.firstTick = 60;
  // In order: wave, volume, name, attack, decay, release, sustain, notes. The numbers all differ,
  // so two swapped fields would fail the checks.
  st.song.parts[2] = MelodyPart{1, 4, "Bass", 2, 50, 3, 9, "< C  2  "};
  loadEditBuffer(st);
  EXPECT_EQ(st.edit.noteText, "< C  2  ");
  EXPECT_EQ(st.edit.editWave, 1);
  EXPECT_EQ(st.edit.editPartName, "Bass");
  EXPECT_EQ(st.edit.editAttack, 2);
  EXPECT_EQ(st.edit.editDecay, 50);
  EXPECT_EQ(st.edit.editRelease, 3);
  EXPECT_EQ(st.edit.editSustain, 9);
  EXPECT_EQ(st.edit.topCell, 60);
  EXPECT_EQ(st.edit.editRhythm, (Rhythm{4, 4}));

  st.edit.noteText += "  D  4  ";
  st.edit.editWave = 0;
  st.edit.editPartName = "Lead";
  st.edit.editSustain = 31;
  st.edit.editRhythm = {3, 4};
  storeEditBuffer(st);
  const MelodyPart& part = st.song.parts[2];
  EXPECT_EQ(part.notes, "< C  2    D  4  ");
  EXPECT_EQ(part.wave, 0);
  EXPECT_EQ(part.name, "Lead");
  EXPECT_EQ(part.sustain, 31);
  EXPECT_EQ(part.volume, 4);  // not part of the edit buffer
  EXPECT_EQ(st.song.rhythmNumerator, 3);
  EXPECT_EQ(st.song.rhythmDenominator, 4);
  EXPECT_EQ(st.song.parts[0].notes, "");
}

TEST(SongStateTest, RelayoutGivesNineTimelinesOfTheLongestLength) {
  SongState st;
  newSong(st, 2);
  RecordingDisplay display;
  st.display = &display;
  st.song.parts[1].notes = "  C  1    D  1    E 12  ";  // 48 + 48 + 4 = 100
  st.song.parts[5].notes = "  R  2    G  2  ";        // rests and one note
  st.song.parts[7].notes = "  R  1  ";
  relayoutSong(st);
  for (const PartTimeline& tl : st.timelines) {
    EXPECT_EQ(tl.length, 100);
  }
  // The half rest fills ticks 0 to 23, so G starts at 24 and ends before 48; from there to 100 the
  // timeline is padding.
  EXPECT_EQ(st.timelines[5].cell(24).note, 'G');
  EXPECT_TRUE(st.timelines[5].cell(48).empty());
  EXPECT_TRUE(st.timelines[0].cell(0).empty());
  EXPECT_EQ(st.song.parts[1].notes, "  C  1    D  1    E 12  ");  // strings untouched
  EXPECT_TRUE(st.partHasNotes[1]);
  EXPECT_TRUE(st.partHasNotes[5]);
  EXPECT_FALSE(st.partHasNotes[7]);  // rests only
  EXPECT_FALSE(st.partHasNotes[0]);
  EXPECT_TRUE(st.songHasNotes);
  EXPECT_EQ(display.layouts, 1);

  // The layout follows the song's rhythm: in 3/4 the whole note is split.
  st.song.rhythmNumerator = 3;
  relayoutSong(st);
  EXPECT_EQ(st.timelines[1].cell(0).mark, '|');
  // A 3/4 bar holds 36 ticks, so the 48 ticks of C split into 36 + 12, and the piece starting at
  // 36 is a quarter.
  EXPECT_EQ(st.timelines[1].cell(36).duration, 4);

  for (MelodyPart& part : st.song.parts) part.notes = "  R  4  ";
  relayoutSong(st);
  EXPECT_FALSE(st.songHasNotes);
  EXPECT_EQ(st.timelines[1].length, 12);  // shrinks with the song
}

TEST(SongStateTest, ApplyEditedPartCommitsAndRaisesSilentVolumes) {
  SongState st;
  newSong(st, 0);
  RecordingDisplay display;
  st.display = &display;
  st.song.parts[4].notes = "  C  4  ";  // another part with notes, volume 0
  st.selectedPart = 2;
  st.firstTick = 90;
  // Loading first fills the other fields from part 2 and takes topCell from firstTick, 90.
  // Applying stores the whole buffer and scrolls by that topCell.
  loadEditBuffer(st);
  st.edit.noteText = "  E  4    F  4  ";
  applyEditedPart(st);

  EXPECT_TRUE(st.songChanged);
  EXPECT_EQ(st.song.parts[1].notes, "  E  4    F  4  ");
  EXPECT_EQ(st.firstTick, 0);
  // Parts 2 and 5 have notes and were at 0, so both go to 2, though only part 2 was edited.
  EXPECT_EQ(volumesText(st), "0,2,0,0,2,0,0,0,0");
  EXPECT_EQ(st.song.parts[1].volume, 2);
  EXPECT_EQ(st.song.parts[4].volume, 2);
  EXPECT_EQ(st.song.parts[0].volume, 0);  // no notes: stays silent
  EXPECT_EQ(display.layouts, 1);
  EXPECT_EQ(display.volumeRefreshes, 1);
  // Scrolled to the top, then back to the editor's place: 90 / 12 = 7.5, to even 8.
  EXPECT_EQ(display.scrolls, (std::vector<int>{0, 8}));
}

TEST(SongStateTest, ApplyEditedPartScrollRounding) {
  struct Case {
    int topCell, scrollMax, scroll;
  };
  // The scroll is topCell / 12, rounded half to even, then capped at scrollMax: 6 gives 0.5 and so
  // 0, 18 gives 1.5 and so 2, 30 gives 2.5 and so 2, 600 gives 50 and so 10.
  const Case cases[] = {{0, 10, 0},  {5, 10, 0},   {6, 10, 0},  {7, 10, 1},
                        {18, 10, 2}, {30, 10, 2},  {42, 10, 4}, {600, 10, 10}};
  for (const Case& c : cases) {
    SongState st;
    newSong(st, 2);
    RecordingDisplay display;
    display.scrollMax = c.scrollMax;
    st.display = &display;
    loadEditBuffer(st);
    // Set after loading, which would overwrite it with firstTick.
    st.edit.topCell = c.topCell;
    applyEditedPart(st);
    ASSERT_FALSE(display.scrolls.empty());
    EXPECT_EQ(display.scrolls.back(), c.scroll) << c.topCell;
  }
}

// No display is attached, yet the commit and the layout still run: the ninth timeline gets the 12
// ticks of part 1's quarter note.
TEST(SongStateTest, ApplyEditedPartRunsHeadless) {
  SongState st;
  newSong(st, 2);
  loadEditBuffer(st);
  st.edit.noteText = "  C  4  ";
  applyEditedPart(st);
  EXPECT_TRUE(st.partHasNotes[0]);
  EXPECT_EQ(st.timelines[8].length, 12);
}

}  // namespace
}  // namespace nt
