// What the score import takes from a score besides the notes, and what it tells of the
// notes it could not take as they are.
#include <gtest/gtest.h>

#include "ScoreFixtures.h"

namespace nt::test {
namespace {

// Builds small MusicXML texts, runs them through the reader and the score import, and compares the
// resulting song and report with expected values. The text becomes a score, a choice of rows says
// which of its parts to take, and the import writes their notes into the song and counts what it
// had to change or leave out. The first row fills melodies 1 to 3 and the second starts at melody
// 4. With the usual two divisions a quarter, length 8 is a whole note. In the melody strings a
// note takes eight characters, where '>' stands for MusicXML's octave 5, a blank for 4 and '<' for
// 3.
std::string withTempo(const std::string& tempoXml) {
  // The tempo elements stand before the note, inside the measure, and the whole note after them
  // fills one 4/4 bar.
  return scoreXml({measures({tempoXml + note("C5", 8)})});
}

// The song has a few fixed speeds, so a tempo goes to the nearest one by ratio, not by difference.
// The limit between speeds 2 and 3 is the root of 62.5 * 125, about 88.4, so 88 gives 2 and 89
// gives 3. Between 3 and 4 it is the root of 125 * 250, about 176.8. A half note at 100 counts as
// 200 quarters and so gives 4.
TEST(ScoreImport, TheFirstTempoSetsTheNearestSpeed) {
  struct Case {
    std::string tempo;
    int speed;
  } cases[] = {
      {"", 3},  // none: the new song's speed
      {"<sound tempo=\"30\"/>", 1},
      {"<sound tempo=\"60\"/>", 2},
      {"<sound tempo=\"88\"/>", 2},  // below the geometric mean of 62.5 and 125
      {"<sound tempo=\"89\"/>", 3},
      {"<sound tempo=\"176\"/>", 3},
      {"<sound tempo=\"177\"/>", 4},
      {"<direction><direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/><per-minute>80</per-minute>"
       "</metronome></direction-type></direction>", 3},  // a dotted quarter at 80 is 120 quarters
      {"<direction><direction-type><metronome><beat-unit>half</beat-unit><per-minute>100</per-minute></metronome>"
       "</direction-type><sound tempo=\"200\"/></direction>", 4},
      {"<sound tempo=\"60\"/><sound tempo=\"250\"/>", 2},  // the first counts
  };
  for (const Case& c : cases) {
    const Imported im = importXml(withTempo(c.tempo));
    ASSERT_TRUE(im.read.ok()) << c.tempo;
    EXPECT_EQ(im.st.song.speed, c.speed) << c.tempo;
  }
}

// Values the song's rhythm cannot hold are limited one by one, without rescaling the other: 20/4
// becomes 16/4, 3/32 becomes 3/16 and 4/1 becomes 4/2. An additive signature such as 3+2 is summed
// to 5.
TEST(ScoreImport, TheFirstTimeSignatureIsTheRhythm) {
  struct Case {
    const char* beats;
    const char* type;
    int numerator, denominator;
  } cases[] = {{"3", "4", 3, 4}, {"6", "8", 6, 8}, {"2", "2", 2, 2}, {"3+2", "8", 5, 8},
               {"7", "16", 7, 16}, {"20", "4", 16, 4}, {"3", "32", 3, 16}, {"4", "1", 4, 2}};
  for (const Case& c : cases) {
    // These attributes carry the divisions as well as the time signature, because the note lengths
    // are counted in them.
    const std::string attrs = std::string("<attributes><divisions>2</divisions><time><beats>") + c.beats +
                              "</beats><beat-type>" + c.type + "</beat-type></time></attributes>";
    const Imported im = importXml(scoreXml({measures({note("C5", 1)}, attrs)}));
    ASSERT_TRUE(im.read.ok()) << c.beats << "/" << c.type << ": " << im.read.message;
    EXPECT_EQ(im.st.song.rhythmNumerator, c.numerator) << c.beats << "/" << c.type;
    EXPECT_EQ(im.st.song.rhythmDenominator, c.denominator) << c.beats << "/" << c.type;
  }
}

// The work title goes before the movement title, which is taken only without one; with neither,
// the song is called NoTitle. A melody that gets notes is named by the part's number in the score,
// not by the row it was chosen in.
TEST(ScoreImport, TitleNamesTheSongAndPartsNameTheirMelodies) {
  // The ']' and the control character each come out as '?'. The escape \x01 ends at the '<', which
  // is no hex digit. The first part is a chord of two, so it needs two melodies.
  const std::string xml = scoreXml({measures({note("C5", 8) + note("E5", 8, "<chord/>")}), measures({note("G5", 8)})},
                                   "<work><work-title>Evening]Song\x01</work-title></work><movement-title>Other</movement-title>");
  // The rows swap the parts: the score's second part goes to melody 1, and the first part's chord
  // to melodies 4 and 5. Melodies 2, 3 and 6 stay without notes.
  const Imported im = importXml(xml, {1, 0, kNoPart});
  ASSERT_TRUE(im.read.ok());
  EXPECT_EQ(im.st.song.name, "Evening?Song?");  // cleaned as every name from outside
  EXPECT_EQ(im.st.song.parts[0].name, "Part 2");
  EXPECT_EQ(im.st.song.parts[3].name, "Part 1");
  EXPECT_EQ(im.st.song.parts[4].name, "Part 1");
  EXPECT_EQ(im.st.song.parts[1].name, "NoName");  // no notes, no name
  EXPECT_EQ(im.st.song.parts[5].name, "NoName");

  const Imported movement = importXml(scoreXml({measures({note("C5", 8)})}, "<movement-title>Other</movement-title>"));
  EXPECT_EQ(movement.st.song.name, "Other");
  const Imported untitled = importXml(scoreXml({measures({note("C5", 8)})}));
  EXPECT_EQ(untitled.st.song.name, "NoTitle");
}

// With 40 divisions a quarter a sixteenth is 10. The quintuplet's notes start at 0, 8, 16, 24 and
// 32 and the thirty-seconds at 40, 45, 50 and 55. Rounded down to tens, D falls on 0 beside C, and
// later D on 40 and F on 50, each on a line already taken.
TEST(ScoreImport, ValuesTheSongCannotHoldAreShortenedAndCounted) {
  // Five sixteenths in the time of four, then thirty-seconds.
  std::string quintuplet;
  // Five notes of 8 fill the 40 of one quarter.
  for (const char* p : {"C5", "D5", "E5", "F5", "G5"})
    quintuplet += note(p, 8, "<time-modification><actual-notes>5</actual-notes><normal-notes>4</normal-notes></time-modification>");
  std::string thirtySeconds;
  for (const char* p : {"C5", "D5", "E5", "F5"}) thirtySeconds += note(p, 5);
  // The last A starts at 60 and lasts 100, which is ten sixteenths. No single value holds that, so
  // it is written as an eighth tied to a half. It starts and ends on the grid and is not counted
  // as inexact.
  const std::string xml = scoreXml({measures({quintuplet + thirtySeconds + note("A5", 100)},
                                             "<attributes><divisions>40</divisions></attributes>")});
  const Imported im = importXml(xml);
  ASSERT_TRUE(im.read.ok()) << im.read.message;
  const PartLineCounts& c = im.result.report.parts.at(0).counts;
  // Every note starts on the sixteenth line at or before its start: where two fall on
  // one line the first keeps it. Of the five, D shares C's line; of the four 32nds,
  // D and F share the lines of C and E.
  EXPECT_EQ(im.melody(1), "> C 16  > E 16  > F 16  > G 16  > C 16  > E 16  > A  8 |> A  2  ");
  // A note that finds its line taken is left out and counted here, not under inexact: D of the
  // five, and D and F of the thirty-seconds.
  EXPECT_EQ(c.tooShort, 3);
  // Off the grid: C, E, F and G of the five, and the 32nds C and E (ending between lines).
  EXPECT_EQ(c.inexact, 6);
  // Ten notes were read and three were too short, so seven remain. The tied A counts as one note,
  // though it is written in two pieces.
  EXPECT_EQ(im.result.report.parts[0].notesTaken, 7);
}

// The three kinds have separate counters. Leaving a note out must not move what follows it, so its
// time stays as silence.
TEST(ScoreImport, GraceCueAndPercussionNotesAreLeftOutAndCounted) {
  // A grace note has no duration and takes no time. The cue note and the percussion note last a
  // quarter each, which makes the half rest before C.
  const std::string notes =
      "<note><grace/><pitch><step>D</step><octave>5</octave></pitch><type>16th</type></note>"
      "<note><cue/><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration></note>"
      "<note><unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched><duration>2</duration></note>" +
      note("C5", 4);
  const Imported im = importXml(scoreXml({measures({notes})}));
  ASSERT_TRUE(im.read.ok()) << im.read.message;
  EXPECT_EQ(im.melody(1), "  R  2  > C  2  ");  // silence where they stood
  const PartImportReport& r = im.result.report.parts.at(0);
  EXPECT_EQ(r.graceNotes, 1);
  EXPECT_EQ(r.cueNotes, 1);
  EXPECT_EQ(r.unpitchedNotes, 1);
}

// Without the option, a note below the range becomes a rest of its own length and is counted: C3,
// D3 and E3 here, while A3 still fits.
TEST(ScoreImport, NotesOutsideThePhoneAreRestsOrMovedByTheOctaveOption) {
  const std::string xml = scoreXml({measures({note("C3", 2) + note("D3", 2) + note("E3", 2) + note("A3", 2)})});
  const Imported plain = importXml(xml);
  EXPECT_EQ(plain.melody(1), "  R  4    R  4    R  4  < A  4  ");
  EXPECT_EQ(plain.result.report.parts.at(0).counts.outOfRange, 3);

  // The last argument turns the octave option on. The shift holds for the whole part, so A3 moves
  // up too although it fitted before, and the intervals of the tune stay as they were.
  const Imported moved = importXml(xml, {0, kNoPart, kNoPart}, nullptr, true);
  EXPECT_EQ(moved.melody(1), "  C  4    D  4    E  4    A  4  ");
  EXPECT_EQ(moved.result.report.parts.at(0).octaveShift, 1);
  EXPECT_EQ(moved.result.report.parts.at(0).counts.outOfRange, 0);
}

// A part has three melodies at most, so a chord of four needs a decision from the picker. This one
// keeps the top three, and C is lost.
TEST(ScoreImport, ChordsOfFourOrMoreGoToThePickerAndThreeLinesRemain) {
  // A note with the chord element starts together with the note before it, so these four sound at
  // once.
  const std::string chord = note("C5", 8) + note("E5", 8, "<chord/>") + note("G5", 8, "<chord/>") + note("B5", 8, "<chord/>");
  const std::string xml = scoreXml({measures({chord, chord})});
  TopThreePicker picker;
  const Imported im = importXml(xml, {0, kNoPart, kNoPart}, &picker);
  ASSERT_TRUE(im.read.ok());
  EXPECT_TRUE(im.result.complete);
  // The two chords are alike, and the test leaves open whether the picker is asked once or for
  // each of them.
  EXPECT_GE(picker.asked, 1);
  // Sorted before comparing, so that the test holds whichever of the three lines a note lands on.
  std::array<std::string, 3> got{im.melody(1), im.melody(2), im.melody(3)};
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::array<std::string, 3>{"> B  1  > B  1  ", "> E  1  > E  1  ", "> G  1  > G  1  "}));
}

// A part that needs more than three lines goes through the MIDI import's reduction: its
// automatic choice, the tune on top or (the CLI's --chords lowest) from the bottom, and
// its count of the notes dropped from chords.
TEST(ScoreImport, ChordsKeepThePickersAutomaticChoiceAndAreCounted) {
  const std::string chord = note("C5", 8) + note("E5", 8, "<chord/>") + note("G5", 8, "<chord/>") + note("B5", 8, "<chord/>");
  const std::string seventh = scoreXml({measures({chord, chord})});
  // Two voices: a held chord of three under a tune whose last beat has a triplet group
  // that starts on its second eighth.
  const std::string three = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
  // With 6 divisions a quarter, D6 fills 0 to 3, the triplet group starts at 3, 5 and 7 and ends
  // at 9, and C6 runs to 12. The backup of 12 returns to the start of the bar for the second
  // voice. The tune and the held chord make four notes at once, which sends the part through the
  // reduction.
  const std::string tune = note("D6", 3, "<voice>1</voice>") + note("F6", 2, "<voice>1</voice>" + three) +
                           note("E6", 2, "<voice>1</voice>" + three) + note("D6", 2, "<voice>1</voice>" + three) +
                           note("C6", 3, "<voice>1</voice>") + "<backup><duration>12</duration></backup>" +
                           note("C5", 12, "<voice>2</voice>") + note("E5", 12, "<chord/><voice>2</voice>") +
                           note("G5", 12, "<chord/><voice>2</voice>");
  const std::string offBeat = scoreXml({measures({tune}, "<attributes><divisions>6</divisions><time><beats>2</beats>"
                                                         "<beat-type>4</beat-type></time></attributes>")});
  struct Case {
    const char* what;
    // A reference to one of the strings above, which must therefore outlive the table.
    const std::string& xml;
    ChordChoice how;
    // Left empty where the melodies are not compared; the loop tests the first string for that.
    std::array<std::string, 3> melodies;  // sorted
    int fromChords, inexact;  // fromChords -1: not looked at
  } cases[] = {
      {"the tune on top", seventh, ChordChoice::TuneOnTop, {"> B  1  > B  1  ", "> C  1  > C  1  ", "> G  1  > G  1  "}, 2, 0},
      {"from the bottom", seventh, ChordChoice::FromBottom, {"> C  1  > C  1  ", "> E  1  > E  1  ", "> G  1  > G  1  "}, 2, 0},
      // The reduction's grid has triplets only on the beat: the group is moved and counted.
      {"a triplet group off the beat", offBeat, ChordChoice::TuneOnTop, {}, -1, 3},
  };
  // Each of the two chords loses one note, hence the count of 2. With the tune on top E is dropped
  // and B, C and G stay; from the bottom B is dropped.
  for (const Case& c : cases) {
    AutoNotePicker picker(c.how);
    const Imported im = importXml(c.xml, {0, kNoPart, kNoPart}, &picker);
    ASSERT_TRUE(im.read.ok()) << c.what << ": " << im.read.message;
    EXPECT_TRUE(im.result.complete) << c.what;
    const PartLineCounts& counts = im.result.report.parts.at(0).counts;
    if (c.fromChords >= 0) {
      EXPECT_EQ(counts.droppedFromChords, c.fromChords) << c.what;
    }
    EXPECT_EQ(counts.inexact, c.inexact) << c.what;
    if (c.melodies[0].empty()) continue;
    std::array<std::string, 3> got{im.melody(1), im.melody(2), im.melody(3)};
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.melodies) << c.what;
  }
}

// Bars are left out as a whole, and only up to the bar of the earliest note among the chosen
// parts. Silence inside that bar stays: after a bar and a half of rest, a half rest is left. A
// short first bar is filled with rest in front, so a pick-up of one quarter follows a dotted half
// rest.
TEST(ScoreImport, FromTheFirstNoteLeavesOutWholeSilentBars) {
  const std::string rest = note("R", 8);
  struct Case {
    const char* what;
    std::vector<std::string> parts;  // each one part's measures
    // With the parts 0 and 1 chosen, the second part's note in bar 2 sets the start, so melody 1
    // keeps one bar of rest. A part that is not in the rows has no say, even with a note in bar 1.
    std::array<int, 3> rows;
    std::string melody1;             // from the first note's bar
  } cases[] = {
      {"two silent bars", {measures({rest, rest, note("C5", 8)})}, {0, kNoPart, kNoPart}, "> C  1  "},
      {"a bar and a half", {measures({rest, note("R", 4) + note("C5", 4)})}, {0, kNoPart, kNoPart}, "  R  2  > C  2  "},
      {"a note in the first bar", {measures({note("R", 2) + note("C5", 6)})}, {0, kNoPart, kNoPart}, "  R  4  > C  2. "},
      // The bar a pick-up fills is the first note's bar.
      {"a pick-up", {measures({note("G4", 2), note("C5", 8)})}, {0, kNoPart, kNoPart}, "  R  2.   G  4  > C  1  "},
      {"the first note of all chosen parts",
       {measures({rest, rest, note("C5", 8)}), measures({rest, note("E5", 8), rest})}, {0, 1, kNoPart}, "  R  1  > C  1  "},
      {"a part not chosen does not count",
       {measures({rest, rest, note("C5", 8)}), measures({note("E5", 8), rest, rest})}, {0, kNoPart, kNoPart}, "> C  1  "},
  };
  for (const Case& c : cases) {
    Imported im;
    // The song must be set up before the import, which writes into it. The steps are written out
    // here because the choice needs its fromFirstNote option set.
    newSong(im.st, 2);
    im.read = readScore(scoreXml(c.parts));
    ASSERT_TRUE(im.read.ok()) << c.what << ": " << im.read.message;
    AutoNotePicker picker;
    ScorePartChoice choice;
    choice.rows = c.rows;
    choice.fromFirstNote = true;
    im.result = importScore(im.read.score, choice, picker, im.st.song);
    EXPECT_EQ(im.melody(1), c.melody1) << c.what;
  }
}

// At most nine notes at once go into the reduction. Of these eleven, two are dropped before it and
// three are taken. The six lost in the reduction are not part of this count.
TEST(ScoreImport, MoreThanNineNotesAtOnceAreDroppedAndCounted) {
  std::string chord = note("C5", 8);
  for (const char* p : {"D5", "E5", "F5", "G5", "A5", "B5", "C6", "D6", "E6", "F6"}) chord += note(p, 8, "<chord/>");
  const Imported im = importXml(scoreXml({measures({chord})}));
  ASSERT_TRUE(im.read.ok());
  EXPECT_EQ(im.result.report.parts.at(0).counts.dropped, 2);
  EXPECT_EQ(im.result.report.parts.at(0).notesTaken, 3);
}

// A timewise score nests the parts in the measures, so the reader has to collect each part's
// measures again. The divisions stand only in measure 1 and must still hold in measure 2, where
// length 4 is again a whole note.
TEST(ScoreImport, ATimewiseScoreReadsAsItsPartwiseForm) {
  const std::string timewise =
      "<score-timewise version=\"4.0\"><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part>"
      "<score-part id=\"P2\"><part-name>B</part-name></score-part></part-list>"
      "<measure number=\"1\"><part id=\"P1\"><attributes><divisions>1</divisions></attributes>" + note("C5", 4) +
      "</part><part id=\"P2\"><attributes><divisions>1</divisions></attributes>" + note("E5", 4) + "</part></measure>"
      "<measure number=\"2\"><part id=\"P1\">" + note("D5", 4) + "</part><part id=\"P2\">" + note("F5", 4) + "</part></measure>"
      "</score-timewise>";
  // Both parts are chosen, so the first is found in melody 1 and the second in melody 4.
  const Imported im = importXml(timewise, {0, 1, kNoPart});
  ASSERT_TRUE(im.read.ok()) << im.read.message;
  EXPECT_EQ(im.melody(1), "> C  1  > D  1  ");
  EXPECT_EQ(im.melody(4), "> E  1  > F  1  ");
}

// OK needs at least one chosen part, no part chosen twice and no index beyond the score. Any row
// may be the empty one, the first included, and several empty rows are no duplicates.
TEST(ScoreImport, PartRowsFollowTheDialogsRule) {
  struct Case {
    std::array<int, 3> rows;
    bool ok;
    // Both rows that hold the same part are marked, not just the later one. An index out of range
    // turns OK off without marking a row.
    std::array<bool, 3> duplicate;
  } cases[] = {
      {{kNoPart, kNoPart, kNoPart}, false, {}},
      {{0, kNoPart, kNoPart}, true, {}},
      {{kNoPart, kNoPart, 2}, true, {}},
      {{1, 1, kNoPart}, false, {true, true, false}},
      {{0, 1, 2}, true, {}},
      {{0, 1, 3}, false, {}},  // only three parts
  };
  for (const Case& c : cases) {
    ScorePartChoice choice;
    choice.rows = c.rows;
    const PartRowsCheck check = checkPartRows(choice, 3);
    EXPECT_EQ(check.okEnabled, c.ok) << c.rows[0] << "," << c.rows[1] << "," << c.rows[2];
    EXPECT_EQ(check.duplicate, c.duplicate);
  }
}

// The summary comes from the score as read, without an import. Keys are MIDI numbers, G2 being 43
// and E6 being 88. G2 lies below the phone's range, so two of the three notes are in range.
TEST(ScoreImport, ThePartsSummaryShowsRangeAndShare) {
  const std::string xml =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>Oboe</part-name><score-instrument id=\"I1\">"
      "<instrument-name>Oboe d'amore</instrument-name></score-instrument></score-part>"
      "<score-part id=\"P2\"><part-name>Bass</part-name><midi-instrument id=\"I2\"><midi-program>33</midi-program>"
      "</midi-instrument></score-part></part-list>"
      "<part id=\"P1\">" + measures({note("C5", 2) + note("G2", 2) + note("E6", 4)}) + "</part>"
      "<part id=\"P2\">" + measures({note("R", 8)}) + "</part></score-partwise>";
  const ScoreReadResult r = readScore(xml);
  ASSERT_TRUE(r.ok()) << r.message;
  const ScorePartSummary oboe = summarisePart(r.score.parts[0]);
  EXPECT_EQ(oboe.name, "Oboe");
  EXPECT_EQ(oboe.instrument, "Oboe d'amore");
  EXPECT_EQ(oboe.notes, 3);
  EXPECT_EQ(oboe.notesInRange, 2);
  EXPECT_EQ(oboe.lowestKey, 43);
  EXPECT_EQ(oboe.highestKey, 88);
  // This part names no instrument, so the name comes from its MIDI program: MusicXML counts
  // programs from 1, and 33 is the General MIDI Acoustic Bass. Without notes there is no lowest
  // key, and -1 stands for that.
  const ScorePartSummary bass = summarisePart(r.score.parts[1]);
  EXPECT_EQ(bass.instrument, "Acoustic Bass");
  EXPECT_EQ(bass.notes, 0);
  EXPECT_EQ(bass.lowestKey, -1);
}

}  // namespace
}  // namespace nt::test
