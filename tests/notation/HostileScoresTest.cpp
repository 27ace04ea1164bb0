// Scores made to hurt the reader: each is refused with a message that names what is
// wrong, quickly, without reading anything but the bytes it was given.
#include <gtest/gtest.h>

#include "MxlFixtures.h"
#include "ScoreFixtures.h"

namespace nt::test {
namespace {

// Builds broken, oversized or misleading scores in memory, hands them to readScore and checks the
// status and the message that come back. Most cases start from kTune, a score of one note that
// reads well, or from the same fixture helpers, so a refusal comes from what the test changed.
// Refusals go through expectRefused; beside them stand inputs that look alike and must still be
// read, which keeps the limits from growing too strict.
const std::string kTune = scoreXml({measures({note("C5", 8)})});

// Compares the status exactly but looks for words anywhere in the message, so the rest of the
// wording may change. The score must also come back without parts, so a caller cannot pick up a
// half-read one. The checks are EXPECTs: a loop over several inputs goes on after a failure, and
// what tells which input it was.
void expectRefused(const ScoreReadResult& r, ScoreReadStatus status, const std::string& words, const char* what) {
  EXPECT_EQ(r.status, status) << what << ": " << r.message;
  EXPECT_NE(r.message.find(words), std::string::npos) << what << ": " << r.message;
  EXPECT_TRUE(r.score.parts.empty()) << what;
}

TEST(HostileScores, EntityDeclarationsAreRefusedNotExpanded) {
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE score-partwise [\n<!ENTITY lol \"lol\">\n";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
    // The base entity has no number, so lol1 refers to lol and each later one to the one before
    // it. Ten references a level make lol9 10^9 copies of three letters, about 3 GB if it were
    // expanded.
    for (int k = 0; k < 10; ++k) laughs += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n<score-partwise><work><work-title>&lol9;</work-title></work></score-partwise>";
  expectRefused(readScore(laughs), ScoreReadStatus::Refused, "entities", "billion laughs");

  // The prolog of kTune is cut off at its root element, because a document may have just one XML
  // declaration. The text added here declares the entity and does not refer to it, so the
  // declaration alone must lead to the refusal.
  const std::string external =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE score-partwise [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n" +
      kTune.substr(kTune.find("<score-partwise"));
  expectRefused(readScore(external), ScoreReadStatus::Refused, "entities", "external entity");
}

TEST(HostileScores, AnUndeclaredEntityStaysText) {
  // Without declarations nothing is looked up: the reference is kept as written.
  std::string xml = kTune;
  // Relies on the fixture naming its first part Part 1, which is six characters long. With another
  // name find gives npos and replace throws.
  xml.replace(xml.find("Part 1"), 6, "&secret;");
  const ScoreReadResult r = readScore(xml);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.score.parts.at(0).name, "&secret;");
}

TEST(HostileScores, AnExternalDocumentTypeIsNeverFetched) {
  // The usual header of a score names the DTD by a URL; the reader reads on without it.
  const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 "
                          "Partwise//EN\" \"http://127.0.0.1:9/partwise.dtd\">\n" +
                          kTune.substr(kTune.find("<score-partwise"));
  const ScoreReadResult r = readScore(xml);
  ASSERT_TRUE(r.ok()) << r.message;
  // The one note of kTune shows that reading went on past the document type into the score itself.
  EXPECT_EQ(r.score.parts.at(0).notes.size(), 1u);
}

TEST(HostileScores, ACompressedScoreIsReadAndItsDamageNamed) {
  const std::string mxl = mxlOf(kTune);
  // The whole archive has to be readable first, or the refusals of its cut copies below would
  // prove nothing.
  ASSERT_TRUE(readScore(mxl).ok()) << readScore(mxl).message;

  // Cut anywhere, the archive loses its directory.
  for (size_t cut : {mxl.size() / 4, mxl.size() / 2, mxl.size() - 10})
    expectRefused(readScore(mxl.substr(0, cut)), ScoreReadStatus::Damaged, "damaged or cut short", "truncated");

  // Without a container its one score is taken; a container naming nothing in it is refused.
  EXPECT_TRUE(readScore(zipArchive({{"tune.xml", kTune}})).ok());
  // The archive does hold a score, tune.xml, yet the reader must not fall back on it once a
  // container names another file.
  expectRefused(readScore(zipArchive({{"META-INF/container.xml", containerXml("gone.xml")}, {"tune.xml", kTune}})),
                ScoreReadStatus::Damaged, "'gone.xml'", "missing root file");
  // An intact archive without a score counts as Damaged, not as NotAScore, which is for XML of
  // another kind.
  expectRefused(readScore(zipArchive({{"readme.txt", "hello"}})), ScoreReadStatus::Damaged, "no MusicXML",
                "no score in it");
}

TEST(HostileScores, AZipBombStopsAtItsCap) {
  // 65 MiB of spaces pack into well under a megabyte; the reader stops at 64 MiB.
  std::string big = kTune;
  // White space between elements means nothing in a score, so size is the one thing wrong with
  // this file.
  big.insert(big.find("<part-list>"), std::string((std::size_t{65} << 20), ' '));
  const std::string bomb = mxlOf(big);
  // Makes sure that the packed size is small, so that it is the unpacked size that has to be
  // limited.
  ASSERT_LT(bomb.size(), std::size_t{1} << 20);
  expectRefused(readScore(bomb), ScoreReadStatus::Damaged, "unpacks to more than 64 MiB", "zip bomb");
}

TEST(HostileScores, SizesDepthsAndCountsHaveLimits) {
  std::string deep = "<score-partwise>";
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  // Nothing is closed here, so the text is not XML at all and the status is Malformed. The next
  // case closes its hundred levels properly, which leaves the depth as the reason to refuse it.
  expectRefused(readScore(deep), ScoreReadStatus::Malformed, "not well-formed", "unclosed nesting");
  std::string nested = "<score-partwise>";
  for (int i = 0; i < 100; ++i) nested += "<a>";
  for (int i = 0; i < 100; ++i) nested += "</a>";
  expectRefused(readScore(nested + "</score-partwise>"), ScoreReadStatus::Refused, "nested deeper", "deep nesting");

  std::string wide = "<score-partwise>";
  // Counting up to and including the limit writes one element too many, even before the root is
  // counted.
  for (std::size_t i = 0; i <= ScoreLimits::kMaxElements; ++i) wide += "<a/>";
  expectRefused(readScore(wide + "</score-partwise>"), ScoreReadStatus::Refused, "more elements", "element count");

  std::string parts;
  // Again one more than allowed: with the limit of 256 that the message names, the ids run from P0
  // to P256.
  for (int i = 0; i <= ScoreLimits::kMaxParts; ++i)
    parts += "<score-part id=\"P" + std::to_string(i) + "\"><part-name>x</part-name></score-part>";
  expectRefused(readScore("<score-partwise><part-list>" + parts + "</part-list></score-partwise>"),
                ScoreReadStatus::Refused, "more than 256 parts", "part count");

  // One backward repeat played sixteen times over 4000 measures plays 64000.
  std::vector<std::string> bars(4000, note("C5", 8));
  bars.back() += "<barline location=\"right\"><repeat direction=\"backward\" times=\"16\"/></barline>";
  expectRefused(readScore(scoreXml({measures(bars)})), ScoreReadStatus::Refused, "repeats play more than",
                "unfolded repeats");
  // Assigned anew, not appended, since the last bar already ends in the repeat of sixteen. Twelve
  // times 4000 is 48000, so the limit on played measures lies between that and 64000.
  bars.back() = note("C5", 8) + "<barline location=\"right\"><repeat direction=\"backward\" times=\"12\"/></barline>";
  EXPECT_TRUE(readScore(scoreXml({measures(bars)})).ok()) << "48000 measures played are read";
}

TEST(HostileScores, WrongContentIsNamed) {
  struct Case {
    std::string xml;
    // Malformed covers broken XML as well as a value that makes no sense inside a score; NotAScore
    // is for well-formed XML with another root or without parts.
    ScoreReadStatus status;
    std::string words;
  } cases[] = {
      {"MThd not xml at all", ScoreReadStatus::Malformed, "not well-formed"},
      {"<html><body/></html>", ScoreReadStatus::NotAScore, "root is <html>"},
      {"<score-partwise/>", ScoreReadStatus::NotAScore, "no parts"},
      {scoreXml({measures({note("C5", 8)}, "<attributes><divisions>0</divisions></attributes>")}),
       ScoreReadStatus::Malformed, "<divisions> must be"},
      {scoreXml({measures({"<note><pitch><step>C</step><octave>5</octave></pitch><duration>-4</duration></note>"})}),
       ScoreReadStatus::Malformed, "part 1 (Part 1), measure 1: a <duration> that is not a positive number: '-4'"},
      {scoreXml({measures({"<note><pitch><step>H</step><octave>5</octave></pitch><duration>4</duration></note>"})}),
       ScoreReadStatus::Malformed, "without a step A-G"},
      {scoreXml({measures({"<note><duration>4</duration></note>"})}), ScoreReadStatus::Malformed,
       "neither <pitch>, <unpitched> nor <rest>"},
      {scoreXml({measures({note("C5", 100000000)})}), ScoreReadStatus::Malformed, "longer than 64 whole notes"},
      {scoreXml({measures({note("C5", 8)}, "<attributes><divisions>3</divisions><time><beats>x</beats><beat-type>4</beat-type></time></attributes>")}),
       ScoreReadStatus::Malformed, "time signature"},
  };
  // The temporary string behind c_str() lives until the end of the full expression, so the pointer
  // holds for the whole call.
  for (const Case& c : cases) expectRefused(readScore(c.xml), c.status, c.words, c.xml.substr(0, 60).c_str());
}

TEST(HostileScores, TimesTooFineToCountAreRefused) {
  // Divisions that change every measure to a new prime make the common measure of all
  // times grow past what is counted exactly.
  std::vector<std::string> bars;
  // The product of the first six primes is about 1.1e18, and the seventh takes it to about 1.2e21,
  // more than 64 bits hold. As they share no factor, no smaller common measure exists.
  const int primes[] = {1009, 1013, 1019, 1021, 1031, 1033, 1039};
  std::string all;
  // Each measure needs divisions of its own and holds a note of one division, so the first lasts
  // 1/1009 of a quarter, the second 1/1013 and so on.
  for (size_t i = 0; i < 7; ++i)
    all += "<measure number=\"" + std::to_string(i + 1) + "\"><attributes><divisions>" + std::to_string(primes[i]) +
           "</divisions></attributes>" + note("C5", 1) + "</measure>";
  const ScoreReadResult r = readScore(scoreXml({all}));
  EXPECT_EQ(r.status, ScoreReadStatus::Refused) << r.message;
  EXPECT_NE(r.message.find("too long or too fine"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace nt::test
