/*
 * Exercises the checks a song passes before it is named or saved: name characters and length, song
 * size, volumes of parts without notes, and the shifted pitch range. The fixture wires one song
 * state to a scripted prompter and a counting display, so a test sets notes and volumes, queues
 * answers, calls a check and then reads which message keys appeared. The save test also fixes the
 * order volumes, shift, size, where the first failure ends the run.
 */
#include "song/SongChecks.h"

#include <gtest/gtest.h>

#include "base/ScriptedPrompter.h"
#include "song/SongState.h"
#include "tests/TestSongs.h"

namespace nt {
namespace {

using test::repeat;

using Keys = std::vector<std::string>;

struct CountingDisplay : SongDisplay {
  int volumeRefreshes = 0;
  void volumesChanged() override { ++volumeRefreshes; }
};

class SongChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    newSong(st, 2);
    st.display = &display;
  }
  CheckContext ctx() { return {texts, prompter}; }
  // The layout is redone because what the state derives from the notes, such as which parts have
  // any, must match the new text before the volumes are checked.
  void setNotes(size_t part, std::string notes) {
    st.song.parts[part].notes = std::move(notes);
    relayoutSong(st);
  }

  SongState st;
  CountingDisplay display;
  MessageTable texts;
  ScriptedPrompter prompter;
};

TEST_F(SongChecksTest, NameCharacters) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"Song1", true},
      {"TUNE", true},
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", true},  // Japanese
      {"\xef\xbd\xb1", true},                          // a half-width katakana, one byte
      {"\xe3\x82\xa1\xe3\x82\xbe", true},  // second bytes "@" and "]" in the code page
      {"My Song", false},
      {"Song-1", false},
      {"Song_1", false},
      {"Tune!", false},
      {"a\tb", false},
      {"Tune\xf0\x9f\x8e\xb5", false},  // the code page has no such character: "?"
      {"\xff", false},                  // not UTF-8 at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.shown.clear();
    // A copy, since validateSongName takes the name by reference and may rewrite it; an accepted
    // short name must come back untouched.
    std::string name = c.name;
    EXPECT_EQ(validateSongName(st, name, ctx()), c.ok);
    if (c.ok) {
      EXPECT_TRUE(prompter.shown.empty());
      EXPECT_EQ(name, c.name);
    } else {
      ASSERT_EQ(prompter.keys(), Keys{"Err8"});
      EXPECT_EQ(prompter.shown[0].title, "Error Message");
      EXPECT_EQ(prompter.shown[0].text,
                "The music name which contained a symbol and space can not be specified.");
    }
  }
}

// The limit counts bytes in the code page, not in UTF-8: twelve two-byte characters make 24 and
// are cut to ten, although those ten still occupy 30 bytes in the string.
TEST_F(SongChecksTest, LongNamesAreCutToTwentyBytesWithoutSplittingACharacter) {
  const std::string ni = "\xe6\x97\xa5";  // two bytes in the code page
  std::string ascii = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  ASSERT_TRUE(validateSongName(st, ascii, ctx()));
  EXPECT_EQ(ascii, "ABCDEFGHIJKLMNOPQRST");

  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += ni;
  ASSERT_TRUE(validateSongName(st, twelve, ctx()));
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += ni;
  EXPECT_EQ(twelve, ten);

  // The tenth character would straddle the limit: it is dropped whole.
  std::string odd = "a" + ten;
  ASSERT_TRUE(validateSongName(st, odd, ctx()));
  // One byte for "a" plus ten characters would be 21, so nine stay and the name ends at 19 bytes.
  EXPECT_EQ(odd, "a" + ten.substr(0, 9 * ni.size()));
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SongChecksTest, EmptyNameKeepsTheCurrentOneOrBecomesNoTitle) {
  std::string name;
  // False without a message means there is no new name to take: the argument stays empty and the
  // song keeps its own.
  EXPECT_FALSE(validateSongName(st, name, ctx()));
  EXPECT_EQ(st.song.name, "NoTitle");
  EXPECT_EQ(name, "");

  st.song.name.clear();
  EXPECT_TRUE(validateSongName(st, name, ctx()));
  EXPECT_EQ(name, "NoTitle");
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SongChecksTest, SongSizeLimitIsInclusive) {
  // 340 counted notes over two parts; ties at one pitch count once.
  st.song.parts[0].notes = repeat("  C  4  ", 300);
  // Each repeat is two 8-character tokens joined by the tie mark "|", so 80 tokens add 40 notes
  // and the total is 300 + 40 = 340. The single E below makes 341 and fails.
  st.song.parts[4].notes = repeat("  D  4 |  D  4  ", 40);
  EXPECT_TRUE(checkSongSize(st, ctx()));
  EXPECT_TRUE(prompter.shown.empty());

  st.song.parts[8].notes = "  E  4  ";
  EXPECT_FALSE(checkSongSize(st, ctx()));
  ASSERT_EQ(prompter.keys(), Keys{"Err10"});
  EXPECT_EQ(prompter.shown[0].text, "Music size exceeds!");
  EXPECT_EQ(prompter.shown[0].title, "Error Message");
}

TEST_F(SongChecksTest, SilentPartsWithVolumeAskConfirm4) {
  setNotes(0, "  C  4  ");
  prompter.answers = {Answer::No};
  EXPECT_FALSE(checkVolumes(st, ctx()));
  ASSERT_EQ(prompter.keys(), Keys{"Confirm4"});
  EXPECT_EQ(prompter.shown[0].title, "Information");
  EXPECT_EQ(volumesText(st), "2,2,2,2,2,2,2,2,2");
  EXPECT_EQ(st.song.parts[1].volume, 2);
  EXPECT_EQ(display.volumeRefreshes, 0);

  // Yes sets the eight parts without notes to 0 and leaves part 0 at 2; the display is refreshed
  // only now, not after the No above.
  prompter.answers = {Answer::Yes};
  EXPECT_TRUE(checkVolumes(st, ctx()));
  EXPECT_EQ(volumesText(st), "2,0,0,0,0,0,0,0,0");
  for (size_t i = 0; i < kPartCount; ++i) EXPECT_EQ(st.song.parts[i].volume, i == 0 ? 2 : 0);
  EXPECT_EQ(display.volumeRefreshes, 1);
}

TEST_F(SongChecksTest, VolumesAreCommittedWithoutAQuestionWhenSilentPartsAreSilent) {
  setNotes(2, "  C  4  ");
  setPartVolumes(st.song, {0, 0, 5, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(checkVolumes(st, ctx()));
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(st.song.parts[2].volume, 5);
  EXPECT_EQ(st.song.parts[0].volume, 0);
  EXPECT_EQ(display.volumeRefreshes, 1);

  st.display = nullptr;  // headless: no refresh, no crash
  EXPECT_TRUE(checkVolumes(st, ctx()));
}

TEST_F(SongChecksTest, SaveCheckRunsVolumesThenShiftThenSize) {
  setNotes(0, ">>A  4    C  4  ");  // indices 36 and 3
  st.song.shift = 3;
  prompter.answers = {Answer::Yes};
  EXPECT_FALSE(checkSongForSave(st, ctx()));
  ASSERT_EQ(prompter.keys(), (Keys{"Confirm4", "Err4"}));
  EXPECT_EQ(prompter.shown[1].text, "Over the sphere of Shift! Please, set it again.");
  EXPECT_EQ(prompter.shown[1].title, "Error Message");
  EXPECT_EQ(volumesText(st), "2,0,0,0,0,0,0,0,0");  // Yes took effect before the failure

  prompter.shown.clear();
  // Shifted indices must stay within 0 to 38: 36 + 3 = 39 failed above, 36 + 2 = 38 just fits, and
  // 3 - 4 = -1 fails below.
  st.song.shift = 2;
  EXPECT_TRUE(checkSongForSave(st, ctx()));
  EXPECT_TRUE(prompter.shown.empty());

  st.song.shift = -4;
  EXPECT_FALSE(checkSongForSave(st, ctx()));
  EXPECT_EQ(prompter.keys(), Keys{"Err4"});

  prompter.shown.clear();
  st.song.shift = 0;
  // Part 1 has had volume 0 since the Yes, but it now has notes, so no question comes up and the
  // size check is reached.
  setNotes(1, repeat("  C  4  ", 341));
  EXPECT_FALSE(checkSongForSave(st, ctx()));
  EXPECT_EQ(prompter.keys(), Keys{"Err10"});

  // No answer to Confirm4 is No: nothing else is checked.
  prompter.shown.clear();
  setPartVolumes(st.song, {2, 2, 2, 2, 2, 2, 2, 2, 2});
  EXPECT_FALSE(checkSongForSave(st, ctx()));
  EXPECT_EQ(prompter.keys(), Keys{"Confirm4"});
}

TEST_F(SongChecksTest, ShiftRangeAndPitchRange) {
  // Starting at -1 shows that both values are written even without notes. They then come back
  // crossed, high 0 and low 38, which must not count as out of range.
  int high = -1, low = -1;
  EXPECT_FALSE(findPitchRange(st, high, low));
  EXPECT_EQ(high, 0);
  EXPECT_EQ(low, 38);
  EXPECT_FALSE(shiftOutOfRange(st));

  // Rests and fillers are no notes.
  setNotes(3, "< A  4    R  4    R!16  >>B  8  ");  // indices 0 and 38
  EXPECT_FALSE(findPitchRange(st, high, low));
  EXPECT_EQ(high, 38);
  EXPECT_EQ(low, 0);
  st.song.shift = 1;
  EXPECT_TRUE(shiftOutOfRange(st));
  st.song.shift = -1;
  EXPECT_TRUE(shiftOutOfRange(st));

  setNotes(5, "< G# 4    E  4  ");  // index -1, clamped
  st.song.shift = 0;
  // True reports a pitch outside the range. The clamped low of 0 hides it, so the shift check has
  // to fail on this result even with shift 0.
  EXPECT_TRUE(findPitchRange(st, high, low));
  EXPECT_EQ(low, 0);
  EXPECT_TRUE(shiftOutOfRange(st));
}

}  // namespace
}  // namespace nt
