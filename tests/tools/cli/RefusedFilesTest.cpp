// Files that are no song or phone file of any size a real one has: every command that
// reads one says so and exits 1, quickly, and writes nothing.
#include <fcntl.h>
#include <sys/stat.h>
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

constexpr const char* kRefusal = "This file cannot be opened: it is not a regular file, or it is far larger";

TEST_F(RefusedFilesTest, EveryReaderRefusesDevicesPipesFoldersAndGiantFiles) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // The song that overflowed the tick count and crashed: 179 MB.
  const std::string giantSong = sparse("giant.sng", 179u << 20);
  const std::string phoneOverLimit = sparse("over.ti", kMaxForwardFileBytes + 1);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::string out = path("out");
  const Case cases[] = {
      {{"layout", "/dev/zero"}, "not a regular file"},
      {{"layout", path("pipe")}, "not a regular file"},
      {{"layout", dir.string()}, "not a regular file"},
      {{"layout", giantSong}, "larger than 16777216 bytes"},
      {{"export", giantSong, out}, "larger than 16777216 bytes"},
      {{"export", path("pipe"), out}, "not a regular file"},
      {{"to-phone", "/dev/zero", out}, "not a regular file"},
      {{"render", giantSong, out}, "larger than 16777216 bytes"},
      {{"from-phone", "/dev/zero", out}, "not a regular file"},
      {{"from-phone", path("pipe"), out}, "not a regular file"},
      {{"from-phone", phoneOverLimit, out}, "larger than 131118 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const RunResult r = runBesidePipe(c.args, path("pipe"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.find("ninetone-cli " + c.args[0] + ": cannot read '" + c.args[1] + "': " + kRefusal), 0u)
        << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(out));
  }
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
