/*
 * Drives the editor's model through the fixture and checks the results. A test opens a melody as a
 * string of eight-character tokens, acts on it by keys, palette presses, clipboard or cursor
 * moves, and compares the token text, the grid cells and the model's state. A grid cell is one
 * tick, so a whole note takes 48 cells, a quarter 12 and a triplet eighth 4. Modes, cursor and
 * selection live in the model's state and carry over from one call to the next, so the order of
 * calls within a test matters. Some tests set a state field directly to get a note value without
 * the palette.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "EditorFixture.h"
#include "song/NoteTokens.h"

namespace nt::test {
namespace {

// A token is two characters of octave marks, the letter, a sharp or blank, two characters of note
// value, a dot or blank, and a last mark: '=' for a tie, '|' for a piece split at the bar line.
// Dropping a single blank shifts every token after it in a joined melody.
constexpr const char* C4 = "  C  4  ";
constexpr const char* D4 = "  D  4  ";
constexpr const char* E4 = "  E  4  ";
constexpr const char* G4 = "  G  4  ";

using EditorGrid = EditorFixture;

// Slots stand a sixteenth (3 ticks) apart and are numbered from 1, so cell 300 is slot 101 and
// cell 33372 slot 11125. Cells between slots read 0. Bar tops come every 48 cells here.
TEST_F(EditorGrid, EmptyMelodyHasSlotsEveryThirdCell) {
  open("");
  EXPECT_EQ(s().endCell, 0);
  EXPECT_EQ(s().tokenCount, 0);
  for (int cell : {0, 3, 6, 300, 33372}) EXPECT_EQ(tokenNo(cell), cell / 3 + 1) << cell;
  for (int cell : {1, 2, 4, 33374}) EXPECT_EQ(tokenNo(cell), 0) << cell;
  EXPECT_EQ(m.grid()[0].barTop, 1);
  EXPECT_EQ(m.grid()[48].barTop, 1);
  EXPECT_EQ(m.grid()[12].barTop, 0);
  EXPECT_EQ(s().cursorCell, 0);
  EXPECT_TRUE(s().cursorShown);
}

TEST_F(EditorGrid, TokenNumbersContinuationsAndTripletMembers) {
  // Two triplet groups, then a half note that the layout splits at the bar line.
  const std::string notes = join({"  C 12  ", "  D 12  ", "  E 12  ", "  F 12  ", "  G 12  ",
                                  "  A 12  ", "  C  2. ", E4});
  open(notes);
  // 24 ticks of triplets, then the dotted half: 24 ticks in the bar, 12 after it.
  EXPECT_EQ(text(), join({"  C 12  ", "  D 12  ", "  E 12  ", "  F 12  ", "  G 12  ",
                          "  A 12  ", "  C  2 |", "  C  4  ", E4}));
  struct Row {
    int cell, tokenNo, tripletNo;
  };
  // A positive number is a place for the cursor, and -1 a cell inside a token. Cell 48 starts the
  // eighth token but reads -8, because it is only the second piece of the split note. After nine
  // tokens the free slots number on: 10 at cell 72, 11 at 75, with 0 between them.
  const std::vector<Row> rows = {
      {0, 1, 1},   {1, -1, 0},  {3, -1, 0},  {4, 2, 2},   {8, 3, 3},  {12, 4, 1},
      {16, 5, 2},  {20, 6, 3},  {23, -1, 0}, {24, 7, 0},  {27, -1, 0}, {45, -1, 0},
      {48, -8, 0}, {51, -1, 0}, {60, 9, 0},  {63, -1, 0}, {72, 10, 0}, {75, 11, 0},
      {73, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(tokenNo(r.cell), r.tokenNo) << "cell " << r.cell;
    EXPECT_EQ(m.grid()[r.cell].tripletNumber, r.tripletNo) << "cell " << r.cell;
  }
  EXPECT_EQ(s().endCell, 72);
  EXPECT_EQ(s().tokenCount, 9);
  // The kinds are the codes durationCode gives: 2 for a half note, 5 for a triplet eighth.
  const EditCell& half = m.grid()[24];
  EXPECT_EQ(half.kind, 2);
  EXPECT_EQ(half.mark, '|');
  EXPECT_EQ(m.grid()[0].kind, 5);
}

// 36 + 3 ticks put the triplet at cell 39, so a dotted eighth rest of 9 ticks moves it to cell 48.
// That filler has '!' in the sharp's place and counts as token 3, which makes the triplet token 4.
// Rest codes are ten times the note codes: 60 for a sixteenth, 40 for an eighth.
TEST_F(EditorGrid, RestsAndFillerRestsCarryRestCodes) {
  // A triplet 9 ticks before the bar line gets a filler rest and begins the next bar.
  open(join({"  C  2. ", "  R 16  ", "  D 12  ", "  D 12  ", "  D 12  "}));
  EXPECT_EQ(text().substr(16, 8), "  R! 8. ");
  EXPECT_EQ(m.grid()[36].kind, 60);
  EXPECT_EQ(m.grid()[39].kind, 40);
  EXPECT_EQ(m.grid()[39].sharp, '!');
  EXPECT_EQ(m.grid()[48].tripletNumber, 1);
  EXPECT_EQ(tokenNo(48), 4);
}

TEST_F(EditorGrid, ALoneTripletLeavesNoSlotInsideTheMelody) {
  // From a file or a paste: a triplet eighth alone, then a quarter, then a group.
  open(join({"  C 12  ", "  D  4  ", "  E 12  ", "  F 12  ", "  G 12  "}));
  // The lone triplet shifts what follows off the multiples of three, so cells such as 18 and 21
  // fall inside notes and must not pass for slots.
  for (int cell = 1; cell < 28; ++cell) {
    if (!m.grid()[cell].hasToken()) {
      EXPECT_LE(tokenNo(cell), 0) << "cell " << cell;
    }
  }
  EXPECT_EQ(s().endCell, 28);
  // Slots are counted from the melody's end, 4 + 12 + 3 * 4 = 28, and not from cell 0; 28 is no
  // multiple of three.
  EXPECT_EQ(tokenNo(28), 6);
  EXPECT_EQ(tokenNo(31), 7);
  EXPECT_EQ(m.grid()[16].tripletNumber, 1);  // the later group is numbered from its start
  EXPECT_EQ(m.grid()[24].tripletNumber, 3);
}

// Random melodies with every value, dots, ties, lone triplets and odd dotted lengths.
std::string randomMelody(std::mt19937& rng, int tokens) {
  // Four characters of head, two of value, then dot and tie make up the eight of a token.
  static const char* const kHeads[] = {"  C ", "> D#", "< A ", "  R ", ">>B "};
  static const char* const kValues[] = {" 1", " 2", " 4", " 8", "12", "16"};
  std::string text;
  for (int i = 0; i < tokens; ++i) {
    text += kHeads[std::uniform_int_distribution<int>(0, 4)(rng)];
    text += kValues[std::uniform_int_distribution<int>(0, 5)(rng)];
    text += std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? '.' : ' ';
    text += std::uniform_int_distribution<int>(0, 4)(rng) == 0 ? '=' : ' ';
  }
  return text;
}

TEST_F(EditorGrid, PlacesAreTokenStartsInsideAndEveryThirdCellAfterTheMelody) {
  // A fixed seed lets a failing round come up again when the test is rerun.
  std::mt19937 rng(16);
  for (int round = 0; round < 60; ++round) {
    open(randomMelody(rng, std::uniform_int_distribution<int>(1, 40)(rng)),
         std::uniform_int_distribution<int>(2, 7)(rng), round % 2 ? 4 : 8);
    long long end = 0;
    // The end is summed from the text after layout, since split pieces and filler rests are tokens
    // of their own.
    for (size_t at = 0; at < text().size(); at += 8) end += tokenTicks(text().substr(at, 8));
    ASSERT_EQ(s().endCell, end) << text();
    int expectedNo = 1;
    for (int cell = 0; cell < end + 30; ++cell) {
      const EditCell& c = m.grid()[cell];
      if (cell < end && c.hasToken()) {
        // The sign is dropped because a continuation piece carries its number negated. The count
        // then runs on into the slots after the end without a gap.
        ASSERT_EQ(std::abs(c.tokenNumber), expectedNo++) << "cell " << cell << " " << text();
      } else if (cell >= end && (cell - end) % 3 == 0) {
        ASSERT_EQ(c.tokenNumber, expectedNo++) << "slot " << cell << " " << text();
      } else {
        ASSERT_LE(c.tokenNumber, 0) << "cell " << cell << " " << text();
      }
      // Members count 1, 2, 3 from the start of every run of triplet tokens.
      if (c.tripletNumber > 1) {
        // Steps back over the inside of the token before to its start, for example from cell 4 to
        // cell 0 between two triplet eighths.
        int prev = cell - 1;
        while (!m.grid()[prev].hasToken()) --prev;
        ASSERT_EQ(m.grid()[prev].tripletNumber, c.tripletNumber - 1) << "cell " << cell << " " << text();
      }
    }
  }
}

TEST(EditorDurationCode, CodesAndTicks) {
  struct Row {
    char letter;
    int duration, code, ticks;
  };
  for (const Row& r : std::vector<Row>{{'C', 1, 1, 48}, {'D', 2, 2, 24}, {'E', 4, 3, 12},
                                       {'F', 8, 4, 6}, {'G', 12, 5, 4}, {'A', 16, 6, 3},
                                       {'R', 1, 10, 48}, {'R', 12, 50, 4}, {'R', 16, 60, 3},
                                       {'C', 3, 0, 0}}) {
    // durationCode overwrites its second argument with the ticks, so it gets a copy. Ticks are 48
    // divided by the value, 4 for a 12; an unknown value such as 3 gives 0 for both results.
    int d = r.duration;
    EXPECT_EQ(EditorModel::durationCode(r.letter, d), r.code) << r.letter << r.duration;
    EXPECT_EQ(d, r.ticks) << r.letter << r.duration;
  }
}

using EditorEntry = EditorFixture;

// The keyboard starts at the low A: white keys 0 and 1 are A and B, then come three octaves of
// seven, 2 to 8, 9 to 15 and 16 to 22. Black key 0 is the low A#, and each octave adds five, up to
// 15.
TEST_F(EditorEntry, KeysGiveThePitchesOfTheKeyboard) {
  struct Row {
    int kind, key;
    const char* head;
  };
  for (const Row& r : std::vector<Row>{{kWhiteKey, 0, "< A "},
                                       {kWhiteKey, 2, "  C "},
                                       {kWhiteKey, 8, "  B "},
                                       {kWhiteKey, 9, "> C "},
                                       {kWhiteKey, 22, ">>B "},
                                       {kBlackKey, 0, "< A#"},
                                       {kBlackKey, 1, "  C#"},
                                       {kBlackKey, 15, ">>A#"}}) {
    open("");
    m.keyboardNote(r.kind, r.key);
    EXPECT_EQ(text(), std::string(r.head) + " 4  ") << r.kind << " " << r.key;
  }
  open("");
  m.keyboardNote(kWhiteKey, 23);  // no such key
  EXPECT_EQ(text(), "");
  EXPECT_FALSE(s().dirty);
}

TEST_F(EditorEntry, FirstKeyAppendsAndTheCursorMovesOn) {
  open("");
  key(kC5);
  EXPECT_EQ(text(), C4);
  EXPECT_EQ(s().cursorCell, 12);
  EXPECT_EQ(s().cursorToken, 2);
  EXPECT_EQ(s().endCell, 12);
  EXPECT_TRUE(s().dirty);
  EXPECT_TRUE(s().undoEnabled);
  key(kD5);
  EXPECT_EQ(text(), join({C4, D4}));
  // A key on a token inserts before it.
  cursorTo(0);
  // The E goes in at cell 0 and the cursor moves past it to cell 12, where the C now starts.
  key(kE5);
  EXPECT_EQ(text(), join({E4, C4, D4}));
  EXPECT_EQ(s().cursorCell, 12);
}

TEST_F(EditorEntry, EntryOnALaterSlotFillsTheGapWithRests) {
  struct Row {
    const char* name;
    std::string notes;
    int numerator, slotCell;
    std::string expected;
  };
  // Rests fill the gap bar by bar. In the third row 42 ticks lie between cells 12 and 54: 36 up to
  // the bar line at 48, then 6. In 3/4 a bar is 36 ticks, so the 72 ticks from 12 to 84 become 24,
  // 36 and 12.
  const std::vector<Row> rows = {
      {"empty, 9 ticks", "", 4, 9, join({"  R  8. ", C4})},
      {"empty, past a bar", "", 4, 60, join({"  R  1  ", "  R  4  ", C4})},
      {"to the bar line, then on", C4, 4, 54, join({C4, "  R  2. ", "  R  8  ", C4})},
      {"3/4, two bars on", C4, 3, 84, join({C4, "  R  2  ", "  R  2. ", "  R  4  ", C4})},
  };
  for (const Row& r : rows) {
    open(r.notes, r.numerator, 4);
    cursorTo(r.slotCell);
    key(kC5);
    EXPECT_EQ(text(), r.expected) << r.name;
    EXPECT_EQ(s().cursorCell, r.slotCell + 12) << r.name;
  }
}

// Only 12 of the half note's 24 ticks fit before cell 48, so it becomes tokens 4 and 5. The cursor
// goes to cell 60, behind both pieces.
TEST_F(EditorEntry, HalfNoteAtTheLastBeatIsSplitAndTheCursorPassesThePieces) {
  open(join({C4, C4, C4}));
  cursorTo(36);
  m.state().noteKind = 2;
  key(kD5);
  EXPECT_EQ(text(), join({C4, C4, C4, "  D  4 |", D4}));
  EXPECT_EQ(tokenNo(36), 4);
  EXPECT_EQ(tokenNo(48), -5);
  EXPECT_EQ(s().cursorCell, 60);
  EXPECT_EQ(tokenNo(60), 6);
  // The continuation piece is no place for the cursor: a click there goes on.
  m.moveCursorTo(48);
  EXPECT_NE(s().cursorCell, 48);
}

TEST_F(EditorEntry, TripletGroupIsStartedThenCompleted) {
  open(C4);
  cursorTo(12);
  pressPalette(0, 4);  // the triplet note
  ASSERT_EQ(s().noteKind, 5);
  key(kC5);
  // The first triplet key writes the whole group, with two rests to complete its 12 ticks. The
  // next keys replace those rests, so nothing after the group moves.
  EXPECT_EQ(text(), join({C4, "  C 12  ", "  R 12  ", "  R 12  "}));
  EXPECT_EQ(s().cursorCell, 16);
  EXPECT_TRUE(s().tripletMode);
  EXPECT_TRUE(s().replaceMode);
  EXPECT_TRUE(palette.refused(0, 2));  // only triplet values now
  key(kD5);
  EXPECT_EQ(text(), join({C4, "  C 12  ", "  D 12  ", "  R 12  "}));
  EXPECT_EQ(s().cursorCell, 20);
  EXPECT_TRUE(s().tripletMode);
  key(kE5);
  EXPECT_EQ(text(), join({C4, "  C 12  ", "  D 12  ", "  E 12  "}));
  EXPECT_EQ(s().cursorCell, 24);
  EXPECT_FALSE(s().tripletMode);
  EXPECT_EQ(s().noteKind, 5);          // the triplet value stays chosen
  EXPECT_FALSE(palette.refused(0, 2));  // and every value can be chosen again
  // Cut, Copy, Paste and Delete do nothing inside a group.
  cursorTo(16);
  // Without triplet mode on again, the paste below would prove nothing.
  ASSERT_TRUE(s().tripletMode);
  clipboard.setText(std::string("Melody") + G4);
  m.editPaste();
  EXPECT_EQ(text(), join({C4, "  C 12  ", "  D 12  ", "  E 12  "}));
}

TEST_F(EditorEntry, TieAndDotApplyToOneEntry) {
  open("");
  pressPalette(0, 6);  // tie
  pressPalette(1, 6);  // dot
  key(kC5);
  key(kD5);
  EXPECT_EQ(text(), join({"  C  4.=", D4}));
  EXPECT_FALSE(s().tieMode);
  EXPECT_FALSE(s().dotMode);
}

TEST_F(EditorEntry, RestsAreRefusedFromTheKeyboardWhileARestValueIsChosen) {
  open("");
  // 30 is the code of a quarter rest.
  m.state().noteKind = 30;
  key(kC5);
  EXPECT_EQ(text(), "");
}

using EditorLimit = EditorFixture;

TEST_F(EditorLimit, AnEntryBeyondTheGridIsRefusedAndTakenBack) {
  // 695 whole notes end at cell 33360; a token may still start there, none after.
  const std::string full = repeat("  C  1  ", 695);
  open(full);
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(s().endCell, 33360);
  cursorTo(33360);
  key(kD5);  // starts at the last slot but one: fits
  EXPECT_TRUE(prompter.shown.empty());
  // Kept before the refused key, to show that the fitting D stays and only the E is taken back.
  const std::string fitted = text();
  cursorTo(0);
  m.state().noteKind = 1;
  key(kE5);  // would push the last token to cell 33408
  // An assertion, because the next lines read the first entry of the list.
  ASSERT_EQ(prompter.keys(), std::vector<std::string>{"Err5"});
  EXPECT_EQ(prompter.shown[0].title, texts.text("Title0"));
  EXPECT_EQ(prompter.shown[0].text, texts.text("Err5"));
  EXPECT_EQ(text(), fitted);
  EXPECT_EQ(s().tokenCount, 696);
}

TEST_F(EditorLimit, AMelodyOpenedTooLongIsKeptWhole) {
  // Nothing to take back at opening: the grid shows what fits and nothing is lost.
  const std::string tooLong = repeat("  C  1  ", 700);
  open(tooLong);
  EXPECT_EQ(prompter.keys(), std::vector<std::string>{"Err5"});
  EXPECT_EQ(text(), tooLong);
  // Token 696 starts at 695 * 48 = 33360 and is the last one placed; the four after it remain in
  // the text only.
  EXPECT_EQ(tokenNo(33360), 696);
  EXPECT_FALSE(s().dirty);
}

using EditorClipboard = EditorFixture;

TEST_F(EditorClipboard, PasteTakesOnlyTheValidWholeTokens) {
  struct Row {
    const char* name;
    std::string clip;
    std::string inserted;
  };
  // The text behind "Melody" is read in steps of eight characters. An invalid token is dropped
  // without shifting those after it, and a remainder shorter than eight, such as a line break, is
  // left out.
  const std::vector<Row> rows = {
      {"plain", std::string("Melody") + E4 + G4, join({E4, G4})},
      {"bad token between", std::string("Melody") + E4 + "  X  4  " + G4, join({E4, G4})},
      {"dotted triplet, sharp rest", std::string("Melody") + "  C 12. " + "  R# 4  " + G4, G4},
      {"cut off at the end", std::string("Melody") + E4 + "  G  4", E4},
      {"line break after", std::string("Melody") + E4 + "\r\n", E4},
  };
  for (const Row& r : rows) {
    open(join({C4, D4}));
    clipboard.setText(r.clip);
    cursorTo(12);
    m.editPaste();
    EXPECT_EQ(text(), join({C4}) + r.inserted + D4) << r.name;
  }
}

TEST_F(EditorClipboard, PasteWithoutMelodyTextChangesNothing) {
  // The prefix must match in case, and at least one whole token must follow it.
  for (const std::string clip : {"hello", "melody  C  4  ", "Melody", "Melody?"}) {
    open(join({C4, D4}));
    clipboard.setText(clip);
    m.moveCursorTo(0);
    m.selectNoteAtCursor();
    ASSERT_TRUE(s().selectionActive);
    m.editPaste();
    EXPECT_EQ(text(), join({C4, D4})) << clip;
    EXPECT_TRUE(s().selectionActive) << clip;  // the selection is not replaced by nothing
    EXPECT_FALSE(s().undoEnabled) << clip;
    EXPECT_FALSE(s().pasteEnabled) << clip;
  }
}

TEST_F(EditorClipboard, OpeningReadsTheClipboard) {
  // Set before opening, since it is the opening that reads it. The state keeps the tokens without
  // the prefix.
  clipboard.setText(std::string("Melody") + C4);
  open("");
  EXPECT_TRUE(s().pasteEnabled);
  EXPECT_EQ(s().clipboardTokens, C4);
}

using EditorScroll = EditorFixture;

TEST_F(EditorScroll, EntryAtTheRightEdgeScrollsTheCursorIntoView) {
  open(repeat(C4, 8));  // ends at cell 96, the last visible cell
  cursorTo(96);
  key(kD5);
  // The new note ends at 108, beyond the view's last cell 96. One scroll step is 12 cells, so a
  // value of 2 shows cells 24 to 120.
  EXPECT_EQ(s().scrollValue, 2);
  EXPECT_EQ(m.topCell(), 24);
  EXPECT_EQ(s().cursorCell, 108);
  EXPECT_TRUE(s().cursorShown);
  // An entry well inside the view does not scroll.
  cursorTo(36);
  key(kE5);
  EXPECT_EQ(s().scrollValue, 2);
}

TEST_F(EditorScroll, ScrollingMovesTheViewAndHidesACursorLeftBehind) {
  open(repeat(C4, 40));
  m.scrollTo(10);
  EXPECT_EQ(m.topCell(), 120);
  EXPECT_EQ(m.bottomCell(), 216);
  EXPECT_FALSE(s().cursorShown);
  EXPECT_FALSE(s().moveHandleShown);
  m.scrollTo(99999);
  EXPECT_EQ(s().scrollValue, EditorState::kScrollMax);
}

TEST_F(EditorScroll, OpeningShowsTheMainWindowsFirstTick) {
  // Opened by hand here, because the first visible cell has to be in the song's edit state before
  // the model opens. Cell 120 gives scroll value 10, and the cursor starts there instead of at
  // cell 0.
  newSong(st, 2);
  st.edit.noteText = repeat(C4, 40);
  st.edit.topCell = 120;
  m.open();
  EXPECT_EQ(s().scrollValue, 10);
  EXPECT_EQ(m.topCell(), 120);
  EXPECT_EQ(s().cursorCell, 120);
  EXPECT_TRUE(s().cursorShown);
}

using EditorCursor = EditorFixture;

TEST_F(EditorCursor, SearchOrderAndClamping) {
  // Sixteenths: tokens at every third cell, so both neighbours of a cell can qualify.
  open(repeat("  C 16  ", 10));
  struct Row {
    int v, cell;
  };
  // The nearer place wins: 1 goes back to cell 0, 2 goes on to cell 3. Negative values are clamped
  // to the first cell.
  for (const Row& r : std::vector<Row>{{-5, 0}, {0, 0}, {1, 0}, {2, 3}, {4, 3}, {5, 6}}) {
    m.moveCursorTo(r.v);
    EXPECT_EQ(s().cursorCell, r.cell) << "v " << r.v;
  }
  EXPECT_EQ(m.moveCursorTo(500), 96);  // beyond the view: the last cells
  // No token or slot near: the cursor stays.
  open("  C  1  ");
  m.moveCursorTo(0);
  // The nearest places, cells 0 and 48, are more than twenty cells away, too far for the search.
  m.moveCursorTo(25);
  EXPECT_EQ(s().cursorCell, 0);
}

TEST_F(EditorCursor, MovingANoteChangesItsPitchOnly) {
  open(join({C4, "  E  8.=", D4}));
  cursorTo(12);
  ASSERT_TRUE(s().moveHandleShown);
  m.moveNote(13, true);  // top 13: the B of octave ">>"
  EXPECT_EQ(text(), join({C4, ">>B# 8.=", D4}));
  struct Row {
    int top;
    const char* head;
  };
  for (const Row& r : std::vector<Row>{{93, "  C "}, {69, "  B "}, {101, "< A "},
                                       {37, ">>C "}, {57, "> E "}}) {
    // Set anew in each round, because makeMoveToken puts a head of four characters before this
    // tail of value, dot and tie.
    m.state().moveToken = " 4  ";
    ASSERT_TRUE(m.makeMoveToken(r.top, ' ')) << r.top;
    EXPECT_EQ(s().moveToken, std::string(r.head) + " 4  ") << r.top;
  }
  // Each step of the scale is 4 in height, from 13 for the top B down to 101 for the low A. 14
  // lies between two steps, and 105 would be a note below the lowest key.
  EXPECT_FALSE(m.makeMoveToken(14, ' '));
  EXPECT_FALSE(m.makeMoveToken(105, ' '));
}

TEST_F(EditorCursor, NoHandleForRestsAndSplitPieces) {
  open(join({"  R  4  ", C4, C4, "  D  2  "}));
  cursorTo(0);
  EXPECT_FALSE(s().moveHandleShown);
  cursorTo(36);
  EXPECT_EQ(m.grid()[36].mark, '|');
  EXPECT_FALSE(s().moveHandleShown);
  // A plain note still gets its handle, so the checks above do not pass merely because it never
  // shows.
  cursorTo(12);
  EXPECT_TRUE(s().moveHandleShown);
}

}  // namespace
}  // namespace nt::test
