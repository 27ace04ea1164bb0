#include <gtest/gtest.h>

#include "midi/import/ImportTokens.h"
#include "midi/import/ReduceVoices.h"

namespace nt {
namespace {

struct CountingPicker : AutoNotePicker {
  int shown = 0;
  // Counts the call and then leaves the choice to the automatic picker, so counting does not
  // change which notes stay.
  void selectNotes(NoteCandidates& c, const ChordPlace& place) override {
    ++shown;
    AutoNotePicker::selectNotes(c, place);
  }
};

using Three = std::array<std::string, 3>;

struct Reduced {
  Three lines;
  int pickerShown;
};

// The marks are tick positions from 0 to the end of the lines. The vector of lines has its full
// size from the start, because the pointers in used would dangle if it grew. The 6 given to
// ReduceVoices is the first of the three work lines read back at 6, 7 and 8.
Reduced reduce(const std::vector<std::string>& texts, const std::vector<std::int64_t>& marks) {
  std::vector<VoiceLine> lines(texts.size());
  std::vector<const VoiceLine*> used;
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].size() % 8, 0u) << texts[i];
    lines[i].append(texts[i]);
    used.push_back(&lines[i]);
  }
  WorkLines work;
  CountingPicker picker;
  EXPECT_TRUE(ReduceVoices(used, marks, 6, work, picker));
  return {{work[6], work[7], work[8]}, picker.shown};
}

TEST(ReduceVoices, MoreThanThreePitchesAskThePicker) {
  const Reduced r = reduce({"  C  1  ", "  E  1  ", "  G  1  ", "  B  1  "}, {0, 48});
  EXPECT_EQ(r.pickerShown, 1);
  EXPECT_EQ(r.lines, (Three{"  C  1  ", "  G  1  ", "  B  1  "}));
}

TEST(ReduceVoices, EqualPitchesLoseTheirLongerNote) {
  // The whole C (number 1) goes against the quarter C (number 4); three remain.
  const Reduced r = reduce({"  C  1  ", "  E  4    R  2. ", "  G  4    R  2. ", "  C  4    R  2. "}, {0, 12, 48});
  EXPECT_EQ(r.pickerShown, 0);
  EXPECT_EQ(r.lines, (Three{"  E  4  ", "  G  4  ", "  C  4  "}));  // rests only where a note follows
}

TEST(ReduceVoices, AChordNeedsLinesFromZeroWithoutAGap) {
  // At 12 lines 0, 1 and 3 start notes but line 2 rests: no chord there, and the tails
  // after the chord at 0 come from the lowest lines.
  const Reduced r = reduce({"  C  4    D  4  ", "  E  4    F  4  ", "  G  4    R  4  ", "  B  4    A  4  "}, {0, 12, 24});
  EXPECT_EQ(r.lines, (Three{"  C  4    D  4  ", "  G  4    F  4  ", "  B  4  "}));
}

TEST(ReduceVoices, ShorterLinesAreSilencedUntilTheLongestNoteEnds) {
  const Reduced r = reduce({"  C  1    C  4  ", "  E  2    R  2    E  4  ", "  G  2    R  2    G  4  ",
                            "  B  4    R  2.   B  4  "},
                           {0, 12, 24, 48, 60});
  EXPECT_EQ(r.pickerShown, 2);
  EXPECT_EQ(r.lines, (Three{"  C  1    C  4  ", "  R  1    G  4  ", "  R  1    B  4  "}));
}

TEST(ReduceVoices, TheLongestLineTakesNotesIntoItsRests) {
  // Line 0's rest at 12 becomes line 3's A, which starts there and lasts as long.
  const Reduced r = reduce({"  C  4    R  4    C  2  ", "  E  4    R  4    E  2  ", "  G  4    R  4    G  2  ",
                            "  B  4    A  4    B  2  "},
                           {0, 12, 24, 48});
  EXPECT_EQ(r.lines, (Three{"  C  4    A  4    C  2  ", "  G  4    R  4    G  2  ", "  B  4    A  4    B  2  "}));
}

// At each mark only one line starts a note, so the picker is never asked. The B at 36 is lost with
// its line.
TEST(ReduceVoices, WithoutAChordTheLowestThreeLinesStay) {
  const Reduced r = reduce({"  C  1  ", "  R  4    E  2. ", "  R  2    G  2  ", "  R  2.   B  4  "}, {0, 12, 24, 36, 48});
  EXPECT_EQ(r.pickerShown, 0);
  EXPECT_EQ(r.lines, (Three{"  C  1  ", "  R  4    E  2. ", "  R  2    G  2  "}));
}

TEST(ReduceVoices, NotesKeepTheirPlacesInTripletBeats) {
  // The silence from a third to a sixteenth line is written as the beats have it:
  // a triplet rest, then a sixteenth rest; the E stays at 15.
  const Reduced r = reduce({"  C 12    D 12    R 12    R 16    E 16    F  4  ", "  E 12    F 12    R 12    R 16    G 16    A  4  ",
                            "  G 12    A 12    R 12    R 16    B 16  > C  4  ", "> C 12  > D 12    R 12    R 16  > E 16  > F  4  "},
                           {0, 4, 15, 18});
  EXPECT_EQ(r.lines, (Three{"  C 12    D 12    R 12    R 16    E 16    F  4  ", "  G 12    A 12    R 12    R 16    B 16  > C  4  ",
                            "> C 12  > D 12    R 12    R 16  > E 16  > F  4  "}));
}

TEST(NotePicker, AutomaticChoicesOfBothOrders) {
  struct Case {
    ChordChoice how;
    NoteCandidates in;
    NoteCandidates out;
  };
  const Case cases[] = {
      // The tune on top: the highest, the lowest, the highest of the rest.
      {ChordChoice::TuneOnTop, {"  C  1  ", "  E  1  ", "  G  1  ", "  B  1  "}, {"  C  1  ", "", "  G  1  ", "  B  1  "}},
      {ChordChoice::TuneOnTop, {">>B  4  ", "< A  4  ", "> C# 4  ", "> C  4  ", "  B  4  "},
       {">>B  4  ", "< A  4  ", "> C# 4  ", "", ""}},
      {ChordChoice::TuneOnTop, {"> D  4  ", "  D  2  ", "> D  8  ", ">>B  4  ", "  F# 4  "},
       {"> D  4  ", "  D  2  ", "> D  8  ", ">>B  4  ", ""}},
      // From the bottom, white and black keys alternating.
      {ChordChoice::FromBottom, {"  C  1  ", "  E  1  ", "  G  1  ", "  B  1  "}, {"  C  1  ", "  E  1  ", "  G  1  ", ""}},
      {ChordChoice::FromBottom, {"  C  4  ", "< B  4  ", "< A# 4  ", "< A  4  "}, {"", "< B  4  ", "< A# 4  ", "< A  4  "}},
      // Two parts of one chosen pitch both stay.
      {ChordChoice::FromBottom, {"> D  4  ", "  D  2  ", "> D  8  ", ">>B  4  ", "  F# 4  "},
       {"> D  4  ", "  D  2  ", "> D  8  ", "", "  F# 4  "}},
  };
  for (const Case& k : cases) {
    NoteCandidates c = k.in;
    AutoNotePicker(k.how).selectNotes(c, {});
    EXPECT_EQ(c, k.out) << k.in[0];
  }
  EXPECT_EQ(tuneOnTop({60, 72, 64, 72, 55}), (std::vector<size_t>{1, 4, 2}));
  EXPECT_EQ(tuneOnTop({67, 60}), (std::vector<size_t>{1, 0}));
}

TEST(NotePicker, StaffIndexesOfPitches) {
  EXPECT_EQ(pickerKeyOf("< A  4  "), (PickerKey{false, 0}));
  EXPECT_EQ(pickerKeyOf(">>B  4  "), (PickerKey{false, 22}));
  EXPECT_EQ(pickerKeyOf("< A# 4  "), (PickerKey{true, 0}));
  EXPECT_EQ(pickerKeyOf(">>A# 4  "), (PickerKey{true, 15}));
  EXPECT_EQ(pickerKeyOf("  R  4  "), std::nullopt);
  EXPECT_EQ(pickerKeyOf("< C  4  "), std::nullopt);  // below the staff
  // Both directions must agree for each index: 23 white positions and 16 sharps.
  for (int w = 0; w <= 22; ++w) EXPECT_EQ(pickerKeyOf(pickerPitchCode({false, w})), (PickerKey{false, w}));
  for (int k = 0; k <= 15; ++k) EXPECT_EQ(pickerKeyOf(pickerPitchCode({true, k})), (PickerKey{true, k}));
}

}  // namespace
}  // namespace nt
