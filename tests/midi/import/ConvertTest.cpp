#include <gtest/gtest.h>

#include "MidiFixtures.h"
#include "midi/import/ConvertChannelTrack.h"

namespace nt::test {
namespace {

// The candidates arrive by non-const reference, so they are copied before the automatic choice
// gets a chance to change them.
struct RecordingPicker : AutoNotePicker {
  std::vector<NoteCandidates> asked;
  void selectNotes(NoteCandidates& c, const ChordPlace& place) override {
    asked.push_back(c);
    AutoNotePicker::selectNotes(c, place);
  }
};

struct Converted {
  bool complete;
  WorkLines lines;
};

// Notes in ticks of the normalised file (480 a quarter), converted into lines 3..5.
Converted convert(const std::vector<Note>& notes, NotePicker* picker = nullptr) {
  AutoNotePicker automatic;
  Converted c;
  // The 2 must be the same in both calls, as the track is built for that channel. The 3 is the
  // first of the three lines to fill.
  c.complete = ConvertChannelTrack(normalisedTrack(notes, 2), 2, 3, c.lines, picker ? *picker : automatic);
  for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(c.lines[static_cast<size_t>(i)], "") << "line " << i << " was not asked for";
  return c;
}

std::array<std::string, 3> threeLines(const Converted& c) { return {c.lines[3], c.lines[4], c.lines[5]}; }
using Three = std::array<std::string, 3>;

// D ends its quarter at 960 and E starts at 1440; the 480 ticks between them become R 4. E lasts
// 960 ticks, a half.
TEST(ConvertChannelTrack, OneVoiceWithARest) {
  const Converted c = convert({{0, 480, 60}, {480, 480, 62}, {1440, 960, 64}});
  EXPECT_TRUE(c.complete);
  EXPECT_EQ(threeLines(c), (Three{"  C  4    D  4    R  4    E  2  ", "", ""}));
}

TEST(ConvertChannelTrack, LongNotesBecomeTiedTokens) {
  struct Case {
    std::int64_t length;
    int key;
    std::string text;
  };
  const Case cases[] = {
      {600, 60, "  C  4 =  C 16  "},
      {2880, 60, "  C  1. "},
      {3840, 60, "  C  1.=  C  2  "},
      {600, 56, "  R  4    R 16  "},  // below A of octave 4: a rest of the note's length
      {600, 96, "  R  4    R 16  "},  // above B of octave 7
      {480, 57, "< A  4  "},
      {480, 95, ">>B  4  "},
      {960, 70, "  A# 2  "},
  };
  for (const Case& k : cases) {
    const Converted c = convert({{0, k.length, k.key}});
    EXPECT_TRUE(c.complete);
    EXPECT_EQ(c.lines[3], k.text) << k.length << " " << k.key;
  }
}

struct Case {
  const char* what;
  std::vector<Note> notes;
  Three lines;
};

TEST(ConvertChannelTrack, ChordsSpreadOverAlignedLines) {
  const Case cases[] = {
      {"together", {{0, 480, 60}, {0, 480, 64}}, {"  C  4  ", "  E  4  ", ""}},
      {"leading rest from the pending rest", {{0, 960, 60}, {480, 480, 64}}, {"  C  2  ", "  R  4    E  4  ", ""}},
      {"silences snapped to the ended note",
       {{0, 1920, 60}, {0, 480, 64}, {960, 480, 67}},
       {"  C  1  ", "  E  4    R  4    G  4    R  4  ", ""}},
      // The D ends on a third of the next beat: both beats are written in triplets.
      {"triplet beats written beat by beat", {{0, 160, 60}, {160, 640, 62}},
       {"  C 12    D 12 =  D 12 =  D 12 =  D 12  ", "", ""}},
  };
  for (const Case& k : cases) {
    const Converted c = convert(k.notes);
    EXPECT_TRUE(c.complete) << k.what;
    EXPECT_EQ(threeLines(c), k.lines) << k.what;
  }
}

TEST(ConvertChannelTrack, RestPiecesOfNineAndEightUnitsAreWrittenOnce) {
  const Case cases[] = {
      // A quarter ends at 432 and leaves 48 of its length silent: 840 - 432 - 48 = 360.
      {"nine units from a silence", {{0, 480, 60}, {840, 480, 62}}, {"  C  4    R  8    R 16    D  4  ", "", ""}},
      {"eight units from a silence", {{0, 480, 60}, {800, 480, 62}},
       {"  C  4    R 12    R 12    D 12 =  D 12 =  D 12  ", "", ""}},
      // The silent line is padded up to the line that ended a note 9 or 8 units later.
      {"nine units of padding",
       {{0, 480, 60}, {0, 480, 64}, {480, 360, 62}},
       {"  C  4    D  8. ", "  E  4    R  8    R 16  ", ""}},
      {"eight units of padding",
       {{0, 480, 60}, {0, 480, 64}, {480, 320, 62}},
       {"  C  4    D 12 =  D 12  ", "  E  4    R 12    R 12  ", ""}},
  };
  for (const Case& k : cases) {
    const Converted c = convert(k.notes);
    EXPECT_TRUE(c.complete) << k.what;
    EXPECT_EQ(threeLines(c), k.lines) << k.what;
  }
}

TEST(ConvertChannelTrack, TheTenthOfALongNoteLeavesNoStrayRest) {
  // A note of 1200 or more ends a tenth, 120 or more, before the next start.
  for (std::int64_t length : {1080, 1200, 1320}) {
    const Converted c = convert({{0, length, 60}, {length, 480, 62}});
    EXPECT_TRUE(c.complete) << length;
    EXPECT_EQ(c.lines[3].find('R'), std::string::npos) << length << ": " << c.lines[3];
  }
  EXPECT_EQ(convert({{0, 1200, 60}, {1200, 480, 62}}).lines[3], "  C  2 =  C  8    D  4  ");
}

TEST(ConvertChannelTrack, TheRoomCheckCountsTheTokensOfARestPiece) {
  // n sixteenths, a silence of two tokens (R 8, R 16), one more note.
  struct Room {
    int sixteenths;
    bool complete;
    std::int64_t tokens;
  };
  // 997 + 2 + 1 is exactly 1000, so all fits. With 998 the rest fills the line and the last note
  // is refused. With 999 the rest would need 1001 tokens; it is left out whole, not cut in half,
  // and the line stays at 999.
  for (const Room& r : {Room{997, true, 1000}, Room{998, false, 1000}, Room{999, false, 999}}) {
    std::vector<Note> notes;
    for (int i = 0; i < r.sixteenths; ++i) notes.push_back({120 * i, 120, 60});
    notes.push_back({120 * r.sixteenths + 360, 120, 62});
    const Converted c = convert(notes);
    EXPECT_EQ(c.complete, r.complete) << r.sixteenths;
    EXPECT_EQ(static_cast<std::int64_t>(c.lines[3].size() / 8), r.tokens) << r.sixteenths;
  }
}

TEST(ConvertChannelTrack, ChannelsWithoutNotesGiveNoLines) {
  EXPECT_EQ(threeLines(convert({})), (Three{"", "", ""}));
}

// Lines without text are closed up, so E moves to the first place. In the second call the C that
// began at 0 is ended by the later C's end, giving 1440 ticks, a dotted half; the later C then has
// no end and writes nothing.
TEST(ConvertChannelTrack, NoteStartWithoutEndKeepsItsLineSounding) {
  // The endless C holds line 0, so E goes to line 1, the only used line.
  EXPECT_EQ(threeLines(convert({{0, 0, 60}, {0, 480, 64}})), (Three{"  E  4  ", "", ""}));
  // A later end of the same key ends the lowest line that sounds it: the endless one.
  EXPECT_EQ(threeLines(convert({{0, 0, 60}, {960, 480, 60}})), (Three{"  C  2. ", "", ""}));
}

TEST(ConvertChannelTrack, StopsWhereALineWouldPassAThousandTokens) {
  std::vector<Note> notes;
  for (int i = 0; i < 1001; ++i) notes.push_back({120 * i, 120, 60});
  const Converted c = convert(notes);
  EXPECT_FALSE(c.complete);
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "  C 16  ";
  EXPECT_EQ(c.lines[3], expected);
}

// Too many notes at once is a failure of another kind than a full line: nothing is kept, not even
// the notes that would have fitted.
TEST(ConvertChannelTrack, TenNotesAtOnceFail) {
  std::vector<Note> notes;
  for (int k = 0; k < 10; ++k) notes.push_back({0, 480, 60 + k});
  const Converted c = convert(notes);
  EXPECT_FALSE(c.complete);
  EXPECT_EQ(threeLines(c), (Three{"", "", ""}));
}

TEST(ConvertChannelTrack, FourPitchesGoToThePicker) {
  RecordingPicker picker;
  const Converted c = convert({{0, 1920, 60}, {0, 1920, 64}, {0, 1920, 67}, {0, 1920, 71}}, &picker);
  EXPECT_TRUE(c.complete);
  ASSERT_EQ(picker.asked.size(), 1u);
  EXPECT_EQ(picker.asked[0][3], "  B  1  ");
  // The tune on top: the highest, the lowest, the highest of the rest.
  EXPECT_EQ(threeLines(c), (Three{"  C  1  ", "  G  1  ", "  B  1  "}));
}

// Tokens of length 12 are counted in threes and a group that stays short gets R 12 up to three,
// before the next other length or at the end of the line. A rest of length 12 counts as a member
// of its group.
TEST(CompleteTriplets, FillsEveryGroupOfThree) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"  C 12    D  4  ", "  C 12    R 12    R 12    D  4  "},
      {"  C 12    D 12    E 12    F 12  ", "  C 12    D 12    E 12    F 12    R 12    R 12  "},
      {"  C 12    R 12  ", "  C 12    R 12    R 12  "},
      {"  C  4    D 12  ", "  C  4    D 12    R 12    R 12  "},
      {"  C  4    D  8  ", "  C  4    D  8  "},
      {"", ""},
  };
  WorkLines lines;
  // Each case takes a line of its own and all are completed in one call, so this also shows that
  // no group runs on into the next line.
  for (size_t i = 0; i < std::size(cases); ++i) lines[i] = cases[i].in;
  CompleteTriplets(lines);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lines[i], cases[i].out) << cases[i].in;
}

}  // namespace
}  // namespace nt::test
