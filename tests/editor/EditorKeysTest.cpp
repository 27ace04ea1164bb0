#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "EditorFixture.h"
#include "editor/EditorKeys.h"
#include "song/NoteTokens.h"

namespace nt::test {
namespace {

constexpr const char* C4 = "  C  4  ";
constexpr const char* D4 = "  D  4  ";
constexpr const char* E4 = "  E  4  ";

class EditorKeyboard : public EditorFixture {
 protected:
  EditorKeys keys{m, palette};
  void type(const std::string& chars) {
    for (char ch : chars) EXPECT_TRUE(keys.press(ch, false)) << ch;
  }
  bool press(int key, bool shift = false) { return keys.press(key, shift); }
};

TEST_F(EditorKeyboard, PianoRowsPlayTheirPitchesAtEachOctave) {
  struct Row {
    int octaveMoves;  // Page Up (+) or Page Down (-) first
    char key;
    const char* head;  // nullptr: outside the phone's range, nothing entered
  };
  const std::vector<Row> rows = {
      {0, 'Z', "  C "}, {0, 'S', "  C#"}, {0, 'X', "  D "}, {0, 'D', "  D#"}, {0, 'C', "  E "},
      {0, 'V', "  F "}, {0, 'G', "  F#"}, {0, 'B', "  G "}, {0, 'H', "  G#"}, {0, 'N', "  A "},
      {0, 'J', "  A#"}, {0, 'M', "  B "}, {0, 'Q', "> C "}, {0, '2', "> C#"}, {0, 'W', "> D "},
      {0, '3', "> D#"}, {0, 'E', "> E "}, {0, 'R', "> F "}, {0, '5', "> F#"}, {0, 'T', "> G "},
      {0, '6', "> G#"}, {0, 'Y', "> A "}, {0, '7', "> A#"}, {0, 'U', "> B "}, {0, 'I', ">>C "},
      {-1, 'N', "< A "}, {-1, 'J', "< A#"}, {-1, 'M', "< B "}, {-1, 'Z', nullptr},
      {-1, 'H', nullptr}, {-1, 'Q', "  C "}, {-5, 'N', "< A "},  // stops at the lowest
      {1, 'Z', "> C "}, {1, 'U', ">>B "}, {1, 'I', nullptr}, {5, 'M', "> B "},  // and the highest
  };
  for (const Row& r : rows) {
    open("");
    EditorKeys k(m, palette);
    for (int i = 0; i < std::abs(r.octaveMoves); ++i)
      EXPECT_TRUE(k.press(r.octaveMoves > 0 ? EditorKeys::kPageUp : EditorKeys::kPageDown, false));
    EXPECT_TRUE(k.press(r.key, false)) << r.key;
    EXPECT_EQ(text(), r.head ? std::string(r.head) + " 4  " : "") << r.octaveMoves << " " << r.key;
  }
}

TEST_F(EditorKeyboard, TheOctavesReachEveryPitchOfThePhoneOnce) {
  std::set<int> reached;
  for (int i = 0; i < 3; ++i) keys.press(EditorKeys::kPageDown, false);
  for (int octave = EditorKeys::kLowestOctave; octave <= EditorKeys::kHighestOctave; ++octave) {
    for (char ch : std::string("ZSXDCVGBHNJMQ2W3ER5T6Y7UI")) {
      const int pitch = keys.pitchOf(ch);
      if (pitch < 0) continue;
      reached.insert(pitch);
      // The key the model is given sounds the pitch named.
      int kind = 0, number = 0;
      ASSERT_TRUE(EditorKeys::keyOfPitch(pitch, kind, number)) << pitch;
      open("");
      m.keyboardNote(kind, number);
      const PitchIndex index = pitchIndexOf(std::string_view(text()), 0);
      ASSERT_FALSE(index.outside) << text();
      EXPECT_EQ(index.index, pitch) << ch << " at octave " << octave;
    }
    keys.press(EditorKeys::kPageUp, false);
  }
  EXPECT_EQ(reached.size(), 39u);
  EXPECT_EQ(*reached.begin(), 0);
  EXPECT_EQ(*reached.rbegin(), 38);
}

TEST_F(EditorKeyboard, ValueKeysFollowThePalettesRules) {
  open("");
  const int values[] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) {
    press(EditorKeys::kF1 + i);
    EXPECT_EQ(s().noteKind, values[i]);
  }
  press(EditorKeys::kF3);
  press('.');  // the dot: no sixteenth and no triplet with it
  EXPECT_TRUE(s().dotMode);
  press(EditorKeys::kF6);
  press(EditorKeys::kF5);
  EXPECT_EQ(s().noteKind, 3);
  press('=');
  EXPECT_TRUE(s().tieMode);
  type("Z");
  EXPECT_EQ(text(), "  C  4.=");
  EXPECT_FALSE(s().dotMode);  // one entry each
  EXPECT_FALSE(s().tieMode);
  press('.');
  press('.');
  EXPECT_FALSE(s().dotMode);  // the key switches it off again
  EXPECT_FALSE(press('K'));   // not a key of the editor
  EXPECT_FALSE(press('/'));
}

TEST_F(EditorKeyboard, SpaceEntersARestOfTheChosenValue) {
  open("");
  press(EditorKeys::kF4);
  press(' ');
  EXPECT_EQ(text(), "  R  8  ");
  EXPECT_EQ(s().noteKind, 4);  // the note value stays chosen
  type("Z");
  EXPECT_EQ(text(), "  R  8    C  8  ");
  press(EditorKeys::kF5);
  press(' ');  // a triplet rest starts a group; the keys fill it
  type("XC");
  EXPECT_EQ(text(), join({"  R  8  ", "  C  8  ", "  R 12  ", "  D 12  ", "  E 12  "}));
  press('=');
  press(' ');  // refused with the tie, as in the palette
  EXPECT_EQ(text().size(), 40u);
}

TEST_F(EditorKeyboard, ArrowsHomeAndEndMoveTheCursorByNotes) {
  // C4, a half note split at the bar line (36, 48), a triplet group (60, 64, 68), E4.
  open(join({C4, C4, C4, "  D  2  ", "  C 12  ", "  D 12  ", "  E 12  ", E4}));
  const std::vector<int> places = {0, 12, 24, 36, 60, 64, 68, 72, 84};
  for (size_t i = 1; i < places.size(); ++i) {
    press(EditorKeys::kRight);
    EXPECT_EQ(s().cursorCell, places[i]);
  }
  press(EditorKeys::kRight);  // the slot after the melody is the last place
  EXPECT_EQ(s().cursorCell, 84);
  for (size_t i = places.size() - 1; i-- > 0;) {
    press(EditorKeys::kLeft);
    EXPECT_EQ(s().cursorCell, places[i]);
  }
  press(EditorKeys::kLeft);
  EXPECT_EQ(s().cursorCell, 0);
  press(EditorKeys::kEnd);
  EXPECT_EQ(s().cursorCell, 84);
  press(EditorKeys::kHome);
  EXPECT_EQ(s().cursorCell, 0);
  // On the second member: triplet entry, as a click there.
  cursorTo(60);
  press(EditorKeys::kRight);
  EXPECT_TRUE(s().tripletMode);
  type("B");  // the G of the lower row
  EXPECT_EQ(text().substr(6 * 8, 8), "  G 12  ");
}

TEST_F(EditorKeyboard, TheCursorKeysScrollToWhereTheCursorGoes) {
  open(repeat(C4, 40));
  press(EditorKeys::kEnd);
  EXPECT_TRUE(m.cellVisible(480));
  EXPECT_EQ(s().cursorCell, 480);
  for (int i = 0; i < 40; ++i) press(EditorKeys::kLeft);
  EXPECT_EQ(s().cursorCell, 0);
  EXPECT_TRUE(s().cursorShown);
  for (int i = 0; i < 12; ++i) press(EditorKeys::kRight);
  EXPECT_EQ(s().cursorCell, 144);
  EXPECT_TRUE(s().cursorShown);
}

TEST_F(EditorKeyboard, ShiftWithTheArrowsSelectsWholeNotesAndGroups) {
  const std::string group = join({"  C 12  ", "  D 12  ", "  E 12  "});
  open(join({C4, D4}) + group + E4);  // C 0, D 12, group 24-32, E 36
  cursorTo(12);
  press(EditorKeys::kRight, true);
  EXPECT_TRUE(s().selectionActive);
  EXPECT_EQ(s().selectionFirst, 12);
  EXPECT_EQ(s().selectionLast, 12);
  press(EditorKeys::kRight, true);  // the group as one
  EXPECT_EQ(s().cursorCell, 36);
  EXPECT_EQ(s().selectionLast, 32);
  EXPECT_FALSE(s().tripletMode);
  press(EditorKeys::kLeft, true);
  press(EditorKeys::kLeft, true);  // back to where it began: nothing selected
  EXPECT_FALSE(s().selectionActive);
  press(EditorKeys::kLeft, true);  // and over it: the C before
  EXPECT_EQ(s().selectionFirst, 0);
  EXPECT_EQ(s().selectionLast, 0);
  press(EditorKeys::kDelete);
  EXPECT_EQ(text(), join({D4}) + group + E4);
  // Shift+End selects to the end, as Shift on the tail button.
  cursorTo(0);
  press(EditorKeys::kEnd, true);
  EXPECT_EQ(s().selectionLast, 24);
  press(EditorKeys::kRight);  // an arrow alone ends the selection
  EXPECT_FALSE(s().selectionActive);
}

TEST_F(EditorKeyboard, UpAndDownMoveTheNoteASemitone) {
  open(join({C4, "  E  4 =", "  B  4  ", ">>B  4  ", "  R  4  ", "< A  4  "}));
  struct Row {
    int cell, key;
    const char* token;
    int at;
  };
  for (const Row& r : std::vector<Row>{{0, EditorKeys::kUp, "  C# 4  ", 0},
                                       {0, EditorKeys::kUp, "  D  4  ", 0},
                                       {12, EditorKeys::kUp, "  F  4 =", 1},
                                       {24, EditorKeys::kUp, "> C  4  ", 2},
                                       {24, EditorKeys::kDown, "  B  4  ", 2},
                                       {36, EditorKeys::kUp, ">>B  4  ", 3},   // the top holds
                                       {48, EditorKeys::kUp, "  R  4  ", 4},   // a rest has none
                                       {60, EditorKeys::kDown, "< A  4  ", 5}}) {  // the bottom
    cursorTo(r.cell);
    press(r.key);
    EXPECT_EQ(text().substr(static_cast<size_t>(r.at) * 8, 8), r.token) << r.cell;
    EXPECT_EQ(s().cursorCell, r.cell);  // the cursor stays on the note
  }
}

// A note split at bar lines moves whole, each piece with it, as one step of the history;
// at the ends of the range nothing moves.
TEST_F(EditorKeyboard, UpAndDownMoveANoteSplitAtBarLinesWhole) {
  // A dotted whole from beat 4 of bar 1 runs through bar 2 into bar 3.
  open(join({"  C  4    C  4    C  4  ", "  E  1. ", "  G  4  "}));
  const std::string split = join({"  E  4 |", "  E  1 |", "  E  4  "});
  ASSERT_EQ(text().substr(24, 24), split);
  cursorTo(36);
  press(EditorKeys::kUp);
  EXPECT_EQ(text().substr(24, 24), join({"  F  4 |", "  F  1 |", "  F  4  "}));
  EXPECT_EQ(s().cursorCell, 36);  // on the note still, so that it can go on moving
  press(EditorKeys::kUp);
  press(EditorKeys::kDown);
  press(EditorKeys::kDown);
  press(EditorKeys::kDown);
  EXPECT_EQ(text().substr(24, 24), join({"  D# 4 |", "  D# 1 |", "  D# 4  "}));
  EXPECT_EQ(text().substr(48, 8), "  G  4  ");
  m.editUndo();
  EXPECT_EQ(text().substr(24, 24), split);  // one move, one step back
  // A split note at the top of the range stays where it is.
  open(join({"  C  2. ", ">>B  2  "}));
  ASSERT_EQ(text().substr(8, 16), join({">>B  4 |", ">>B  4  "}));
  cursorTo(36);
  press(EditorKeys::kUp);
  EXPECT_EQ(text().substr(8, 16), join({">>B  4 |", ">>B  4  "}));
  EXPECT_EQ(m.undoSteps(), 0u);
  press(EditorKeys::kDown);
  EXPECT_EQ(text().substr(8, 16), join({">>A# 4 |", ">>A# 4  "}));
}

TEST_F(EditorKeyboard, BackspaceAndDeleteRemoveWholeNotes) {
  const std::string group = join({"  C 12  ", "  D 12  ", "  E 12  "});
  struct Row {
    const char* name;
    std::string notes;
    int cursor, key;
    std::string after;
    int cursorAfter;
  };
  const std::vector<Row> rows = {
      {"backspace a note", join({C4, D4, E4}), 24, EditorKeys::kBackspace, join({C4, E4}), 12},
      {"backspace a group", join({C4}) + group + E4, 24, EditorKeys::kBackspace, join({C4, E4}), 12},
      {"backspace a split note", join({C4, C4, C4, "  D  2  ", E4}), 60, EditorKeys::kBackspace,
       join({C4, C4, C4, E4}), 36},
      {"backspace at the head", join({C4, D4}), 0, EditorKeys::kBackspace, join({C4, D4}), 0},
      {"delete the note", join({C4, D4, E4}), 12, EditorKeys::kDelete, join({C4, E4}), 12},
      {"delete a group", join({C4}) + group + E4, 12, EditorKeys::kDelete, join({C4, E4}), 12},
      {"delete on the end slot", join({C4, D4}), 24, EditorKeys::kDelete, join({C4, D4}), 24},
  };
  for (const Row& r : rows) {
    open(r.notes);
    cursorTo(r.cursor);
    press(r.key);
    EXPECT_EQ(text(), r.after) << r.name;
    EXPECT_EQ(s().cursorCell, r.cursorAfter) << r.name;
  }
  // Inside a group only its members are replaced; nothing is deleted there.
  open(join({C4}) + group + E4);
  cursorTo(16);
  press(EditorKeys::kBackspace);
  press(EditorKeys::kDelete);
  EXPECT_EQ(text(), join({C4}) + group + E4);
}

}  // namespace
}  // namespace nt::test
