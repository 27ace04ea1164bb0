// Ringtone text: each feature of the notation by a small tune, the tune in melody 1,
// and what is refused.
#include <gtest/gtest.h>

#include "ScoreFixtures.h"
#include "notation/Rtttl.h"
#include "notation/RtttlWriter.h"

namespace nt::test {
namespace {

// Ringtone text is parsed, one of its tunes is turned into a score and imported into the first row
// of a fresh song, and the laid-out melody is compared as a string of eight-character tokens.
// Tests of tune lists, refusals and file recognition call the reader directly, without an import.
// The last test runs the other way, from tokens set by hand in a song to the text written for
// them.
struct TuneImport {
  RtttlReadResult read;
  SongState st;
  ScoreImportResult result;
  std::string melody() const {
    return layoutBars(st.song.parts[0].notes, st.song.rhythmNumerator, st.song.rhythmDenominator);
  }
};

// Text that is refused returns early, with the song as newSong left it and an empty result, so a
// test that expects notes should check read.ok first. The tune index counts from 0.
TuneImport importTune(const std::string& text, int tune = 0, bool fitOctaves = false) {
  TuneImport t;
  newSong(t.st, 2);
  t.read = readRtttl(text);
  if (!t.read.ok) return t;
  AutoNotePicker picker;
  ScorePartChoice choice;
  choice.rows = {0, kNoPart, kNoPart};
  choice.fitOctaves = fitOctaves;
  t.result = importScore(scoreOfTune(t.read.tunes.at(static_cast<size_t>(tune))), choice, picker, t.st.song);
  return t;
}

// In a token the octave marks come first: none is octave 5, "<" is 4, ">" is 6 and ">>" is 7. A
// "|" at the end is a tie made by the layout: 2c. fills three quarters of the bar, so 2d becomes
// two tied quarters.
TEST(Rtttl, EachFeatureOfTheTextGivesItsNotes) {
  struct Case {
    const char* what;
    const char* text;
    const char* melody;
    int speed;
  } cases[] = {
      {"defaults and octaves as on the phone", "Tune:d=4,o=5,b=125:c,e,g,c6", "  C  4    E  4    G  4  > C  4  ", 3},
      {"missing settings: d=4, o=6, b=63", "Tune::c,8d", "> C  4  > D  8  ", 2},
      {"durations", "T:d=4,o=5,b=250:1c,2d,4e,8f,16g,16a", "  C  1    D  2    E  4    F  8    G 16    A 16  ", 4},
      {"a dot after the letter or after the octave", "T:d=4,o=5,b=125:c.,8d.6,8e6.,16p",
       "  C  4. > D  8. > E  8.   R 16  ", 3},
      {"sharps", "T:d=8,o=5,b=125:c#,f#6,a#4,8g#7", "  C# 8  > F# 8  < A# 8  >>G# 8  ", 3},
      {"upper case, spaces, h for b", "T: D=4 , O=5 , B=125 : 8C# 6 , 4H , 8 p", "> C# 8    B  4    R  8  ", 3},
      {"pauses", "T:d=4,o=5,b=125:p,2p,c", "  R  4    R  2    C  4  ", 3},
      {"a note across the bar line is split by the layout", "T:d=4,o=5,b=125:2c.,2d", "  C  2.   D  4 |  D  4  ", 3},
      {"slow and fast tempos", "T:d=4,o=5,b=30:c", "  C  4  ", 1},
      {"a tempo between speeds", "T:d=4,o=5,b=180:c", "  C  4  ", 4},
      {"lines without a colon go on with the notes", "T:d=4,o=5,b=125:c,\nd,\r\ne", "  C  4    D  4    E  4  ", 3},
  };
  for (const Case& c : cases) {
    const TuneImport t = importTune(c.text);
    ASSERT_TRUE(t.read.ok) << c.what << ": " << t.read.message;
    EXPECT_EQ(t.melody(), c.melody) << c.what;
    // The tempo 180 is nearer to 125 by difference (55 against 70) but nearer to 250 by ratio
    // (1.39 against 1.44), and speed 4 is expected.
    EXPECT_EQ(t.st.song.speed, c.speed) << c.what;
  }
}

TEST(Rtttl, TheNameBecomesTheSongsNameCleaned) {
  EXPECT_EQ(importTune("Für Elise:d=4,o=5,b=125:e").st.song.name, "Für Elise");
  // The bracket and the control character each become one "?", while the two-byte ü above stays
  // whole.
  EXPECT_EQ(importTune("Bad]\x01:d=4,o=5,b=125:e").st.song.name, "Bad??");
  EXPECT_EQ(importTune(":d=4,o=5,b=125:e").st.song.name, "NoTitle");
}

TEST(Rtttl, NotesOutsideThePhoneFollowTheOctaveOption) {
  const std::string text = "Low:d=4,o=4,b=125:c,d,e,a";
  const TuneImport plain = importTune(text);
  // The three notes that are too low leave rests of their own length, so the a keeps its place on
  // the fourth quarter.
  EXPECT_EQ(plain.melody(), "  R  4    R  4    R  4  < A  4  ");
  EXPECT_EQ(plain.result.report.parts.at(0).counts.outOfRange, 3);
  const TuneImport moved = importTune(text, 0, true);
  // The octave shift applies to the whole part: the a moves up too, though it was in range before.
  EXPECT_EQ(moved.melody(), "  C  4    D  4    E  4    A  4  ");
}

TEST(Rtttl, ValuesTheSongCannotHoldAreCounted) {
  // Thirty-seconds and dotted sixteenths: starts stay on the sixteenth lines.
  const TuneImport t = importTune("T:d=32,o=5,b=125:c,d,e,f,16g.,16a.,8b");
  ASSERT_TRUE(t.read.ok);
  // In ticks (a sixteenth is 3), the notes start at 0, 1.5, 3, 4.5, 6, 10.5 and 15. The d and f
  // fall between lines and are dropped; the a moves back from 10.5 to 9, which cuts g to a
  // sixteenth and makes a an eighth.
  EXPECT_EQ(t.melody(), "  C 16    E 16    G 16    A  8    B  8  ");
  const PartLineCounts& c = t.result.report.parts.at(0).counts;
  EXPECT_EQ(c.tooShort, 2);
  EXPECT_EQ(c.inexact, 4);  // c, e and g end between lines, a starts between them
}

TEST(Rtttl, AFileOfSeveralTunesOneALine) {
  // The byte order mark, the blank line and both kinds of line end must not disturb the tunes. A
  // hex escape takes in every hex digit after it, so the first name must not begin with a letter
  // from A to F.
  const std::string text = "\xEF\xBB\xBFOne:d=4,o=5,b=125:c\n\nTwo:d=8,o=6,b=63:d,e\r\nThree:d=4,o=5,b=125:f,\n  g\n";
  const RtttlReadResult r = readRtttl(text);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.tunes.size(), 3u);
  EXPECT_EQ(r.tunes[0].name, "One");
  EXPECT_EQ(r.tunes[1].name, "Two");
  EXPECT_EQ(r.tunes[2].notes.size(), 2u);
  EXPECT_EQ(importTune(text, 1).melody(), "> D  8  > E  8  ");
}

TEST(Rtttl, WrongTextIsRefusedWithWhereAndWhy) {
  struct Case {
    std::string text;
    const char* words;
  } cases[] = {
      {"", "holds no tune"},
      {"just words", "line 1 is not a tune"},
      {"A:d=4:c\nB:x", "line 2 is not a tune"},
      {"T:d=3,o=5,b=125:c", "line 1 ('T'): d=3 is not a duration"},
      {"T:d=4,o=x,b=125:c", "o=x is not an octave"},
      {"T:d=4,o=5,b=0:c", "b=0 is not a tempo"},
      {"T:d=4,o=5,b=125,q:c", "the setting 'q' is not key=value"},
      {"T:d=4,o=5,b=125:c,3d", "the note '3d' has no duration"},
      {"T:d=4,o=5,b=125:c,x", "the note 'x' has no letter"},
      {"T:d=4,o=5,b=125:p#", "the pause 'p#' has a sharp"},
      {"T:d=4,o=5,b=125:c6x", "the note 'c6x' is not"},
      {std::string(RtttlLimits::kMaxBytes + 1, 'a'), "larger than 1024 KiB"},
  };
  for (const Case& c : cases) {
    const RtttlReadResult r = readRtttl(c.text);
    EXPECT_FALSE(r.ok) << c.text.substr(0, 40);
    EXPECT_NE(r.message.find(c.words), std::string::npos) << c.text.substr(0, 40) << ": " << r.message;
    EXPECT_TRUE(r.tunes.empty());
  }
  // The limits of a tune, on both sides.
  std::string notes;
  // Each note brings its comma, so the accepted text ends in a comma, and the single c added
  // afterwards is the one note too many.
  for (std::size_t i = 0; i < RtttlLimits::kMaxNotes; ++i) notes += "c,";
  EXPECT_TRUE(readRtttl("T:d=4,o=5,b=125:" + notes).ok);
  EXPECT_FALSE(readRtttl("T:d=4,o=5,b=125:" + notes + "c").ok);
}

TEST(Rtttl, TextIsToldFromOtherFilesByItsFirstLine) {
  EXPECT_TRUE(looksLikeRtttl("Tune:d=4,o=5,b=125:c"));
  EXPECT_TRUE(looksLikeRtttl("Tune::c,d"));
  EXPECT_FALSE(looksLikeRtttl("{\r\nName:[Song]\r\n"));  // a song file
  EXPECT_FALSE(looksLikeRtttl("MThd\0\0\0\6"));
  // Two colons are not enough: the middle must be settings or, as in "Tune::c,d", empty.
  EXPECT_FALSE(looksLikeRtttl("a:b:c"));
}

TEST(Rtttl, ExportMergesTiesAndSplitsWhatHasNoValue) {
  SongState st;
  newSong(st, 2);
  st.song.name = "Tied";
  // A quarter tied to an eighth is a dotted quarter; a half tied to an eighth has no value.
  st.song.parts[2].notes = "  C  4 =  C  8    R  8    D  2 =  D  8    E 12    F 12    G 12  ";
  const RtttlWriteResult w = writeRtttl(st.song, 2);
  ASSERT_TRUE(w.ok) << w.message;
  // The triplets start at ticks 54, 58 and 62 and end at 66; on sixteenth lines that is 54, 57, 63
  // and 66, hence 16e, an eighth f and 16g. Eighths are written without a number because d=8.
  EXPECT_EQ(w.text, "Tied:d=8,o=5,b=125:4c.,p,2d,d,16e,f,16g\n");
  EXPECT_EQ(w.split, 1);
  EXPECT_EQ(w.moved, 3);  // the triplets, each to the nearest sixteenth lines
  // Melody 1 has no notes to write, and 9 is past the last index, 8.
  EXPECT_FALSE(writeRtttl(st.song, 0).ok);
  EXPECT_FALSE(writeRtttl(st.song, 9).ok);
}

}  // namespace
}  // namespace nt::test
