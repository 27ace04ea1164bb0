#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "editor/EnvelopeFile.h"
#include "tests/TempFolder.h"

namespace nt {
namespace {

TEST(EnvelopeValueRule, CutsRoundsAndResets) {
  struct Row {
    int box;
    const char* text;
    int value;
    const char* shown;
    bool selectAll;
  };
  const Row rows[] = {
      {1, "200", 127, "127", false},  // D is cut to its maximum
      {1, "64", 64, "64", false},
      {3, "", 1, "1", true},          // an emptied box becomes a selected 1
      {3, "0", 1, "1", true},
      {3, "-5", 1, "1", true},
      {3, "x7", 1, "1", true},        // no number at the start
      {3, "12ab", 12, "12", false},   // the number at the start counts
      {1, "2.5", 2, "2", false},      // halves to even
      {1, "3.5", 4, "4", false},
      {0, "9", 3, "3", true},         // a one-digit box is always selected
      {2, "2", 2, "2", true},
      {1, "99999999999999999999", 127, "127", false},
      {1, "-22222222222222222222", 1, "1", true},  // too long for an int either way
  };
  for (const Row& r : rows) {
    const EnvelopeValue v = envelopeValue(r.box, r.text);
    EXPECT_EQ(v.value, r.value) << r.box << " '" << r.text << "'";
    EXPECT_EQ(v.text, r.shown) << r.box << " '" << r.text << "'";
    EXPECT_EQ(v.selectAll, r.selectAll) << r.box << " '" << r.text << "'";
  }
  EXPECT_EQ(envelopeTimeText(127), "(2540msec)");
}

TEST(EnvelopeFileFields, CommasLineEndsAndQuotes) {
  using F = std::array<std::string, 4>;
  EXPECT_EQ(envelopeFields("2,100,3,40"), (F{"2", "100", "3", "40"}));
  EXPECT_EQ(envelopeFields("\"1\",\"127\",\"1\",\"1\"\r\n"), (F{"1", "127", "1", "1"}));
  EXPECT_EQ(envelopeFields("3\r\n50\r\n\r\n2\n9\n"), (F{"3", "50", "2", "9"}));
  EXPECT_EQ(envelopeFields("2,100"), (F{"2", "100", "", ""}));   // missing fields stay empty
  EXPECT_EQ(envelopeFields(" 2 ,\"1,2\",3,4,5"), (F{"2", "1,2", "3", "4"}));
  EXPECT_EQ(envelopeFields("\"2"), (F{"2", "", "", ""}));        // an unclosed quote ends the file
}

using F4 = std::array<std::string, 4>;

TEST(EnvelopeFile, WritesQuotedLineAndReadsItBack) {
  const F4 defaults{"1", "127", "1", "1"};
  const std::string line = envelopeFileText(defaults);
  EXPECT_EQ(line, "\"1\",\"127\",\"1\",\"1\"\r\n");
  EXPECT_EQ(line.size(), 19u);  // 17 characters and CR LF

  const auto dir = test::newTempFolder("nt_envelope_");
  const std::string path = (dir / "Bell.env").string();
  ASSERT_TRUE(writeEnvelopeFile(path, {"2", "100", "3", "31"}).ok());
  const auto back = readEnvelopeFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (F4{"2", "100", "3", "31"}));
  EXPECT_FALSE(readEnvelopeFile((dir / "missing.env").string()));

  // A failed write keeps the old file.
  injectWriteFailureAfter(3);
  EXPECT_FALSE(writeEnvelopeFile(path, defaults).ok());
  injectWriteFailureAfter(-1);
  EXPECT_EQ(*readEnvelopeFile(path), (F4{"2", "100", "3", "31"}));
  std::filesystem::remove_all(dir);
}

TEST(EnvelopeFile, NameFromTitleAndGraph) {
  EXPECT_EQ(envelopeNameFromTitle("Bell.env"), "Bell");
  EXPECT_EQ(envelopeNameFromTitle("a.b.env"), "a");
  EXPECT_FALSE(envelopeNameFromTitle("Bell"));

  const auto g = envelopeGraph(3, 127, 3, 1);
  EXPECT_DOUBLE_EQ(g[1].x, 3);
  EXPECT_DOUBLE_EQ(g[2].y, 32);
  EXPECT_NEAR(g[4].x, 3 + 42.333 + 10 + 3, 0.001);
  EXPECT_DOUBLE_EQ(g[4].y, 33);
}

}  // namespace
}  // namespace nt
