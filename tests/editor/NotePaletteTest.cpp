#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.h"

namespace nt::test {
namespace {

using NotePaletteTest = EditorFixture;

// The refused cells as text: per row (whole .. sixteenth, switches) the note and the
// rest column, 'x' refused, '.' allowed.
std::string refusedCells(const NotePalette& p) {
  std::string out;
  for (int row = 0; row <= NotePalette::kSwitchRow; ++row) {
    if (row) out += ' ';
    for (int column = 0; column < 2; ++column) out += p.refused(column, row) ? 'x' : '.';
  }
  return out;
}

TEST_F(NotePaletteTest, RefusedCellsFollowTheModes) {
  struct Row {
    const char* name;
    bool tie, dot, triplet;
    const char* refused;  // whole half quarter eighth triplet sixteenth tie|dot
  };
  const std::vector<Row> rows = {
      {"none", false, false, false, ".. .. .. .. .. .. .."},
      {"tie", true, false, false, ".x .x .x .x .x .x .."},
      {"dot", false, true, false, ".. .. .. .. xx xx .."},
      {"triplet", false, false, true, "xx xx xx xx .. xx .x"},
      {"tie and dot", true, true, false, ".x .x .x .x xx xx .."},
      {"tie and triplet", true, false, true, "xx xx xx xx .x xx .x"},
  };
  for (const Row& r : rows) {
    open("");
    EditorState& st = m.state();
    st.tieMode = r.tie;
    st.dotMode = r.dot;
    st.tripletMode = r.triplet;
    EXPECT_EQ(refusedCells(palette), r.refused) << r.name;
  }
}

TEST_F(NotePaletteTest, ARefusedPressChangesNothing) {
  open("");
  pressPalette(1, 6);  // dot
  ASSERT_TRUE(s().dotMode);
  pressPalette(0, 5);  // the sixteenth note: grey now
  EXPECT_EQ(s().noteKind, 3);
  pressPalette(0, 1);
  EXPECT_EQ(s().noteKind, 2);
  EXPECT_TRUE(palette.chosen(0, 1));
  EXPECT_TRUE(palette.chosen(1, 6));
  // Switching the dot on with a sixteenth chosen falls back to the quarter.
  pressPalette(1, 6);
  pressPalette(0, 5);
  pressPalette(1, 6);
  EXPECT_EQ(s().noteKind, 3);
}

TEST_F(NotePaletteTest, TieWhileARestIsChosenChoosesTheQuarterNote) {
  open("");
  m.state().noteKind = 20;
  palette.press(3, 153);
  EXPECT_TRUE(s().tieMode);
  EXPECT_EQ(s().noteKind, 3);
  EXPECT_TRUE(palette.chosen(0, 2));
}

TEST_F(NotePaletteTest, ARestIsEnteredAtOnceAndTheNoteValueComesBack) {
  open("  C  4  ");
  m.moveCursorTo(12);
  pressPalette(0, 3);  // eighth note
  pressPalette(1, 6);  // dot
  palette.press(28, 28);  // half rest
  EXPECT_TRUE(palette.restPending());
  EXPECT_TRUE(palette.chosen(1, 1));
  EXPECT_EQ(text(), "  C  4    R  2. ");
  EXPECT_EQ(s().cursorCell, 48);
  palette.release();
  EXPECT_EQ(s().noteKind, 4);
  EXPECT_FALSE(s().dotMode);  // the dot applied to the rest only
  EXPECT_FALSE(palette.restPending());
}

TEST_F(NotePaletteTest, TripletRestStartsAGroupAndLeavesTheTripletNoteChosen) {
  open("");
  pressPalette(1, 4);
  EXPECT_EQ(text(), "  R 12    R 12    R 12  ");
  EXPECT_EQ(s().noteKind, 5);
  EXPECT_TRUE(palette.chosen(0, 4));
  EXPECT_TRUE(s().tripletMode);  // the cursor is on the second member
  EXPECT_EQ(s().cursorCell, 4);
  // The next triplet rest replaces that member.
  pressPalette(1, 4);
  EXPECT_EQ(text(), "  R 12    R 12    R 12  ");
  EXPECT_EQ(s().cursorCell, 8);
  EXPECT_EQ(s().noteKind, 5);
}

TEST_F(NotePaletteTest, DoubleClickOnASwitchModifiesTheSelectedNote) {
  open("  C  4    D  8  ");
  m.moveCursorTo(0);
  m.selectNoteAtCursor();
  m.state().noteDoubleClicked = true;
  // A double-click: press (switches the tie on), release, double-click.
  palette.press(3, 153);
  palette.release();
  palette.doubleClick(3, 153);
  EXPECT_EQ(text(), "  C  4 =  D  8  ");
  EXPECT_FALSE(s().tieMode);
  EXPECT_FALSE(s().noteDoubleClicked);
  // The dot is refused for a rest.
  open("  R  4  ");
  m.moveCursorTo(0);
  m.selectNoteAtCursor();
  m.state().noteDoubleClicked = true;
  palette.press(28, 153);
  palette.release();
  palette.doubleClick(28, 153);
  EXPECT_EQ(text(), "  R  4  ");
  EXPECT_FALSE(s().dotMode);
}

TEST_F(NotePaletteTest, DoubleClickWithoutASelectedNoteAddsNothing) {
  // A split note is not selected by a double-click; its first piece must not be copied.
  open("  C  2.   D  2  ");
  m.moveCursorTo(36);
  ASSERT_EQ(s().cursorCell, 36);
  m.selectNoteAtCursor();
  m.state().noteDoubleClicked = true;
  const std::string before = text();
  palette.press(3, 153);
  palette.release();
  palette.doubleClick(3, 153);
  EXPECT_EQ(text(), before);
}

}  // namespace
}  // namespace nt::test
