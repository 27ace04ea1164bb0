/*
 * Runs the built command-line program as a separate process and checks its exit code, its error
 * output and the MIDI file it leaves. Each test gets its own temporary folder, and the output goes
 * to out.mid there. A successful export is checked twice: byte for byte against midiFromSong
 * called in this process, then through a read-back of the notes. The failure tests check the
 * message and that out.mid does not exist.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "MidiReadBack.h"
#include "midi/export/SongToMidi.h"
#include "song/SongFile.h"

namespace nt {
namespace {

using test::HeardNote;

const std::string kCli = NT_APP_DIR "/ninetone-cli";
const std::string kFixtures = NT_TEST_DATA_DIR "/fixtures";
// The song the tests of several folders share.
const std::string kTune = NT_SOURCE_DIR "/tests/data/tune.sng";

class CliExport : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::makeTempDir(); }
  // rmdir removes only an empty folder, so out.mid has to go first. In tests that write no file,
  // unlink fails and its result is ignored.
  void TearDown() override {
    ::unlink((dir + "/out.mid").c_str());
    ::rmdir(dir.c_str());
  }
  std::string dir;
};

TEST_F(CliExport, ExportsASongFileAfterAnsweringTheVolumeQuestion) {
  const std::string out = dir + "/out.mid";
  const test::RunResult r = test::runProgram({kCli, "export", kTune, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("it makes volume 0.\n-> answered Yes"), std::string::npos) << r.err;

  // The file is the fixture's song, read as Open reads it.
  Song song;
  readSongText(song, test::slurp(kTune));
  const std::string written = test::slurp(out);
  // The bytes go into unsigned values to match what midiFromSong is compared as; the settings
  // passed here must agree with what the program uses by default.
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()),
            midiFromSong(song, {2, 3, 0, 0, 0, 0, 0, 0, 0}));

  auto rb = test::readBackFile(out);
  ASSERT_TRUE(rb.ok) << rb.diagnostics;
  EXPECT_NE(rb.csv.find("Title_t, \"Tune\""), std::string::npos);
  // The lengths are nine tenths of the step: 480 * 0.9 = 432, and 1440 * 0.9 = 1296.
  EXPECT_EQ(rb.notes, (std::vector<HeardNote>{{0, 1440, 432, 60},
                                              {0, 1920, 432, 64},
                                              {0, 2400, 432, 67},
                                              {0, 2880, 1296, 72},
                                              {1, 1920, 432, 57},
                                              {1, 2400, 432, 57}}));
}

TEST_F(CliExport, AFailedCheckPrintsItsMessageAndWritesNothing) {
  const std::string out = dir + "/out.mid";
  const test::RunResult r = test::runProgram({kCli, "export", kFixtures + "/shifted.sng", out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Over the sphere of Shift! Please, set it again."), std::string::npos) << r.err;
  // access returns 0 when the path exists, so a nonzero result means no file was left.
  EXPECT_NE(::access(out.c_str(), F_OK), 0);
}

TEST_F(CliExport, WrongArgumentsAndMissingFiles) {
  struct Case { std::vector<std::string> args; int exitCode; const char* says; };
  // A wrong argument count exits with 2, while a file that cannot be read or written exits with 1.
  const Case cases[] = {
      {{"export", kTune}, 2, "usage: ninetone-cli export SONG.sng OUT.mid"},
      {{"export", dir + "/none.sng", dir + "/out.mid"}, 1, "cannot read"},
      {{"export", kTune, dir + "/no/such/out.mid"}, 1, "The MIDI file could not be written."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{kCli};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const test::RunResult r = test::runProgram(argv);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_NE(::access((dir + "/out.mid").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace nt
