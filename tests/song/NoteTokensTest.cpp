/*
 * Checks the arithmetic on note strings, in which a note is a token of eight characters: two for
 * the octave, then the letter, the sharp or "!", two for the duration, the dot and the tie mark.
 * Lengths are counted in ticks, 48 to a whole note. Most tests walk a table of inputs with exact
 * results, from single tokens through bar layout, timelines and rest runs to pitch and phone
 * values. Random strings and a sweep over rhythms then check what must hold for any input: ticks
 * are kept, tokens stay well formed, and a second layout changes nothing.
 */
#include "song/NoteTokens.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "song/SongChecks.h"

namespace nt {
namespace {

// Adds up whole tokens; a partial one at the end is left out, and a token of unknown duration adds
// 0.
int totalTicks(std::string_view notes) {
  int total = 0;
  for (size_t at = 0; at + kTokenSize <= notes.size(); at += kTokenSize)
    total += tokenTicks(notes.substr(at, kTokenSize));
  return total;
}

// Counts the rests marked "!" in the sharp column, which the layout puts in itself. Taking them
// off the total leaves the ticks the notes had before.
int fillerTicks(std::string_view notes) {
  int total = 0;
  for (size_t at = 0; at + kTokenSize <= notes.size(); at += kTokenSize)
    if (notes[at + 3] == '!') total += tokenTicks(notes.substr(at, kTokenSize));
  return total;
}

// Every token of a layout's output has a known length, and only filler rests carry "!".
void expectWellFormed(const std::string& notes, const std::string& context) {
  // A failed ASSERT returns from this helper, and that is needed here: the loop takes full tokens
  // from data() and would read past the end of a string with a partial last one.
  ASSERT_EQ(notes.size() % kTokenSize, 0u) << context;
  for (size_t at = 0; at < notes.size(); at += kTokenSize) {
    std::string_view t(notes.data() + at, kTokenSize);
    EXPECT_GT(tokenTicks(t), 0) << context << " token «" << t << "»";
    if (t[3] == '!') {
      EXPECT_EQ(t.substr(0, 3), "  R") << context;
    }
  }
}

// A dot adds half the length, so a dotted half is 24 + 12 = 36. Durations 3 and 32 and a token cut
// short give 0, which callers take as "no note here".
TEST(NoteTokensTest, TokenTicks) {
  struct Case {
    const char* token;
    int ticks;
  };
  const Case cases[] = {
      {"  C  1  ", 48}, {"  C  2  ", 24}, {"  C  4  ", 12}, {"  C  8  ", 6},
      {"  C 12  ", 4},  {"  C 16  ", 3},  {"  C  1. ", 72}, {"  C  2. ", 36},
      {"  C  4. ", 18}, {"  C  8. ", 9},
      {"  C 16. ", 4},  // 4.5 rounds to even
      {"  R!16  ", 3},  {"  C  3  ", 0}, {"  C 32  ", 0}, {"  C", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tokenTicks(c.token), c.ticks) << c.token;
}

// The length is the numerator times the ticks of one beat: 6/8 is 6 * 6 = 36. Odd values are
// fitted first. The numerator is held to 1 to 16, so 20/4 gives 16 * 12 = 192, and the denominator
// goes up to the next of 2, 4, 8 and 16, so 3/3 counts as 3/4 and 5/5 as 5/8.
TEST(NoteTokensTest, BarTicks) {
  struct Case {
    int num, den, ticks;
  };
  const Case cases[] = {{4, 4, 48}, {3, 4, 36}, {6, 8, 36}, {2, 2, 48}, {1, 16, 3},
                        {16, 16, 48}, {0, 4, 12}, {20, 4, 192}, {3, 3, 36}, {5, 5, 30},
                        {4, 0, 96}, {1, 99, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(ticksPerBar(c.num, c.den), c.ticks) << c.num << "/" << c.den;
}

// Pieces run from shortest to longest, joined by "|", and the last one takes the mark passed in.
// 84 ticks become 12 + 72, and 44 become two triplets of 4 and a dotted half of 36.
TEST(NoteTokensTest, Decomposition) {
  struct Case {
    int ticks;
    const char* pieces;
  };
  const Case cases[] = {
      {30, "  C  8 |  C  2 ="},
      {12, "  C  4 ="},
      {84, "  C  4 |  C  1.="},
      // Not multiples of 3: triplet pieces keep the length exactly...
      {4, "  C 12 ="},
      {8, "  C 12 |  C 12 ="},
      {16, "  C 12 |  C  4 ="},
      {44, "  C 12 |  C 12 |  C  2.="},
      // ...and what no piece can hold grows to a sixteenth (the layout never asks).
      {1, "  C 16 ="},
      {2, "  C 16 ="},
      {5, "  C 16 |  C 12 ="},
      {0, ""},
      {-3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decomposeTicks("  C ", c.ticks, '='), c.pieces) << c.ticks;
}

// laid is the exact string expected, spaces included; name only labels a failure.
struct LayoutCase {
  const char* name;
  std::string notes;
  int num, den;
  std::string laid;
};

std::string rep(const char* token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += token;
  return out;
}

// In the first case three quarters fill 36 of 48 ticks, so the dotted half of 36 is cut into 12
// before the bar line and 24 after it. In the triplet case 36 + 3 ticks are taken, and a filler
// rest of 9 moves the triplet to the start of the next bar.
TEST(NoteTokensTest, BarLayout) {
  const LayoutCase cases[] = {
      {"dotted half split at the bar line", rep("  C  4  ", 3) + "> C  2. ", 4, 4,
       rep("  C  4  ", 3) + "> C  4 |> C  2  "},
      {"tie merged and written shortest first", "  C  2 |  C  8  ", 4, 4,
       "  C  8 |  C  2  "},
      {"note over two bar lines", "  D  2.   C  1. ", 4, 4,
       "  D  2.   C  4 |  C  1 |  C  4  "},
      {"a whole note in 3/4", "  C  1 =  D  4  ", 3, 4, "  C  2.|  C  4 =  D  4  "},
      {"a chain open at the end keeps its mark", "  C  4 |  C  4 |", 4, 4, "  C  2 |"},
      {"triplet 9 ticks before the bar line", "  C  2.   C 16    E 12  ", 4, 4,
       "  C  2.   C 16    R! 8.   E 12  "},
      {"a dotted sixteenth is a triplet to the filler rule", "  C  2.   C  8  > C 16. ", 4,
       4, "  C  2.   C  8    R! 8  > C 16. "},
      {"old fillers are dropped", "  R!16    C  4  ", 4, 4, "  C  4  "},
      {"unfinished triplet group before a long note", "  C 12    D  1  ", 4, 4,
       "  C 12    D 12 |  D 12 |  D  2.|  D 12  "},
      {"unknown duration dropped", "  C  3    D  4  ", 4, 4, "  D  4  "},
      {"trailing partial token ignored", "  C  4    D", 4, 4, "  C  4  "},
      // Pieces of 1, 2 or 5 ticks have no exact form: their odd ticks go to the next
      // piece, so the cut moves before the bar line or drops away.
      {"bar of 3 ticks with a triplet", "  C 12  ", 1, 16, "  C 12  "},
      {"bar of 9 ticks with three triplets", rep("  C 12  ", 3), 3, 16, rep("  C 12  ", 3)},
      {"quarter 5 ticks before the bar line", "  C  2.   C 12    C 16    C  4  ", 4, 4,
       "  C  2.   C 12    C 16    C 12 |  C 12 |  C 12  "},
      {"half 2 ticks before the bar line", "  C 12    C  8  > C  2.   E  2  ", 4, 4,
       "  C 12    C  8  > C  2.   E  2  "},
      {"eighth 5 ticks before the bar line", "  C  2.   C 12    C 16    C  8  ", 4, 4,
       "  C  2.   C 12    C 16    C  8  "},
      {"dotted whole 1 tick before the bar line", "  C  2.   C 12    C 12    C 16    C  1. ",
       4, 4, "  C  2.   C 12    C 12    C 16    C 12 |  C  8.|  C  2.|  C 16 |  C 12 |  C 12 |  C  4  "},
      {"bar of 3 ticks, 2 ticks open", "  C 12    C  8  ", 1, 16, "  C 12    C  8  "},
      {"empty", "", 4, 4, ""},
  };
  for (const LayoutCase& c : cases) {
    std::string laid = layoutBars(c.notes, c.num, c.den);
    EXPECT_EQ(laid, c.laid) << c.name;
    // The exact comparison above would accept a mistake made in the table itself; this catches an
    // expected string with a bad token.
    expectWellFormed(laid, c.name);
  }
}

TEST(NoteTokensTest, LayoutAgainChangesNothing) {
  for (const char* notes : {"  C  4    C  4    C  4  > C  2. ", "  C  2.   C 16    E 12  ",
                            "  C  2.   C  8  > C 16. ",
                            // Once grew by 2 ticks on every layout.
                            "  C  2.   C 12    C 16    C  4  "}) {
    std::string laid = notes;
    // Three layouts in a row must equal a single one, since a song may be laid out again at any
    // time.
    for (int round = 0; round < 3; ++round) laid = layoutBars(laid, 4, 4);
    EXPECT_EQ(laid, layoutBars(notes, 4, 4)) << notes;
    // For the second string the input has 36 + 3 + 4 = 43 ticks. Its layout has 52, of which 9 are
    // filler, and so 43 again.
    EXPECT_EQ(totalTicks(laid) - fillerTicks(laid), totalTicks(notes)) << notes;
  }
}

// Random note strings of every token the reader, editor or a loader can make, in
// every rhythm: the layout keeps every tick, writes only clean tokens, and a second
// layout gives the same string. Junk must still end with clean tokens.
TEST(NoteTokensTest, RandomStringsLayOutSafely) {
  // The fixed seed gives the same strings on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  const std::vector<std::string> heads = {"  C ", "< A ", "> F#", ">>B ", "  R ", "  R!"};
  const std::vector<std::string> durations = {" 1", " 2", " 4", " 8", "12", "16"};
  const std::string marks = " =|";
  // Plain modulo is used because the sequence of mt19937 is fixed by the C++ standard, while the
  // results of the library's distributions may differ between platforms.
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int round = 0; round < 20000; ++round) {
    std::string notes;
    int tokens = static_cast<int>(pick(24));
    // Triplets often, so that bar positions off the grid of 3 ticks are common.
    for (int i = 0; i < tokens; ++i) {
      notes += heads[pick(heads.size())];
      // One draw in three forces a triplet, and the list holds "12" as well, so about four tokens
      // in nine are triplets.
      notes += pick(3) == 0 ? "12" : durations[pick(durations.size())];
      notes += pick(3) == 0 ? '.' : ' ';
      notes += marks[pick(marks.size())];
    }
    int num = 1 + static_cast<int>(pick(16));
    // Shifting 2 by 0 to 3 places gives the denominators 2, 4, 8 and 16.
    int den = 2 << pick(4);
    std::string once = layoutBars(notes, num, den);
    std::string ctx = notes + " in " + std::to_string(num) + "/" + std::to_string(den);
    expectWellFormed(once, ctx);
    ASSERT_EQ(layoutBars(once, num, den), once) << ctx;
    // Old fillers in the input are dropped; without them every tick is kept.
    if (notes.find('!') != std::string::npos) continue;
    // Ties may be merged and notes cut at bar lines, but the sum without fillers has to stay the
    // same.
    ASSERT_EQ(totalTicks(once) - fillerTicks(once), totalTicks(notes)) << ctx;
  }
  const std::string junk = " <>CDR!#.|=123468xy";
  for (int round = 0; round < 2000; ++round) {
    std::string notes;
    size_t length = pick(60);
    for (size_t i = 0; i < length; ++i) notes += junk[pick(junk.size())];
    // Half of the strings get two tied triplets at the end. They line up as tokens only when the
    // junk before them is a multiple of eight characters long.
    if (pick(2) == 0) notes += "  C 12 |  C 12  ";
    // Both numbers run from 0 to 19, so rhythms outside the usual ones, zero included, are laid
    // out too.
    int num = static_cast<int>(pick(20));
    int den = static_cast<int>(pick(20));
    const std::string once = layoutBars(notes, num, den);
    expectWellFormed(once, notes);
    ASSERT_EQ(layoutBars(once, num, den), once) << notes;
  }
}

TEST(NoteTokensTest, TimelineCells) {
  PartTimeline tl;
  // The tokens start at ticks 0, 12, 21 and 24, from lengths of 12, 9, 3 and 4, which makes 28.
  // Five are written, but the malformed one is not kept.
  buildTimeline("  C  4  > D# 8.|  R 16  <<Q 3x  >>B 12 =", tl);
  ASSERT_EQ(tl.length, 28);
  ASSERT_EQ(tl.tokens().size(), 4u);
  const NoteToken& d = tl.cell(12);
  EXPECT_EQ(d.octaveNumber, 6);
  EXPECT_EQ(d.note, 'D');
  EXPECT_EQ(d.sharp, '#');
  EXPECT_EQ(d.duration, 8);
  EXPECT_EQ(d.dot, '.');
  EXPECT_EQ(d.mark, '|');
  EXPECT_EQ(tl.cell(21).note, 'R');
  // The malformed token takes no time; the next one starts where it would have.
  EXPECT_EQ(tl.cell(24).octaveNumber, 7);
  EXPECT_EQ(tl.cell(24).duration, 12);
  EXPECT_EQ(tl.cell(24).mark, '=');
  // A cell at the very end of the timeline can be read and is empty.
  EXPECT_TRUE(tl.cell(28).empty());

  // Building again into the same timeline must clear what it held before.
  buildTimeline("", tl);
  EXPECT_EQ(tl.length, 0);
  EXPECT_TRUE(tl.tokens().empty());
}

TEST(NoteTokensTest, NotesFromTimeline) {
  // Octave signs, sharp, dot, both tie marks and a filler rest must all survive the way into the
  // timeline and back.
  const std::string notes = "< A  1. > C# 2 |  R!16  >>B 12 =  R 16  ";
  PartTimeline tl;
  buildTimeline(notes, tl);
  EXPECT_EQ(notesFromTimeline(tl), notes);

  // Cells filled by a loader: blank fields, an unknown octave, a duration no token has.
  PartTimeline loaded;
  loaded.extendTo(20);
  loaded.place(0, NoteToken{3, 'E', '\0', 4, '\0', '\0'});
  // Duration 5 has no token, so this note is left out and no rest is written in its place. Octave
  // 3 and the '\0' fields around it come out as blanks, while octave 4 is "<".
  loaded.place(12, NoteToken{5, 'F', ' ', 5, ' ', ' '});
  loaded.place(14, NoteToken{4, 'B', '#', 8, '.', '='});
  EXPECT_EQ(notesFromTimeline(loaded), "  E  4  < B# 8.=");
}

// first is the number of ticks up to the next bar line: 100 ticks with 4 to go become 4 + 48 + 48.
// With an open triplet group the rests that complete it come first, so one triplet gives 4 + 4 and
// then a quarter for the remaining 12 of 20.
TEST(NoteTokensTest, RestRuns) {
  struct Case {
    int total, bar, first, triplets;
    std::string rests;
  };
  const Case cases[] = {
      {48, 48, 48, 0, "  R  1  "},
      {30, 48, 30, 0, "  R  8    R  2  "},
      {7, 48, 7, 0, "  R 16    R 12  "},
      {20, 48, 20, 1, "  R 12    R 12    R  4  "},
      {6, 48, 6, 2, "  R 12    R 12  "},  // 2 ticks left after the group become 4
      {100, 48, 4, 0, "  R 12    R  1    R  1  "},
      {60, 36, 12, 0, "  R  4    R  2.   R  4  "},
      {5, 48, 5, 0, "  R 12    R 12  "},
      {0, 48, 0, 0, ""},
      {10, 0, 4, 0, "  R 12    R  8  "},  // no bar length: no split
  };
  for (const Case& c : cases)
    EXPECT_EQ(restRun(c.total, c.bar, c.first, c.triplets), c.rests)
        << c.total << "," << c.bar << "," << c.first << "," << c.triplets;
}

// The editor fills a gap after the song's end, and Load a silence, from wherever the
// part ends: after triplet eighths that can be 1, 2 or 5 ticks before a bar line.
// Every rhythm, every gap and every place in the bar: the run lasts what was asked.
TEST(NoteTokensTest, RestRunsLastWhatIsAskedFromAnyPlaceInTheBar) {
  auto ticksOf = [](const std::string& rests) {
    int ticks = 0;
    for (size_t at = 0; at + kTokenSize <= rests.size(); at += kTokenSize) ticks += tokenTicks(rests.substr(at, kTokenSize));
    return ticks;
  };
  for (int numerator = 1; numerator <= 16; ++numerator)
    for (int denominator : {2, 4, 8, 16}) {
      const int bar = ticksPerBar(numerator, denominator);
      // The token lengths are all sums of 3s and 4s, which cannot make 1, 2 or 5. So the totals
      // start at 3 and 5 is skipped; the table above shows a run of 5 growing to 8. The upper end
      // makes the runs cross several bar lines.
      for (int total = 3; total <= 3 * bar + 7; ++total) {
        if (total == 5) continue;
        // The distance to the bar line does take the values 1, 2 and 5, where no rest fits
        // exactly. The cut has to move there, but the total must not.
        for (int first = 1; first <= std::min(bar, total); ++first)
          ASSERT_EQ(ticksOf(restRun(total, bar, first, 0)), total)
              << numerator << "/" << denominator << ": " << total << " ticks, " << first << " to the bar line";
      }
    }
}

// The index counts semitones from the lowest A, so C without an octave sign is 3 and "> C#" is 3 +
// 12 + 1 = 16. A pitch beyond 0 to 38 is held at the nearer end and flagged as outside. Unknown
// octave signs count as blank.
TEST(NoteTokensTest, PitchIndex) {
  struct Case {
    const char* token;
    int shift;
    int index;
    bool outside;
  };
  const Case cases[] = {
      {"< A  4  ", 0, 0, false},  {"  C  4  ", 0, 3, false},  {">>B  4  ", 0, 38, false},
      {"> C# 4  ", 0, 16, false}, {"< G# 4  ", 0, 0, true},   {">>B  4  ", 1, 38, true},
      {"  C  4  ", -3, 0, false}, {"  C  4  ", -4, 0, true},  {"  C  4  ", 12, 15, false},
      {"??C  4  ", 0, 3, false},
  };
  for (const Case& c : cases) {
    const PitchIndex p = pitchIndexOf(std::string_view(c.token), c.shift);
    EXPECT_EQ(p.outside, c.outside) << c.token;
    EXPECT_EQ(p.index, c.index) << c.token << " shift " << c.shift;

    // The same pitch read from a timeline cell must agree with the one read straight from the
    // token.
    PartTimeline tl;
    buildTimeline(c.token, tl);
    const PitchIndex fromCell = tl.cell(0).pitchIndex(c.shift);
    EXPECT_EQ(fromCell.outside, c.outside) << c.token;
    EXPECT_EQ(fromCell.index, c.index) << c.token;
  }
}

// The unit is the length of a sixteenth. At speed 3 it is 6, so a quarter has 4 * 6 = 24 units and
// a triplet a third of that, 8. Speeds outside 1 to 4 take the nearer end, an unknown duration
// counts as a sixteenth, and an unknown denominator gets code 0.
TEST(NoteTokensTest, PhoneTimeValues) {
  for (auto [speed, unit] : {std::pair{1, 24}, {2, 12}, {3, 6}, {4, 3}, {0, 24}, {9, 3}})
    EXPECT_EQ(phoneUnit(speed), unit) << speed;
  struct Case {
    int duration;
    char dot;
    int speed, units;
  };
  const Case cases[] = {{4, ' ', 3, 24}, {1, ' ', 3, 96}, {2, '.', 3, 72},  {8, '.', 4, 9},
                        {12, ' ', 3, 8}, {12, ' ', 4, 4}, {12, '.', 1, 48}, {16, ' ', 2, 12},
                        {16, '.', 2, 18}, {3, ' ', 3, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(noteUnits(c.duration, c.dot, c.speed), c.units)
        << c.duration << c.dot << " at speed " << c.speed;
  for (auto [den, code] : {std::pair{2, 0}, {4, 1}, {8, 2}, {16, 3}, {3, 0}, {32, 0}})
    EXPECT_EQ(denominatorCode(den), code) << den;
}

// Neighbours of the same pitch joined by either tie mark count as one note. A change of pitch, a
// missing mark or a rest between them starts a new one, and rests themselves are not counted.
TEST(NoteTokensTest, NoteCount) {
  struct Case {
    const char* notes;
    int count;
  };
  const Case cases[] = {
      {"", 0},
      {"  R  4    R!16  ", 0},
      {"  C  4 |  C  4  ", 1},
      {"  C  4 =  D  4  ", 2},
      {"  C  4    C  4  ", 2},
      {"  C  4 |  R! 8.   C  4  ", 2},  // a filler ends the chain
      {"  C  4 =  C  4 |  C  4 =  C  4  ", 1},
      {"  C  4 |  C# 4  ", 2},
      {"  C  4 |  R  4    C  4  ", 2},
      {"  C  4    C", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(noteCount(c.notes), c.count) << c.notes;
}

}  // namespace
}  // namespace nt
