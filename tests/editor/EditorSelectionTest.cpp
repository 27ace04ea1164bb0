#include <gtest/gtest.h>

#include <vector>

#include "EditorFixture.h"
#include "song/NoteTokens.h"

namespace nt::test {
namespace {

constexpr const char* C4 = "  C  4  ";
constexpr const char* E4 = "  E  4  ";
constexpr const char* G4 = "  G  4  ";

// Cells: C4 0, triplets 12 16 20, a dotted half split at the bar line (24, 48), E4 60.
const std::string kMixed = join({C4, "  C 12  ", "  D 12  ", "  E 12  ", "  D  2. ", E4});
const std::string kMixedLaidOut =
    join({C4, "  C 12  ", "  D 12  ", "  E 12  ", "  D  2 |", "  D  4  ", E4});

class EditorSelection : public EditorFixture {
 protected:
  void SetUp() override {
    open(kMixed);
    ASSERT_EQ(text(), kMixedLaidOut);
  }
};

TEST_F(EditorSelection, SelectionsHoldWholeGroupsAndWholeSplitNotes) {
  struct Row {
    const char* name;
    int anchor, other;
    bool active;
    int first, last, highlightStart;
    bool tripletMode;
  };
  const std::vector<Row> rows = {
      {"forward, ends before a group", 0, 16, true, 0, 0, 0, false},
      {"forward, first member alone", 12, 16, true, 12, 12, 12, true},
      {"forward, whole group", 12, 30, true, 12, 20, 12, false},
      {"forward, through a split note", 0, 50, true, 0, 48, 0, false},
      {"forward from a second member", 16, 30, false, 0, 0, 0, true},
      {"forward inside a split note", 24, 40, false, 0, 0, 0, false},
      {"backward, starts after a group", 60, 14, true, 24, 60, 24, false},
      {"backward, from the start", 60, 0, true, 0, 60, 0, false},
      {"backward from a first member", 12, 0, true, 12, 12, 12, true},
      {"backward from a split piece", 24, 0, false, 0, 0, 0, false},
      {"backward from a third member", 20, 0, false, 0, 0, 0, true},
  };
  for (const Row& r : rows) {
    click(r.anchor);
    m.selectFromCursor(r.other);
    EXPECT_EQ(s().selectionActive, r.active) << r.name;
    EXPECT_EQ(s().cutCopyDeleteEnabled, r.active) << r.name;
    EXPECT_EQ(s().highlightShown, r.active) << r.name;
    EXPECT_EQ(s().tripletMode, r.tripletMode) << r.name;
    if (!r.active) {
      EXPECT_EQ(s().replaceMode, r.tripletMode) << r.name;  // a key inserts again
      continue;
    }
    EXPECT_EQ(s().selectionFirst, r.first) << r.name;
    EXPECT_EQ(s().selectionLast, r.last) << r.name;
    EXPECT_EQ(s().highlightStart, r.highlightStart) << r.name;
    EXPECT_EQ(s().highlightEnd, r.last) << r.name;
  }
}

TEST_F(EditorSelection, ASelectionGivenUpInsideASplitNoteLeavesNothingToReplace) {
  click(24);
  m.selectFromCursor(50);
  ASSERT_TRUE(s().selectionActive);
  m.selectFromCursor(40);  // dragged back into the note
  ASSERT_FALSE(s().selectionActive);
  m.keyboardNote(kWhiteKey, kG5);
  // Inserted before the half note, which is then split 12 + 24.
  EXPECT_EQ(text(), join({C4, "  C 12  ", "  D 12  ", "  E 12  ", G4, "  D  4 |",
                          "  D  2  ", E4}));
}

TEST_F(EditorSelection, ATripletValueOverAFirstMemberReplacesThatMemberOnly) {
  click(12);
  m.selectFromCursor(0);  // backward from the first member
  m.keyboardNote(kWhiteKey, kG5);
  EXPECT_EQ(text(), join({C4, "  G 12  ", "  D 12  ", "  E 12  ", "  D  2 |", "  D  4  ", E4}));
}

TEST_F(EditorSelection, TypingOverASelectionReplacesIt) {
  click(0);
  m.selectFromCursor(22);
  m.keyboardNote(kWhiteKey, kG5);
  // The half note moves into the first bar and is whole again.
  EXPECT_EQ(text(), join({G4, "  D  2. ", E4}));
  EXPECT_FALSE(s().selectionActive);
}

TEST_F(EditorSelection, DeleteAndCutRemoveTheSelectedRange) {
  click(0);
  m.selectFromCursor(50);
  m.editDelete();
  EXPECT_EQ(text(), E4);
  EXPECT_FALSE(s().selectionActive);
  EXPECT_FALSE(s().cutCopyDeleteEnabled);
  EXPECT_EQ(s().cursorCell, 0);
  m.editUndo();
  EXPECT_EQ(text(), kMixedLaidOut);

  click(12);
  m.selectFromCursor(30);
  m.editCut();
  EXPECT_EQ(text(), join({C4, "  D  2. ", E4}));
  EXPECT_EQ(clipboard.text(), "Melody  C 12    D 12    E 12  ");
  EXPECT_TRUE(s().pasteEnabled);
}

TEST_F(EditorSelection, EditCommandsNeedASelectionOutsideTripletEntry) {
  click(60);
  m.editDelete();
  m.editCut();
  m.editCopy();
  EXPECT_EQ(text(), kMixedLaidOut);
  EXPECT_EQ(clipboard.text(), "");
  EXPECT_FALSE(s().undoEnabled);
}

TEST_F(EditorSelection, ADoubleClickSelectsASplitNoteOrATripletGroupWhole) {
  // On the first piece of the split half note: both pieces.
  click(24);
  m.selectNoteAtCursor();
  ASSERT_TRUE(s().selectionActive);
  EXPECT_EQ(s().selectionFirst, 24);
  EXPECT_EQ(s().selectionLast, 48);
  m.editCopy();
  EXPECT_EQ(clipboard.text(), "Melody  D  2 |  D  4  ");
  // On the first member of a group: the group, and no triplet entry.
  click(12);
  m.selectNoteAtCursor();
  EXPECT_EQ(s().selectionFirst, 12);
  EXPECT_EQ(s().selectionLast, 20);
  EXPECT_FALSE(s().tripletMode);
  m.editDelete();
  EXPECT_EQ(text(), join({C4, "  D  2. ", E4}));
}

// Any member of a triplet group gives the whole group, the cursor on its first member.
TEST_F(EditorSelection, ADoubleClickOnAnyMemberSelectsItsTripletGroup) {
  for (int member : {12, 16, 20}) {
    open(join({C4, "  C 12  ", "  D 12  ", "  E 12  ", "  D  2. ", E4}));
    click(member);
    m.selectNoteAtCursor();
    ASSERT_TRUE(s().selectionActive) << member;
    EXPECT_EQ(s().cursorCell, 12) << member;
    EXPECT_EQ(s().selectionFirst, 12) << member;
    EXPECT_EQ(s().selectionLast, 20) << member;
    EXPECT_FALSE(s().tripletMode) << member;
    m.editCopy();
    EXPECT_EQ(clipboard.text(), "Melody  C 12    D 12    E 12  ") << member;
  }
  // The first member scrolled out of the view comes back into it.
  open(repeat("  C  1  ", 40) + join({"  R  8  ", "  C 12  ", "  D 12  ", "  E 12  "}));
  const int group = 40 * 48 + 6;
  m.scrollTo((group + 6) / 12);
  ASSERT_FALSE(m.cellVisible(group));
  click(group + 8);
  m.selectNoteAtCursor();
  EXPECT_TRUE(s().selectionActive);
  EXPECT_TRUE(m.cellVisible(group));
  EXPECT_EQ(s().selectionFirst, group);
  EXPECT_EQ(s().selectionLast, group + 8);
}

TEST_F(EditorSelection, AClickFindingNoPlaceKeepsTheTripletMembersModes) {
  // Open on the second member, then a click inside the long D: no place there.
  click(16);
  ASSERT_TRUE(s().tripletMode);
  m.state().selectionActive = false;
  m.moveCursorTo(36 - m.topCell());
  m.updateSelection();
  EXPECT_EQ(s().cursorCell, 16);
  EXPECT_TRUE(s().tripletMode);
  EXPECT_TRUE(s().replaceMode);
  // The key replaces the member, and the notes after the group stay on the beat.
  m.keyboardNote(kWhiteKey, kG5);
  EXPECT_EQ(text(), join({C4, "  C 12  ", "  G 12  ", "  E 12  ", "  D  2 |", "  D  4  ", E4}));
  EXPECT_EQ(tokenNo(24), 5);
}

TEST_F(EditorSelection, ADragInTheEdgeZoneGrowsTheSelectionWithEveryScrollStep) {
  open(repeat(C4, 80));
  click(12);
  const int edge = 98;  // the visible cell under the right edge zone
  m.setDragPoint(edge);
  m.selectFromCursor(m.topCell() + edge);
  ASSERT_TRUE(s().selectionActive);
  for (int step = 1; step <= 20; ++step) {
    m.scrollTo(step);  // what the drag's scrolling loop does while the mouse rests
    ASSERT_TRUE(s().selectionActive) << step;
    EXPECT_EQ(s().selectionFirst, 12) << step;
    // The last whole quarter before the mouse.
    EXPECT_EQ(s().selectionLast, (m.topCell() + edge) / 12 * 12) << step;
    EXPECT_TRUE(s().highlightShown) << step;
    EXPECT_EQ(s().highlightStart, std::max(12, m.topCell())) << step;
  }
  m.setDragPoint(-1);
  m.editCopy();
  EXPECT_EQ(clipboard.text(), "Melody" + repeat(C4, (240 + edge) / 12));
}

using EditorCopyPaste = EditorFixture;

TEST_F(EditorCopyPaste, TripletGroupAndTiedPairArePastedBeforeTheCursorToken) {
  const std::string group = join({"  C 12  ", "  D 12  ", "  E 12  "});
  const std::string tied = join({"  F  4 =", "  F  4  "});
  open(group + tied + G4);
  click(0);
  m.selectFromCursor(24);
  ASSERT_EQ(s().selectionLast, 24);
  m.editCopy();
  EXPECT_EQ(clipboard.text(), "Melody" + group + tied);
  click(36);
  m.editPaste();
  EXPECT_EQ(text(), group + tied + group + tied + G4);
  // The pasted group is numbered on from the first.
  EXPECT_EQ(m.grid()[36].tripletNumber, 1);
  EXPECT_EQ(m.grid()[44].tripletNumber, 3);
  // With a selection the pasted tokens replace it.
  click(72);
  m.selectNoteAtCursor();
  m.editPaste();
  EXPECT_EQ(text(), group + tied + group + tied + group + tied);
}

TEST_F(EditorCopyPaste, TheCursorStandsAfterWhatWasPastedSoPastesFollowEachOther) {
  const std::string clip = join({E4, "  G  2 =", "  G 16  "});
  open(join({C4, "  D  4  "}));
  clipboard.setText("Melody" + clip);
  click(12);
  m.editPaste();
  EXPECT_EQ(s().cursorCell, 12 + 12 + 24 + 3);
  m.editPaste();
  // The second copy follows the first; the cursor stands on the D they pushed on.
  EXPECT_EQ(text(), layoutBars(join({C4}) + clip + clip + "  D  4  ", 4, 4));
  EXPECT_EQ(s().cursorCell, 12 + 2 * 39);
  EXPECT_EQ(m.grid()[s().cursorCell].note, 'D');
}

TEST_F(EditorCopyPaste, PasteOnALaterSlotFillsTheGap) {
  open(C4);
  clipboard.setText(std::string("Melody") + E4);
  click(24);
  m.editPaste();
  EXPECT_EQ(text(), join({C4, "  R  4  ", E4}));
}

}  // namespace
}  // namespace nt::test
