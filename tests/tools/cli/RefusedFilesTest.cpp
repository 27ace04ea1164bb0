// Files that are no song or phone file of any size a real one has: every command that
// reads one says so and exits 1, quickly, and writes nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CliFixture.h"
#include "base/UserFile.h"
#include "phone/PhoneFormat.h"

namespace nt {
namespace {

namespace fs = std::filesystem;
using test::RunResult;

class RefusedFilesTest : public test::CliFixture {
 protected:
  RefusedFilesTest() : CliFixture("nt_cli_refused_") {}

  // A file of that many bytes without using the disk for them.
  std::string sparse(const std::string& name, size_t size) {
    std::ofstream(path(name)).close();
    fs::resize_file(path(name), size);
    return path(name);
  }

  // Runs the program; should it open the pipe for reading and wait for a writer, a
  // writer comes after a few seconds, so that the test fails instead of hanging.
  RunResult runBesidePipe(const std::vector<std::string>& args, const std::string& pipe) {
    std::atomic<bool> done{false};
    std::thread unblock([&] {
      for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      if (done) return;
      int fd = ::open(pipe.c_str(), O_WRONLY);
      if (fd >= 0) ::close(fd);
    });
    RunResult r = run(args);
    done = true;
    unblock.join();
    return r;
  }
};

constexpr const char* kNotAFile = "it is a device, a pipe or a socket, not a file";
constexpr const char* kFolder = "it is a folder";
constexpr const char* kTooLarge = "it is larger than any file of its kind can be (larger than ";

TEST_F(RefusedFilesTest, EveryReaderRefusesDevicesPipesFoldersAndGiantFiles) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // The song that overflowed the tick count and crashed: 179 MB.
  const std::string giantSong = sparse("giant.sng", 179u << 20);
  const std::string phoneOverLimit = sparse("over.ti", kMaxForwardFileBytes + 1);
  // A picture saved under a song's name: bytes no song text holds.
  const std::string picture = write("picture.sng", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::string out = path("out");
  const Case cases[] = {
      {{"layout", "/dev/zero"}, kNotAFile},
      {{"layout", path("pipe")}, kNotAFile},
      {{"layout", dir.string()}, kFolder},
      {{"layout", giantSong}, kTooLarge + std::string("16777216 bytes)")},
      {{"layout", picture}, "it is not a song file"},
      {{"layout", path("missing.sng")}, "the file does not exist (No such file or directory)"},
      {{"export", giantSong, out}, kTooLarge + std::string("16777216 bytes)")},
      {{"export", path("pipe"), out}, kNotAFile},
      {{"to-phone", "/dev/zero", out}, kNotAFile},
      {{"to-phone", picture, out}, "it is not a song file"},
      {{"render", giantSong, out}, kTooLarge + std::string("16777216 bytes)")},
      {{"render", picture, out}, "it is not a song file"},
      {{"from-phone", "/dev/zero", out}, kNotAFile},
      {{"from-phone", path("pipe"), out}, kNotAFile},
      {{"from-phone", phoneOverLimit, out}, kTooLarge + std::string("131118 bytes)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const RunResult r = runBesidePipe(c.args, path("pipe"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ninetone-cli " + c.args[0] + ": cannot read '" + c.args[1] + "': " + c.says + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(out));
  }
}

// Outputs that are no regular file are refused before anything is written, with the
// real reason; root would otherwise turn a device into a plain file.
TEST_F(RefusedFilesTest, EveryWriterRefusesWhatIsNoRegularFile) {
  const std::string song = write("song.sng", "{\r\nName:[A]\r\n}\r\n@1 W:0 V:2\r\nC4\r\n");
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  fs::create_directories(path("folder"));
  // A null device of the test's own: were it replaced, the machine's would be safe.
  std::string device = "/dev/null";
  if (::geteuid() == 0) {
    device = path("null");
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  }
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"render", song, device}, kNotAFile},
      {{"render", song, path("pipe")}, kNotAFile},
      {{"render", song, path("folder")}, kFolder},
      {{"render", song, path("gone/x.wav")}, "its folder does not exist (cannot make a file in the folder " +
                                                   path("gone") + ": No such file or directory)"},
      {{"to-phone", song, path("pipe")}, kNotAFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[2]);
    const RunResult r = runBesidePipe(c.args, path("pipe"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ninetone-cli " + c.args[0] + ": cannot write '" + c.args[2] + "': " + c.says + "\n"),
              std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_TRUE(fs::is_empty(path("folder")));
}

TEST_F(RefusedFilesTest, FilesAtTheLimitAreRead) {
  // The largest phone file: zeros announce no steps and still make a song.
  const std::string phone = sparse("max.ti", kMaxForwardFileBytes);
  RunResult r = run({"from-phone", phone, path("max.sng")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(path("max.sng")));

  // A song file of exactly 16 MiB: the header, then spaces.
  std::string song = "{\r\nName:[Big]\r\nSpeed:3\r\nRhythm:4/4\r\nShift:0\r\n}\r\n";
  song.resize(kMaxSongFileBytes, ' ');
  r = run({"layout", write("max.sng", song)});
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 200);
  EXPECT_EQ(r.out.find("Name:[Big]"), 3u);
}

}  // namespace
}  // namespace nt
