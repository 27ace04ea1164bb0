#include "song/SongState.h"

#include <gtest/gtest.h>

#include <vector>

namespace nt {
namespace {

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
  for (int volume : {2, 0}) {
    SongState st;
    st.song.Name = "Old";
    st.song.Shift = 7;
    st.song.Parts[4].Notes = "  C  4  ";
    st.song.Parts[4].Wave = 1;
    st.SongChanged = st.SongHasNotes = true;
    st.SelectedPart = 5;
    st.FirstTick = 96;
    st.edit.EditRhythm = {3, 8};
    st.PartHasNotes[4] = true;
    st.Timelines[4].extendTo(12);

    newSong(st, volume);
    EXPECT_EQ(st.song.Name, "NoTitle");
    EXPECT_EQ(st.song.Speed, 3);
    EXPECT_EQ(st.song.RhythmNumerator, 4);
    EXPECT_EQ(st.song.RhythmDenominator, 4);
    EXPECT_EQ(st.song.Shift, 0);
    for (const MelodyPart& part : st.song.Parts) {
      EXPECT_EQ(part.Name, "NoName");
      EXPECT_EQ(part.Notes, "");
      EXPECT_EQ(part.Wave, 0);
      EXPECT_EQ(part.Volume, volume);
      EXPECT_EQ(part.Attack, 1);
      EXPECT_EQ(part.Decay, 127);
      EXPECT_EQ(part.Release, 1);
      EXPECT_EQ(part.Sustain, 1);
    }
    for (const PartTimeline& tl : st.Timelines) EXPECT_EQ(tl.Length, 0);
    EXPECT_EQ(volumesText(st), volume == 2 ? "2,2,2,2,2,2,2,2,2" : "0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(st.edit.EditRhythm, (Rhythm{4, 4}));
    EXPECT_EQ(st.edit.EditWave, 0);
    EXPECT_EQ(st.edit.EditPartName, "NoName");
    EXPECT_EQ(st.SelectedPart, 1);
    EXPECT_EQ(st.FirstTick, 0);
    EXPECT_FALSE(st.SongChanged);
    EXPECT_FALSE(st.SongHasNotes);
    for (int i = 0; i < kPartCount; ++i) {
      EXPECT_TRUE(st.ListenParts[i]);
      EXPECT_FALSE(st.PartHasNotes[i]);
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
  for (int i = 0; i < kPartCount; ++i) st.song.Parts[i].Volume = i % 6;
  EXPECT_EQ(volumesText(st), "0,1,2,3,4,5,0,1,2");
  EXPECT_EQ(partVolumes(st.song), (std::array<int, kPartCount>{0, 1, 2, 3, 4, 5, 0, 1, 2}));
}

TEST(SongStateTest, EditBufferRoundTripsTheSelectedPart) {
  SongState st;
  newSong(st, 2);
  st.SelectedPart = 3;
  st.FirstTick = 60;
  st.song.Parts[2] = MelodyPart{1, 4, "Bass", 2, 50, 3, 9, "< C  2  "};
  loadEditBuffer(st);
  EXPECT_EQ(st.edit.NoteText, "< C  2  ");
  EXPECT_EQ(st.edit.EditWave, 1);
  EXPECT_EQ(st.edit.EditPartName, "Bass");
  EXPECT_EQ(st.edit.EditAttack, 2);
  EXPECT_EQ(st.edit.EditDecay, 50);
  EXPECT_EQ(st.edit.EditRelease, 3);
  EXPECT_EQ(st.edit.EditSustain, 9);
  EXPECT_EQ(st.edit.TopCell, 60);
  EXPECT_EQ(st.edit.EditRhythm, (Rhythm{4, 4}));

  st.edit.NoteText += "  D  4  ";
  st.edit.EditWave = 0;
  st.edit.EditPartName = "Lead";
  st.edit.EditSustain = 31;
  st.edit.EditRhythm = {3, 4};
  storeEditBuffer(st);
  const MelodyPart& part = st.song.Parts[2];
  EXPECT_EQ(part.Notes, "< C  2    D  4  ");
  EXPECT_EQ(part.Wave, 0);
  EXPECT_EQ(part.Name, "Lead");
  EXPECT_EQ(part.Sustain, 31);
  EXPECT_EQ(part.Volume, 4);  // not part of the edit buffer
  EXPECT_EQ(st.song.RhythmNumerator, 3);
  EXPECT_EQ(st.song.RhythmDenominator, 4);
  EXPECT_EQ(st.song.Parts[0].Notes, "");
}

TEST(SongStateTest, RelayoutGivesNineTimelinesOfTheLongestLength) {
  SongState st;
  newSong(st, 2);
  RecordingDisplay display;
  st.display = &display;
  st.song.Parts[1].Notes = "  C  1    D  1    E 12  ";  // 48 + 48 + 4 = 100
  st.song.Parts[5].Notes = "  R  2    G  2  ";        // rests and one note
  st.song.Parts[7].Notes = "  R  1  ";
  relayoutSong(st);
  for (const PartTimeline& tl : st.Timelines) {
    EXPECT_EQ(tl.Length, 100);
  }
  EXPECT_EQ(st.Timelines[5].cell(24).Note, 'G');
  EXPECT_TRUE(st.Timelines[5].cell(48).empty());
  EXPECT_TRUE(st.Timelines[0].cell(0).empty());
  EXPECT_EQ(st.song.Parts[1].Notes, "  C  1    D  1    E 12  ");  // strings untouched
  EXPECT_TRUE(st.PartHasNotes[1]);
  EXPECT_TRUE(st.PartHasNotes[5]);
  EXPECT_FALSE(st.PartHasNotes[7]);  // rests only
  EXPECT_FALSE(st.PartHasNotes[0]);
  EXPECT_TRUE(st.SongHasNotes);
  EXPECT_EQ(display.layouts, 1);

  // The layout follows the song's rhythm: in 3/4 the whole note is split.
  st.song.RhythmNumerator = 3;
  relayoutSong(st);
  EXPECT_EQ(st.Timelines[1].cell(0).Mark, '|');
  EXPECT_EQ(st.Timelines[1].cell(36).Duration, 4);

  for (MelodyPart& part : st.song.Parts) part.Notes = "  R  4  ";
  relayoutSong(st);
  EXPECT_FALSE(st.SongHasNotes);
  EXPECT_EQ(st.Timelines[1].Length, 12);  // shrinks with the song
}

TEST(SongStateTest, ApplyEditedPartCommitsAndRaisesSilentVolumes) {
  SongState st;
  newSong(st, 0);
  RecordingDisplay display;
  st.display = &display;
  st.song.Parts[4].Notes = "  C  4  ";  // another part with notes, volume 0
  st.SelectedPart = 2;
  st.FirstTick = 90;
  loadEditBuffer(st);
  st.edit.NoteText = "  E  4    F  4  ";
  applyEditedPart(st);

  EXPECT_TRUE(st.SongChanged);
  EXPECT_EQ(st.song.Parts[1].Notes, "  E  4    F  4  ");
  EXPECT_EQ(st.FirstTick, 0);
  EXPECT_EQ(volumesText(st), "0,2,0,0,2,0,0,0,0");
  EXPECT_EQ(st.song.Parts[1].Volume, 2);
  EXPECT_EQ(st.song.Parts[4].Volume, 2);
  EXPECT_EQ(st.song.Parts[0].Volume, 0);  // no notes: stays silent
  EXPECT_EQ(display.layouts, 1);
  EXPECT_EQ(display.volumeRefreshes, 1);
  // Scrolled to the top, then back to the editor's place: 90 / 12 = 7.5, to even 8.
  EXPECT_EQ(display.scrolls, (std::vector<int>{0, 8}));
}

TEST(SongStateTest, ApplyEditedPartScrollRounding) {
  struct Case {
    int topCell, scrollMax, scroll;
  };
  const Case cases[] = {{0, 10, 0},  {5, 10, 0},   {6, 10, 0},  {7, 10, 1},
                        {18, 10, 2}, {30, 10, 2},  {42, 10, 4}, {600, 10, 10}};
  for (const Case& c : cases) {
    SongState st;
    newSong(st, 2);
    RecordingDisplay display;
    display.scrollMax = c.scrollMax;
    st.display = &display;
    loadEditBuffer(st);
    st.edit.TopCell = c.topCell;
    applyEditedPart(st);
    ASSERT_FALSE(display.scrolls.empty());
    EXPECT_EQ(display.scrolls.back(), c.scroll) << c.topCell;
  }
}

TEST(SongStateTest, ApplyEditedPartRunsHeadless) {
  SongState st;
  newSong(st, 2);
  loadEditBuffer(st);
  st.edit.NoteText = "  C  4  ";
  applyEditedPart(st);
  EXPECT_TRUE(st.PartHasNotes[0]);
  EXPECT_EQ(st.Timelines[8].Length, 12);
}

}  // namespace
}  // namespace nt
