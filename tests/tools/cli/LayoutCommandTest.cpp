// ninetone-cli layout, run as the real program.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "base/AtomicFile.h"

namespace nt {
namespace {

namespace fs = std::filesystem;
using test::RunResult;

// Runs the layout command as a separate process and judges it by exit code, standard output and
// standard error. Inputs are files of the source tree or variants written into the private folder.
// The central check is that output fed back in as a song comes out unchanged, so most tests run
// the program twice and compare the two outputs. Damaged input must still give a song, while a
// wrong call gives only a message.
class LayoutCommandTest : public test::CliFixture {
 protected:
  LayoutCommandTest() : CliFixture("nt_cli_layout_") {}
};

// A failed read is recorded as a test failure but does not end the test; the caller goes on with
// whatever bytes holds.
std::string fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(readWholeFile(std::string(NT_SOURCE_DIR) + "/" + name, bytes)) << name;
  return bytes;
}

TEST_F(LayoutCommandTest, ReproducesTheWrittenSongByteForByte) {
  const std::string song = std::string(NT_SOURCE_DIR) + "/tests/data/tune.sng";
  RunResult r = run({"layout", song});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, fixture("tests/data/tune.sng"));
}

TEST_F(LayoutCommandTest, LayingOutTwiceChangesNothing) {
  for (const char* seed : {"one-line-header.sng", "odd-lines.sng", "ties-4-4.sng"}) {
    SCOPED_TRACE(seed);
    RunResult first = run({"layout", std::string(NT_SOURCE_DIR) + "/fuzz/corpus/song_file/" + seed});
    ASSERT_EQ(first.exitCode, 0);
    // The second run is compared with the first output, not with the seed, which need not be in
    // laid-out form itself.
    RunResult second = run({"layout", write("once.sng", first.out)});
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, first.out);
  }
}

// The samples with their CR LF changed to LF or CR, or behind a byte order mark, lay
// out exactly as the samples do; laying the output out again changes nothing.
TEST_F(LayoutCommandTest, SamplesWithOtherLineEndsLayOutTheSame) {
  for (const char* sample : {"Chime.sng", "LittleWaltz.sng", "NineVoices.sng"}) {
    SCOPED_TRACE(sample);
    const std::string crlf = fixture(std::string("data/Sample/") + sample);
    RunResult want = run({"layout", write("crlf.sng", crlf)});
    ASSERT_EQ(want.exitCode, 0);
    EXPECT_EQ(run({"layout", write("again.sng", want.out)}).out, want.out);
    std::string lf, cr;
    // Builds both variants in one pass: "a\r\nb" gives "a\nb" and "a\rb". The extra step skips the
    // LF of a pair. At the last byte compare sees one character only, so it cannot match or run
    // past the end.
    for (size_t at = 0; at < crlf.size(); ++at) {
      if (crlf.compare(at, 2, "\r\n") == 0) {
        lf += '\n';
        cr += '\r';
        ++at;
      } else {
        lf += crlf[at];
        cr += crlf[at];
      }
    }
    for (const auto& [name, bytes] : {std::pair{"lf.sng", lf}, std::pair{"cr.sng", cr},
                                      std::pair{"bom.sng", "\xEF\xBB\xBF" + lf}}) {
      SCOPED_TRACE(name);
      RunResult r = run({"layout", write(name, bytes)});
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.out, want.out);
    }
  }
}

TEST_F(LayoutCommandTest, SurvivesAMegabyteOfRandomBytes) {
  std::mt19937 random(20261222);
  std::string noise(1 << 20, '\0');
  // Any byte but NUL: bytes with a NUL are no song text and are refused unread.
  for (char& c : noise) c = static_cast<char>(1 + random() % 255);
  // Also a megabyte of broken double-byte characters, each before a line end.
  std::string broken;
  while (broken.size() < (1u << 20)) broken += "\x82\r";
  for (const auto& [name, bytes] : {std::pair{"noise.sng", noise}, std::pair{"broken.sng", broken}}) {
    SCOPED_TRACE(name);
    RunResult r = run({"layout", write(name, bytes)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.substr(0, 3), "{\r\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(LayoutCommandTest, UnreadableFileAndWrongArguments) {
  RunResult missing = run({"layout", path("missing.sng")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot read '" + path("missing.sng") + "'"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  RunResult folder = run({"layout", dir.string()});
  EXPECT_EQ(folder.exitCode, 1);

  // One argument too few and one too many: both exit with 2, which keeps a wrong call apart from
  // the 1 of an unreadable file.
  for (const auto& args : {std::vector<std::string>{"layout"}, {"layout", "a.sng", "b.sng"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "usage: ninetone-cli layout SONG.sng\n");
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace nt
