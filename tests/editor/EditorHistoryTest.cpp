#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "EditorFixture.h"
#include "song/NoteTokens.h"

namespace nt::test {
namespace {

constexpr const char* C4 = "  C  4  ";
constexpr const char* D4 = "  D  4  ";
constexpr const char* G4 = "  G  4  ";

// Where the last token of a laid-out string starts: the grid takes it up to cell 33374.
int lastTokenStart(const std::string& text) {
  long long start = 0, last = 0;
  for (size_t at = 0; at + kTokenSize <= text.size(); at += kTokenSize) {
    last = start;
    start += tokenTicks(std::string_view(text).substr(at, kTokenSize));
  }
  return static_cast<int>(last);
}

class EditorHistory : public EditorFixture {
 protected:
  // One random edit of the kinds a user makes: keys of every value, rests, a moved
  // note, a deletion, a paste; the cursor anywhere in the melody first.
  void randomEdit(std::mt19937& rng) {
    const int end = std::max(s().endCell, 0);
    const int cell = std::uniform_int_distribution<int>(0, end)(rng);
    click(placeAtOrAfter(cell));
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
      case 0:
      case 1:
        if (!s().tripletMode) m.state().noteKind = std::uniform_int_distribution<int>(1, 6)(rng);
        m.keyboardNote(kWhiteKey, std::uniform_int_distribution<int>(0, 22)(rng));
        break;
      case 2:
        m.keyboardNote(kBlackKey, std::uniform_int_distribution<int>(0, 15)(rng));
        break;
      case 3:
        pressPalette(1, s().tripletMode ? 4 : std::uniform_int_distribution<int>(0, 3)(rng));
        break;
      case 4:
        m.selectNoteAtCursor();
        m.editDelete();
        break;
      case 5:
        clipboard.setText(std::string("Melody") + G4 + "  A 16  ");
        m.editPaste();
        break;
    }
  }
  int placeAtOrAfter(int cell) {
    while (cell < EditGrid::kLastCell && tokenNo(cell) <= 0) ++cell;
    return cell;
  }
};

TEST_F(EditorHistory, HundredStepsBackAndForwardGiveTheSameStrings) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    open(join({C4, D4, "  E  2  "}), seed % 2 ? 4 : 3, 4);
    std::mt19937 rng(seed);
    std::vector<std::string> states{text()};
    while (states.size() <= 100) {
      randomEdit(rng);
      if (text() != states.back()) states.push_back(text());
    }
    for (int i = 99; i >= 0; --i) {
      m.editUndo();
      ASSERT_EQ(text(), states[static_cast<size_t>(i)]) << seed << " back to " << i;
    }
    for (int i = 1; i <= 100; ++i) {
      m.editRedo();
      ASSERT_EQ(text(), states[static_cast<size_t>(i)]) << seed << " forward to " << i;
    }
    EXPECT_FALSE(s().redoEnabled);
  }
}

TEST_F(EditorHistory, UndoGivesBackTheCursorAndAnEditForgetsWhatWasUndone) {
  open(join({C4, D4}));
  EXPECT_FALSE(s().undoEnabled);
  cursorTo(12);
  key(kG5);
  ASSERT_EQ(text(), join({C4, G4, D4}));
  EXPECT_EQ(s().cursorCell, 24);
  m.editUndo();
  EXPECT_EQ(text(), join({C4, D4}));
  EXPECT_EQ(s().cursorCell, 12);
  EXPECT_EQ(s().nextCell, 0);
  EXPECT_FALSE(s().undoEnabled);
  EXPECT_TRUE(s().redoEnabled);
  m.editRedo();
  EXPECT_EQ(text(), join({C4, G4, D4}));
  EXPECT_EQ(s().cursorCell, 24);
  m.editUndo();
  key(kC5);  // a new edit: what was undone cannot come back
  EXPECT_FALSE(s().redoEnabled);
  m.editRedo();
  EXPECT_EQ(text(), join({C4, C4, D4}));  // Opening again starts without steps.
  open(join({C4, D4}));
  EXPECT_FALSE(s().undoEnabled);
  m.editUndo();
  EXPECT_EQ(text(), join({C4, D4}));
}

TEST_F(EditorHistory, TheOldestStepsGoPastTheLimit) {
  open("");
  const int edits = static_cast<int>(EditorModel::kUndoSteps) + 5;
  for (int i = 0; i < edits; ++i) key(kC5);
  int undone = 0;
  while (s().undoEnabled) {
    m.editUndo();
    ++undone;
  }
  EXPECT_EQ(undone, static_cast<int>(EditorModel::kUndoSteps));
  EXPECT_EQ(text(), repeat(C4, 5));
}

TEST_F(EditorHistory, UndoAfterARefusedEntryDoesNotBringItBack) {
  // 695 whole notes end at cell 33360; a quarter there fits, a whole before it does not.
  open(repeat("  C  1  ", 695));
  cursorTo(33360);
  key(kD5);
  const std::string fitted = text();
  ASSERT_TRUE(prompter.shown.empty());
  cursorTo(0);
  m.state().noteKind = 1;
  key(kE5);
  ASSERT_EQ(prompter.keys(), std::vector<std::string>{"Err5"});
  EXPECT_EQ(prompter.shown[0].title, texts.text("Title0"));
  EXPECT_EQ(text(), fitted);
  EXPECT_EQ(s().tokenCount, 696);
  EXPECT_FALSE(s().redoEnabled);
  m.editUndo();  // back to before the quarter, not forward to the refused whole
  EXPECT_EQ(text(), repeat("  C  1  ", 695));
  m.editRedo();
  EXPECT_EQ(text(), fitted);
  EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST_F(EditorHistory, NoSequenceOfEditsUndoAndRedoOutgrowsTheGrid) {
  for (unsigned seed : {7u, 8u, 9u}) {
    open(repeat("  C  1  ", 694) + repeat("  C  4  ", 3));
    std::mt19937 rng(seed);
    for (int step = 0; step < 150; ++step) {
      const int op = std::uniform_int_distribution<int>(0, 9)(rng);
      if (op == 0) m.editUndo();
      else if (op == 1) m.editRedo();
      else {
        // Most entries near the end, where the grid runs out.
        // A melody that reaches the last cell leaves no slot (endCell 0).
        const int hi = s().endCell > 33000 ? s().endCell : EditGrid::kLastCell;
        const int cell = placeAtOrAfter(std::uniform_int_distribution<int>(33000, hi)(rng));
        if (tokenNo(cell) <= 0) continue;
        click(cell);
        if (!s().tripletMode) m.state().noteKind = std::uniform_int_distribution<int>(1, 6)(rng);
        m.keyboardNote(kWhiteKey, 9);
      }
      ASSERT_LE(lastTokenStart(text()), EditGrid::kLastCell) << seed << " step " << step;
    }
    EXPECT_FALSE(prompter.shown.empty()) << seed;  // the limit was met on the way
  }
}

TEST_F(EditorHistory, UndoRefusedWhenTheRhythmNowMakesItTooLong) {
  // A triplet group at the very end fits in 4/4; in 7/16 it crosses a bar line, takes a
  // filler rest before it, and its last member would start beyond the grid.
  const std::string withGroup = repeat("  C  1  ", 695) + join({"  C 12  ", "  D 12  ", "  E 12  "});
  open(withGroup);
  cursorTo(33360);
  m.selectNoteAtCursor();
  m.editDelete();
  ASSERT_EQ(text(), repeat("  C  1  ", 695));
  st.edit.editRhythm = {7, 16};
  m.applyRhythmChange(false);
  const std::string shortOne = text();
  ASSERT_TRUE(prompter.shown.empty());
  m.editUndo();
  EXPECT_EQ(prompter.keys(), std::vector<std::string>{"Err5"});
  EXPECT_EQ(text(), shortOne);
  EXPECT_TRUE(s().undoEnabled);  // still there, for a rhythm it fits again
  st.edit.editRhythm = {4, 4};
  m.applyRhythmChange(false);
  m.editUndo();
  EXPECT_EQ(text(), withGroup);
}

TEST_F(EditorHistory, ARhythmThatNoLongerFitsIsRefused) {
  const std::string withGroup = repeat("  C  1  ", 695) + join({"  C 12  ", "  D 12  ", "  E 12  "});
  for (bool fromPicture : {false, true}) {
    open(withGroup);
    prompter.shown.clear();
    st.edit.editRhythm = {7, 16};
    m.applyRhythmChange(fromPicture);
    EXPECT_EQ(prompter.keys(), std::vector<std::string>{"Err5"}) << fromPicture;
    EXPECT_EQ(text(), withGroup) << fromPicture;
    EXPECT_EQ(st.edit.editRhythm.numerator, 4) << fromPicture;
    EXPECT_EQ(s().barTicks, 48) << fromPicture;
    EXPECT_EQ(st.song.rhythmNumerator, 4) << fromPicture;  // the song keeps its rhythm
    // A rhythm that fits is taken.
    st.edit.editRhythm = {3, 4};
    m.applyRhythmChange(fromPicture);
    EXPECT_EQ(s().barTicks, 36) << fromPicture;
    EXPECT_EQ(prompter.shown.size(), 1u) << fromPicture;
  }
}

}  // namespace
}  // namespace nt::test
