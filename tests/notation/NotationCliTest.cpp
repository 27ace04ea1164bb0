// ninetone-cli's import and export of scores and ringtone text, run as a user runs it.
#include <gtest/gtest.h>

#include "../tools/cli/CliFixture.h"
#include "MxlFixtures.h"
#include "ScoreFixtures.h"
#include "base/UserFile.h"
#include "notation/Rtttl.h"
#include "song/SongFile.h"

namespace nt::test {
namespace {

// Runs import and export as commands on files in a temporary directory and checks the exit code,
// the messages and the files left behind. Tests write an input with write(), start the tool with
// run() and read a resulting song back through melody() or rowOf(). The codes expected are 0 for
// success, 1 for an input that is refused or has nothing to export, 2 for a wrong or missing
// choice, 4 for a song too large for the phone and 5 for one with nothing in its range. With 4 and
// 5 the song is written all the same.
class NotationCli : public CliFixture {
 protected:
  NotationCli() : CliFixture("nt_notation_cli_") {}

  // Part 1 has two half notes and part 2 one whole note, so a result shows by its text and its
  // note count which part it came from. The title comes back in the export test as the name of the
  // song.
  std::string twoParts() const {
    return scoreXml({measures({note("C5", 4) + note("E5", 4)}), measures({note("G4", 8)})},
                    "<work><work-title>Duet</work-title></work>");
  }
  // Takes m from 1, as the tool's messages do. A song that cannot be read fails the test here, but
  // the function still returns, so a second failure may follow from the first.
  std::string melody(const std::string& songPath, int m) {
    SongState st;
    newSong(st, 2);
    EXPECT_TRUE(readSongFile(st, songPath).ok());
    return st.song.parts[static_cast<size_t>(m - 1)].notes;
  }
};

TEST_F(NotationCli, ImportsTheChosenPartsOfAScoreByItsContent) {
  // A compressed score under a plain name is still a compressed score.
  const std::string in = write("duet.xml", mxlOf(twoParts()));
  // The three places stand for the three rows of three melodies: part 2 goes to melodies 1-3, the
  // dash leaves 4-6 empty and part 1 goes to 7-9. That is why melodies 1 and 7 are checked below.
  const RunResult r = run({"import", in, path("out.sng"), "--parts", "2,-,1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("melodies 1-3: part 2 Part 2: 1 note taken"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("song: 3 counted notes of 340"), std::string::npos) << r.out;
  EXPECT_EQ(melody(path("out.sng"), 1), "  G  1  ");
  EXPECT_EQ(melody(path("out.sng"), 7), "> C  2  > E  2  ");
}

TEST_F(NotationCli, WrongPartsListThePartsOfTheScore) {
  const std::string in = write("duet.musicxml", twoParts());
  // In turn: no choice at all, one part used twice, a part the score does not have, a choice of
  // nothing, and an option meant for ringtone text.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, {"--parts", "1,1,-"}, {"--parts", "3,-,-"}, {"--parts", "-,-,-"}, {"--tune", "1"}}) {
    std::vector<std::string> args{"import", in, path("out.sng")};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // The score's G4 is called G5 here. The tool names octaves one higher than MusicXML does, and
    // ringtone text counts the same way.
    EXPECT_NE(r.err.find("part 2: Part 2, 1 note G5-G5, 100% in the phone's range"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path("out.sng")));
  }
}

TEST_F(NotationCli, ARefusedScoreSaysWhyAndWritesNothing) {
  // This score has no parts either, but the entities must be what the message complains about.
  const std::string in = write("bad.musicxml", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><score-partwise/>");
  const RunResult r = run({"import", in, path("out.sng"), "--parts", "1,-,-"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("declares entities of its own"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(path("out.sng")));
}

TEST_F(NotationCli, ATooLargeScoreIsWrittenAndSaysSo) {
  // Four quarters in each of 90 bars make 360 notes, 20 more than the phone holds.
  std::vector<std::string> bars(90, note("C5", 2) + note("D5", 2) + note("E5", 2) + note("F5", 2));
  const RunResult r = run({"import", write("long.musicxml", scoreXml({measures(bars)})), path("out.sng"), "--parts", "1,-,-"});
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_NE(r.err.find("360 counted notes, the phone holds 340"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(path("out.sng")));
}

TEST_F(NotationCli, RingtoneTextAsksWhichTuneOfSeveral) {
  const std::string in = write("tunes.txt", "First:d=4,o=5,b=125:c,d\nSecond:d=8,o=6,b=250:e,f\n");
  const RunResult ask = run({"import", in, path("out.sng")});
  EXPECT_EQ(ask.exitCode, 2);
  EXPECT_NE(ask.err.find("holds 2 tunes"), std::string::npos) << ask.err;
  EXPECT_NE(ask.err.find("tune 2: Second"), std::string::npos) << ask.err;
  EXPECT_EQ(run({"import", in, path("out.sng"), "--tune", "3"}).exitCode, 2);

  const RunResult second = run({"import", in, path("out.sng"), "--tune", "2"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The length and the octave come from the defaults of the second tune, d=8 and o=6; the first
  // would have given quarters an octave lower.
  EXPECT_EQ(melody(path("out.sng"), 1), "> E  8  > F  8  ");
  // One tune needs no choice.
  EXPECT_EQ(run({"import", write("one.rtttl", "Solo:d=4,o=5,b=125:c"), path("solo.sng")}).exitCode, 0);
}

// Notes of a melody as sorted text, whatever line of its row the reduction gave them.
std::vector<std::string> rowOf(const std::string& songPath, int row) {
  SongState st;
  newSong(st, 2);
  EXPECT_TRUE(readSongFile(st, songPath).ok());
  std::vector<std::string> lines;
  // Rows count from 0 here, so row 0 is the parts at 0 to 2, which the tool calls melodies 1-3.
  for (int m = 3 * row; m < 3 * row + 3; ++m) lines.push_back(st.song.parts[static_cast<size_t>(m)].notes);
  // The expected lists have to be in the same sorted order, or equal notes would still compare as
  // different.
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(NotationCli, TheMidiImportsOptionsWorkForScores) {
  // Two silent bars, then a chord of four.
  const std::string chord = note("C5", 8) + note("E5", 8, "<chord/>") + note("G5", 8, "<chord/>") + note("B5", 8, "<chord/>");
  const std::string in = write("late.musicxml", scoreXml({measures({note("R", 8), note("R", 8), chord})}));
  const std::string lead = "  R  1    R  1  ";
  // Four notes meet three melodies, so one is dropped in each case. With the tune on top that is
  // E, and B, G and C stay; with the lowest kept it is B. Fitting octaves changes nothing, as all
  // the notes are in range already.
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> melodies;  // sorted
  } cases[] = {
      {{}, {lead + "> B  1  ", lead + "> C  1  ", lead + "> G  1  "}},  // the tune on top
      {{"--chords", "top"}, {lead + "> B  1  ", lead + "> C  1  ", lead + "> G  1  "}},
      {{"--from-first-note"}, {"> B  1  ", "> C  1  ", "> G  1  "}},
      {{"--chords", "lowest"}, {lead + "> C  1  ", lead + "> E  1  ", lead + "> G  1  "}},
      {{"--chords", "lowest", "--from-first-note", "--fit-octaves"}, {"> C  1  ", "> E  1  ", "> G  1  "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"import", in, path("out.sng"), "--parts", "1,-,-"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(rowOf(path("out.sng"), 0), c.melodies) << testing::PrintToString(c.options);
    EXPECT_NE(r.out.find("1 dropped from chords"), std::string::npos) << r.out;
  }
  EXPECT_EQ(run({"import", in, path("out.sng"), "--parts", "1,-,-", "--chords", "middle"}).exitCode, 2);
}

TEST_F(NotationCli, RingtoneTextTakesTheFirstNoteOptionAndRefusesChords) {
  const std::string in = write("late.rtttl", "Late:d=1,o=5,b=125:p,p,c");
  ASSERT_EQ(run({"import", in, path("out.sng")}).exitCode, 0);
  EXPECT_EQ(melody(path("out.sng"), 1), "  R  1    R  1    C  1  ");
  ASSERT_EQ(run({"import", in, path("first.sng"), "--from-first-note"}).exitCode, 0);
  EXPECT_EQ(melody(path("first.sng"), 1), "  C  1  ");

  const RunResult chords = run({"import", in, path("chords.sng"), "--chords", "lowest"});
  EXPECT_EQ(chords.exitCode, 2);
  EXPECT_NE(chords.err.find("--chords has no meaning for ringtone text"), std::string::npos) << chords.err;
  EXPECT_FALSE(std::filesystem::exists(path("chords.sng")));
}

TEST_F(NotationCli, NothingInThePhonesRangeIsWrittenWithExitFive) {
  const std::string low = write("low.musicxml", scoreXml({measures({note("C3", 4) + note("E3", 4)})}));
  // One note within the range is enough for exit 0, even though C3 is outside it.
  const std::string edge = write("edge.musicxml", scoreXml({measures({note("C3", 4) + note("A3", 4)})}));
  // Octave 4 of ringtone text is octave 3 of a score, so these are the same C3 and E3 as in the
  // low score.
  const std::string tune = write("low.rtttl", "Low:d=4,o=4,b=125:c,e");
  struct Case {
    std::vector<std::string> args;
    int exit;
  } cases[] = {
      {{low, "--parts", "1,-,-"}, 5},
      {{low, "--parts", "1,-,-", "--fit-octaves"}, 0},
      {{edge, "--parts", "1,-,-"}, 0},  // A3 is the phone's lowest note
      {{tune}, 5},
      {{tune, "--fit-octaves"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Each case lists its input file first; the output path goes in behind it, at index 2, before
    // the options.
    args.insert(args.begin() + 2, path("out.sng"));
    // Without this the file of the previous case would satisfy the check that the song was
    // written.
    std::filesystem::remove(path("out.sng"));
    const RunResult r = run(args);
    EXPECT_EQ(r.exitCode, c.exit) << testing::PrintToString(c.args) << r.err;
    EXPECT_TRUE(std::filesystem::exists(path("out.sng")));  // written either way
    if (c.exit == 5) {
      EXPECT_NE(r.err.find("lies outside the phone's range"), std::string::npos) << r.err;
    }
  }
}

// A score is read up to a MIDI file's cap; one byte more is refused, saying why.
TEST_F(NotationCli, AScoreIsReadUpToTheMidiCap) {
  // The first size is one byte too many for a song file, which shows that the smaller cap is not
  // applied to scores.
  for (const std::size_t size : {kMaxSongFileBytes + 1, kMaxMidiFileBytes, kMaxMidiFileBytes + 1}) {
    std::string xml = twoParts();
    // Spaces after the root element are allowed in XML, so the score stays valid at any size.
    xml.resize(size, ' ');
    const std::string in = write("large.musicxml", xml);
    std::filesystem::remove(path("out.sng"));
    const RunResult r = run({"import", in, path("out.sng"), "--parts", "2,-,-"});
    if (size <= kMaxMidiFileBytes) {
      EXPECT_EQ(r.exitCode, 0) << size << ": " << r.err;
      EXPECT_EQ(melody(path("out.sng"), 1), "  G  1  ");
    } else {
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_NE(r.err.find("cannot read '" + in + "': it is larger than"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(path("out.sng")));
    }
  }
}

TEST_F(NotationCli, ExportsByTheEndingOfTheName) {
  // Part 1 lands in melody 1 and part 2 in melody 4; the other seven stay empty.
  ASSERT_EQ(run({"import", write("duet.musicxml", twoParts()), path("duet.sng"), "--parts", "1,2,-"}).exitCode, 0);
  const RunResult xml = run({"export", path("duet.sng"), path("back.musicxml")});
  ASSERT_EQ(xml.exitCode, 0) << xml.err;
  const ScoreReadResult read = readScore(slurp(path("back.musicxml")));
  ASSERT_TRUE(read.ok()) << read.message;
  EXPECT_EQ(read.score.title, "Duet");
  // Two parts come back, not nine: melodies without notes are left out of the score.
  EXPECT_EQ(read.score.parts.size(), 2u);

  // For export --part counts the song's nine melodies, not the parts of the score it came from, so
  // 4 is the G.
  const RunResult tone = run({"export", path("duet.sng"), path("part4.rtttl"), "--part", "4"});
  ASSERT_EQ(tone.exitCode, 0) << tone.err;
  EXPECT_EQ(slurp(path("part4.rtttl")), "Duet:d=1,o=5,b=125:g\n");
  EXPECT_EQ(run({"export", path("duet.sng"), path("first.txt")}).exitCode, 0);  // the first melody with notes
  EXPECT_EQ(slurp(path("first.txt")), "Duet:d=2,o=6,b=125:c,e\n");

  const RunResult empty = run({"export", path("duet.sng"), path("none.rtttl"), "--part", "2"});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.err.find("melody 2 has no notes"), std::string::npos) << empty.err;
  // Ten is beyond the nine melodies, and a MusicXML export takes the whole song, so both are wrong
  // usage and not a failed export.
  EXPECT_EQ(run({"export", path("duet.sng"), path("x.rtttl"), "--part", "10"}).exitCode, 2);
  EXPECT_EQ(run({"export", path("duet.sng"), path("x.musicxml"), "--part", "1"}).exitCode, 2);
}

}  // namespace
}  // namespace nt::test
