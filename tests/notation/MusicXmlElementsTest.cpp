// Each MusicXML element the import reads, shown by a small score and the melodies it
// gives (laid out as the song file writes them).
#include <gtest/gtest.h>

#include "ScoreFixtures.h"

namespace nt::test {
namespace {

// Runs a table of small scores through the import and compares the first three melodies with the
// text expected of them. Each case in elementCases pairs a score, put together from the fixture
// helpers and the fragments here, with its melodies; the one test at the end imports them in turn.
// A new element is covered by adding a case, without touching the test. Bars count two divisions
// to a quarter unless a case brings attributes of its own.
const std::string k44 = "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";
const std::string k34 = "<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>4</beat-type></time></attributes>";

struct ElementCase {
  // Printed with each failure, as the cases share one test and could not be told apart otherwise.
  const char* what;
  std::string xml;
  // A note takes eight columns: the octave mark, a space, the letter, the sharp, two for the
  // length, the dot and the tie. C5 gets the mark > and C4 a blank. The last column holds = for a
  // tie inside the bar and | for one across the bar line, so a C5 of three divisions, a dotted
  // quarter, is "> C  4. ". An empty string expects a melody without notes.
  std::array<std::string, 3> melodies;  // 1 to 3, laid out
};

// Writes the tie twice, as MusicXML does: tie for the sound and tied for the printed sign. The
// case about missing sound ties spells out its notations by hand, because this helper would add
// both.
std::string tie(const char* type) {
  return std::string("<tie type=\"") + type + "\"/><notations><tied type=\"" + type + "\"/></notations>";
}
// Marks a note as one of three in the time of two. The duration beside it is already the shortened
// one: at 6 divisions a quarter, a triplet eighth lasts 2, a third of a quarter or a twelfth of a
// whole note, and is laid out as 12. A quarter of a triplet lasts 4 and needs two such notes tied.
const std::string kTriplet = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";

// Without attributes of its own a case counts eighths: note("C5", 8) fills a 4/4 bar and gives a
// whole note, 4 a half and 2 a quarter. The cases that test divisions or triplets pass attributes
// with 480 or 6 to a quarter, and their durations have to be read against those.
std::vector<ElementCase> elementCases() {
  // Some results take counting. The pick-up G4 lasts one quarter, so a dotted half rest goes
  // before it to fill the bar and C5 still falls on a bar line. In the volta case the repeat goes
  // back to D, and the second time the first ending is skipped: C, D, E, D, F, G. The backup of 40
  // can go back just 8, to the start of the measure, so E sounds together with C; as the higher
  // note it takes melody 1, although it is written later.
  return {
      {"divisions: any number a quarter",
       scoreXml({measures({note("C5", 480) + note("D5", 960) + note("E5", 480)},
                          "<attributes><divisions>480</divisions></attributes>")}),
       {"> C  4  > D  2  > E  4  ", "", ""}},
      {"dots: the length decides, a dot of its own adds nothing",
       scoreXml({measures({note("C5", 3, "<dot/>") + note("D5", 1) + note("E5", 4)})}),
       {"> C  4. > D  8  > E  2  ", "", ""}},
      {"a tie inside a bar is the user's tie",
       scoreXml({measures({note("C5", 2, tie("start")) + note("C5", 1, tie("stop")) + note("R", 1) + note("D5", 4)})}),
       {"> C  4 => C  8    R  8  > D  2  ", "", ""}},
      {"a tie across the bar line joins one note the layout splits",
       scoreXml({measures({note("C5", 6) + note("D5", 2, tie("start")), note("D5", 4, tie("stop")) + note("E5", 4)})}),
       {"> C  2. > D  4 |> D  2  > E  2  ", "", ""}},
      {"notation ties count when sound ties are missing",
       scoreXml({measures({note("C5", 8, "<notations><tied type=\"start\"/></notations>"),
                           note("C5", 8, "<notations><tied type=\"stop\"/></notations>")})}),
       {"> C  1 |> C  1  ", "", ""}},
      {"triplet eighths are the song's twelfths",
       scoreXml({measures({note("C5", 2, kTriplet) + note("D5", 2, kTriplet) + note("E5", 2, kTriplet) + note("F5", 6) +
                           note("G5", 6) + note("A5", 6)},
                          "<attributes><divisions>6</divisions></attributes>")}),
       {"> C 12  > D 12  > E 12  > F  4  > G  4  > A  4  ", "", ""}},
      {"a quarter triplet is two tied twelfths",
       scoreXml({measures({note("C5", 4, kTriplet) + note("D5", 2, kTriplet) + note("E5", 18)},
                          "<attributes><divisions>6</divisions></attributes>")}),
       {"> C 12 => C 12  > D 12  > E  2. ", "", ""}},
      {"rests, a whole-bar rest included",
       scoreXml({measures({note("R", 2) + note("C5", 2) + note("R", 4), "<note><rest measure=\"yes\"/><duration>8</duration></note>",
                           note("D5", 8)})}),
       {"  R  4  > C  4    R  2    R  1  > D  1  ", "", ""}},
      {"a pick-up bar keeps the bar lines where the score has them",
       scoreXml({measures({note("G4", 2), note("C5", 8)})}),
       {"  R  2.   G  4  > C  1  ", "", ""}},
      {"a pick-up marked implicit is one, even alone",
       scoreXml({"<measure number=\"0\" implicit=\"yes\">" + k44 + note("G4", 2) + "</measure>"}),
       {"  R  2.   G  4  ", "", ""}},
      {"a score of one short measure is short, not a pick-up",
       scoreXml({measures({note("G4", 2) + note("A4", 1)})}),
       {"  G  4    A  8  ", "", ""}},
      {"a short last measure stays at the end",
       scoreXml({measures({note("C5", 8), note("G4", 2)})}),
       {"> C  1    G  4  ", "", ""}},
      {"a chord fills the row's three melodies",
       scoreXml({measures({note("C5", 8) + note("E5", 8, "<chord/>") + note("G5", 8, "<chord/>")})}),
       {"> G  1  ", "> E  1  ", "> C  1  "}},
      {"voices after <backup> take lines of their own",
       scoreXml({measures({note("E5", 4, "<voice>1</voice>") + note("F5", 4, "<voice>1</voice>") + "<backup><duration>8</duration></backup>" +
                           note("C5", 2, "<voice>2</voice>") + note("D5", 2, "<voice>2</voice>") + note("C5", 4, "<voice>2</voice>")})}),
       {"> E  2  > F  2  ", "> C  4  > D  4  > C  2  ", ""}},
      {"<forward> leaves a voice silent",
       scoreXml({measures({note("E5", 8, "<voice>1</voice>") + "<backup><duration>8</duration></backup>" +
                           "<forward><duration>4</duration><voice>2</voice></forward>" + note("C5", 4, "<voice>2</voice>")})}),
       {"> E  1  ", "  R  2  > C  2  ", ""}},
      {"two staves of one part are one part",
       scoreXml({measures({note("E5", 8, "<voice>1</voice><staff>1</staff>") + "<backup><duration>8</duration></backup>" +
                           note("C4", 8, "<voice>5</voice><staff>2</staff>")},
                          "<attributes><divisions>2</divisions><staves>2</staves></attributes>")}),
       {"> E  1  ", "  C  1  ", ""}},
      {"grace notes are left out and take no time",
       scoreXml({measures({"<note><grace/><pitch><step>B</step><octave>4</octave></pitch><type>eighth</type></note>" +
                           note("C5", 8)})}),
       {"> C  1  ", "", ""}},
      {"repeats and voltas are played as written out",
       scoreXml({measures({note("C5", 8), "<barline location=\"left\"><repeat direction=\"forward\"/></barline>" + note("D5", 8),
                           "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" + note("E5", 8) +
                               "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/><repeat direction=\"backward\"/></barline>",
                           "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>" + note("F5", 8) +
                               "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>",
                           note("G5", 8)})}),
       {"> C  1  > D  1  > E  1  > D  1  > F  1  > G  1  ", "", ""}},
      {"a repeat played three times",
       scoreXml({measures({note("C5", 8) + "<barline location=\"right\"><repeat direction=\"backward\" times=\"3\"/></barline>",
                           note("D5", 8)})}),
       {"> C  1  > C  1  > C  1  > D  1  ", "", ""}},
      {"a transposing instrument sounds as transposed",
       scoreXml({measures({note("D5", 8)},
                          "<attributes><divisions>2</divisions><transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose></attributes>")}),
       {"> C  1  ", "", ""}},
      {"flats and sharps are the song's sharps",
       scoreXml({measures({note("Bb4", 4) + note("F#5", 4)})}),
       {"  A# 2  > F# 2  ", "", ""}},
      {"backup past the measure's start stops at it",
       scoreXml({measures({note("C5", 8) + "<backup><duration>40</duration></backup>" + note("E5", 8)})}),
       {"> E  1  ", "> C  1  ", ""}},
  };
}

TEST(MusicXmlElements, EachElementGivesTheMelodiesItWrites) {
  for (const ElementCase& c : elementCases()) {
    const Imported im = importXml(c.xml);
    // Stops at the first score that cannot be read, since its melodies would only add misleading
    // failures. The comparisons below are EXPECTs, so one wrong melody does not hide the next.
    ASSERT_TRUE(im.read.ok()) << c.what << ": " << im.read.message;
    // The import numbers its melodies from 1 and the array counts from 0, hence m - 1.
    for (int m = 1; m <= 3; ++m) EXPECT_EQ(im.melody(m), c.melodies[static_cast<size_t>(m - 1)]) << c.what << ", melody " << m;
  }
}

}  // namespace
}  // namespace nt::test
