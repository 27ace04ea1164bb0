#include <gtest/gtest.h>

#include "editor/ScoreGeometry.h"

namespace nt::score {
namespace {

TEST(ScoreGeometry, VisibleCellRoundsHalvesToEven) {
  EXPECT_EQ(visibleCellAt(113), 0);  // (113 - 110) / 8 = 0.375
  EXPECT_EQ(visibleCellAt(114), 0);  // 0.5 goes to the even 0
  EXPECT_EQ(visibleCellAt(115), 1);
  EXPECT_EQ(visibleCellAt(122), 2);  // 1.5 goes to 2
  EXPECT_EQ(visibleCellAt(100), -1);
}

EditCell pitch(const char* octave, char letter) {
  EditCell c;
  c.octave = {octave[0], octave[1]};
  c.note = letter;
  c.kind = 3;
  return c;
}

TEST(ScoreGeometry, NotePlacesAndLedgerLines) {
  struct Row {
    const char* octave;
    char letter;
    int top;
    std::vector<int> ledgers;
  };
  const Row rows[] = {
      {"  ", 'C', 93, {120}},         // middle C on the first ledger line below
      {"  ", 'E', 85, {}},            // the lowest staff line
      {"< ", 'A', 101, {128, 120}},   // the lowest key
      {"> ", 'G', 49, {}},            // just above the staff
      {"> ", 'A', 45, {72}},
      {">>", 'C', 37, {72, 64}},
      {">>", 'B', 13, {72, 64, 56, 48, 40}},  // the highest key
  };
  for (const Row& r : rows) {
    const EditCell c = pitch(r.octave, r.letter);
    EXPECT_EQ(noteTop(c), r.top) << r.octave << r.letter;
    EXPECT_EQ(ledgerLines(noteTop(c)), r.ledgers) << r.octave << r.letter;
  }
}

TEST(ScoreGeometry, HandleMovesInWholeNotePlacesWithSharpPreview) {
  struct Row {
    int start, d, top;
    bool sharp, held;
  };
  const Row rows[] = {
      {93, -1, 93, false, false},  // C
      {93, -2, 93, true, false},   // C sharp
      {93, -3, 93, true, false},
      {93, -4, 89, false, false},  // D
      {93, -5, 89, false, false},
      {93, -6, 89, true, false},   // D sharp
      {93, -8, 85, false, false},  // E
      {85, -2, 85, false, false},  // no E sharp
      {93, 1, 93, true, false},    // downward also gives the sharp
      {93, 2, 93, true, false},
      {93, 4, 97, false, false},   // B below
      {17, -8, 13, false, true},   // past the top: held at B of octave ">>"
      {97, 8, 101, false, true},   // past the bottom: held at A of octave "< "
  };
  for (const Row& r : rows) {
    const HandleMove m = handleMove(r.start, r.d);
    EXPECT_EQ(m.top, r.top) << r.start << " " << r.d;
    EXPECT_EQ(m.sharp, r.sharp) << r.start << " " << r.d;
    EXPECT_EQ(m.held, r.held) << r.start << " " << r.d;
  }
}

TEST(ScoreGeometry, GlyphSourcesOfTheSheet) {
  EXPECT_EQ(glyphFor(3, false).x, 53);
  EXPECT_EQ(glyphFor(5, false).x, 79);   // triplet eighth as an eighth
  EXPECT_EQ(glyphFor(30, true).x, 183);  // dotted quarter rest
  EXPECT_EQ(glyphFor(30, true).y, 33);
  EXPECT_EQ(glyphFor(7, false).w, 0);
}

}  // namespace
}  // namespace nt::score
