/*
 * Checks how section and key text is parsed, read and changed in memory, and then the same
 * operations through files on disk. The in-memory tests parse a literal text and compare what
 * reading and setting give back, including the whole resulting text, so that a line damaged by a
 * change shows up as well as a wrong lookup. The file tests share a fixture with a fresh temporary
 * folder per test; there a write result of 0 means failure, and the bytes on disk are compared
 * after writes that succeed and writes that fail.
 */
#include "base/PrivateProfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/AtomicFile.h"
#include "tests/TempFolder.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

// The lines hold traps for a parser: a comment with an equals sign, a key outside any section, a
// doubled key, a section repeated in other case, text after a closing bracket and an equals sign
// inside a value.
const char* const kSample =
    "; comment=not a key\r\n"
    "orphan=before any section\r\n"
    "[Main]\r\n"
    "Form = Ninetone  \r\n"
    "Lines=one\\ntwo\\tthree\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Empty=\r\n"
    "Form=second copy\r\n"
    "\r\n"
    "[MAIN]\r\n"
    "Other=later duplicate section\r\n"
    "[Second] trailing\r\n"
    "Key=a=b\r\n";

TEST(PrivateProfileTest, ReadsValues) {
  PrivateProfile p = PrivateProfile::parse(kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"Main", "Form", "Ninetone"},  // trimmed, the first of two
      {"main", "FORM", "Ninetone"},
      {"Main", "Lines", "one\r\ntwo\tthree"},
      {"Main", "Quoted", "  padded  "},
      {"Main", "Empty", ""},
      {"Main", "Missing", ""},
      {"Main", "Other", ""},  // only the first section of a name counts
      {"Second", "Key", "a=b"},
      {"Nowhere", "Form", ""},
      {"", "orphan", ""},
      {"Main", "; comment", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(p.read(c.section, c.key), c.value) << c.section << "/" << c.key;
  // read gives an empty string both for an empty value and for a missing key; contains is what
  // tells the two apart.
  EXPECT_TRUE(p.contains("MAIN", "empty"));
  EXPECT_FALSE(p.contains("Main", "Missing"));
}

TEST(PrivateProfileTest, EscapesAreReplacedInOrder) {
  struct Case {
    const char* raw;
    const char* value;
  };
  // The literals double every backslash, so "a\\nb" is the four characters a, backslash, n, b. The
  // backslash and n become CR LF, not a bare LF.
  const Case cases[] = {
      {"a\\nb", "a\r\nb"},
      {"a\\tb", "a\tb"},
      {"\\\\n", "\\\r\n"},   // a doubled backslash is not an escape of its own
      {"\\\\tx", "\\\tx"},
      {"x\\", "x\\"},
      {"\\n\\n", "\r\n\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrivateProfile::parse(std::string("[s]\nk=") + c.raw).read("s", "k"), c.value)
        << c.raw;
}

TEST(PrivateProfileTest, ValueLimits) {
  // 1023 characters are kept, counted as characters, not bytes.
  std::string longValue = std::string(1022, 'x') + "\xE3\x81\x82" + "tail";
  // The value is 1022 letters and one three-byte character, so 1023 characters in 1025 bytes. A
  // limit of 1023 bytes would split that last character.
  std::string read = PrivateProfile::parse("[s]\nk=" + longValue + "\n").read("s", "k");
  EXPECT_EQ(read, std::string(1022, 'x') + "\xE3\x81\x82");
  // The escape is applied after the cut: a "\n" split by it stays a backslash.
  std::string atEdge = std::string(1022, 'y') + "\\n";
  EXPECT_EQ(PrivateProfile::parse("[s]\nk=" + atEdge).read("s", "k"), std::string(1022, 'y') + "\\");
  // The length is passed because a plain literal would end at the NUL: 4 bytes of section line, 2
  // of "k=", 6 of "before", the NUL, 5 of "after" and the line end make 19.
  std::string withNul("[s]\nk=before\0after\n", 19);
  EXPECT_EQ(PrivateProfile::parse(withNul).read("s", "k"), "before");
}

TEST(PrivateProfileTest, EncodingsAndLineEnds) {
  EXPECT_EQ(PrivateProfile::parse("\xEF\xBB\xBF[s]\nk=v").read("s", "k"), "v");
  EXPECT_EQ(PrivateProfile::parse("[s]\rk=v").read("s", "k"), "");  // a lone CR is no line end
  EXPECT_EQ(PrivateProfile::parse("[s]\nk=\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88").read("s", "k"),
            "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");
  // Not UTF-8: read as CP932 (the same word).
  EXPECT_EQ(PrivateProfile::parse("[s]\r\nk=\x83\x65\x83\x58\x83\x67\r\n").read("s", "k"),
            "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");
}

TEST(PrivateProfileTest, SetKeepsEverythingElse) {
  PrivateProfile p = PrivateProfile::parse(kSample);
  ASSERT_TRUE(p.set("main", "form", "Changed"));
  std::string expected = kSample;
  // 17 is the old line with its spaces but without its CR LF, which must survive the change.
  expected.replace(expected.find("Form = Ninetone  "), 17, "Form=Changed");
  EXPECT_EQ(p.text(), expected);

  ASSERT_TRUE(p.set("Second", "New", "added"));
  EXPECT_EQ(p.text(), expected + "New=added\r\n");
  // A new key goes after the last key of its section and before the blank line, so the gap to the
  // next section stays.
  ASSERT_TRUE(p.set("Main", "Fresh", "x"));
  EXPECT_NE(p.text().find("Form=second copy\r\nFresh=x\r\n\r\n[MAIN]"), std::string::npos);
  ASSERT_TRUE(p.set("Setting", "ComPort", "3"));
  EXPECT_TRUE(p.text().ends_with("New=added\r\n\r\n[Setting]\r\nComPort=3\r\n")) << p.text();
  EXPECT_EQ(p.read("Setting", "ComPort"), "3");
  EXPECT_EQ(p.read("Main", "Form"), "Changed");
  EXPECT_EQ(p.read("Second", "New"), "added");
}

TEST(PrivateProfileTest, SetCannotAddLines) {
  PrivateProfile p = PrivateProfile::parse("[Setting]\nComPort=1\n");
  ASSERT_TRUE(p.set("Setting", "ComPort", "2\r\n[Evil]\nKey=1"));
  // CR LF and a bare LF are both stored as a backslash and n, so both come back as CR LF.
  EXPECT_EQ(p.text(), "[Setting]\nComPort=2\\n[Evil]\\nKey=1\n");
  EXPECT_EQ(p.read("Setting", "ComPort"), "2\r\n[Evil]\r\nKey=1");
  EXPECT_FALSE(p.contains("Evil", "Key"));

  for (auto [section, key] : {std::pair{"", "k"}, {"s", ""}, {"a]b", "k"}, {"a\nb", "k"},
                              {"s", "k=v"}, {"s", "k\rx"}, {"s", "[k"}, {"s", ";k"}, {"  ", "k"}})
    EXPECT_FALSE(p.set(section, key, "v")) << "[" << section << "] " << key;
  EXPECT_EQ(p.text(), "[Setting]\nComPort=2\\n[Evil]\\nKey=1\n");
}

class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::newTempFolder("nt_profile_");
    file = (dir / "ComInf.ini").string();
  }
  void TearDown() override {
    // The failure setting lives outside the fixture and would otherwise outlast a test that stops
    // early.
    injectWriteFailureAfter(-1);
    fs::remove_all(dir);
  }
  std::string contents() const {
    std::string bytes;
    readWholeFile(file, bytes);
    return bytes;
  }
  fs::path dir;
  std::string file;
};

TEST_F(ProfileFileTest, WritesAndReadsOneKey) {
  EXPECT_EQ(readProfileText("Setting", "ComPort", file), "");
  EXPECT_NE(writeProfileText("Setting", "ComPort", "4", file), 0);
  EXPECT_EQ(contents(), "[Setting]\nComPort=4\n");
  EXPECT_EQ(readProfileText("setting", "comport", file), "4");

  // The file created above got LF line ends; one that already uses CR LF keeps them, along with
  // its comment and other keys.
  ASSERT_TRUE(writeFileAtomically(file, "; mine\r\n[Setting]\r\nComPort=1\r\nSpeed=fast\r\n").ok());
  EXPECT_NE(writeProfileText("Setting", "ComPort", "12", file), 0);
  EXPECT_EQ(contents(), "; mine\r\n[Setting]\r\nComPort=12\r\nSpeed=fast\r\n");
}

TEST_F(ProfileFileTest, FailedWriteKeepsTheFile) {
  ASSERT_TRUE(writeFileAtomically(file, "[Setting]\nComPort=1\n").ok());
  injectWriteFailureAfter(3);
  EXPECT_EQ(writeProfileText("Setting", "ComPort", "9", file), 0);
  injectWriteFailureAfter(-1);
  EXPECT_EQ(contents(), "[Setting]\nComPort=1\n");
  EXPECT_EQ(writeProfileText("Setting", "Com=Port", "9", file), 0);
  EXPECT_EQ(writeProfileText("Setting", "ComPort", "9", (dir / "no/such/dir.ini").string()), 0);
}

TEST_F(ProfileFileTest, UnreadableFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ASSERT_TRUE(writeFileAtomically(file, "[Setting]\nComPort=1\nOther=keep\n").ok());
  fs::permissions(file, fs::perms::none);
  // Taking the unreadable file for an empty one would replace it with a single key and lose Other.
  EXPECT_EQ(writeProfileText("Setting", "ComPort", "2", file), 0);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(contents(), "[Setting]\nComPort=1\nOther=keep\n");
}

}  // namespace
}  // namespace nt
