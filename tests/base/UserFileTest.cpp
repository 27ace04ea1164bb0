#include "base/UserFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ChildProcess.h"
#include "base/MessageTable.h"
#include "tests/TempFolder.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

class UserFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::newTempFolder("nt_userfile_");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  std::string make(const char* name, const std::string& bytes) {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  fs::path dir;
};

TEST_F(UserFileTest, SizesOnBothSidesOfTheLimit) {
  struct Case {
    size_t size, limit;
    ReadStatus status;
  };
  // Sizes around the 64 KiB blocks the reader reads in, too.
  const Case cases[] = {
      {0, 0, ReadStatus::Ok},         {0, 10, ReadStatus::Ok},
      {10, 10, ReadStatus::Ok},       {11, 10, ReadStatus::TooLarge},
      {65536, 65536, ReadStatus::Ok}, {65537, 65536, ReadStatus::TooLarge},
      {65536, 65535, ReadStatus::TooLarge}, {200000, 200000, ReadStatus::Ok},
  };
  for (const Case& c : cases) {
    std::string content(c.size, '\0');
    // Without i / 251 the pattern would repeat every 256 bytes and all 64 KiB blocks would be
    // equal, hiding a repeated or swapped block. With it byte 0 is 0, but byte 65536 is 261 modulo
    // 256, which is 5.
    for (size_t i = 0; i < c.size; ++i) content[i] = static_cast<char>(i * 7 + i / 251);
    const std::string file = make("f.sng", content);
    std::string bytes = "left over";
    const ReadResult r = readUserFile(file, c.limit, bytes);
    EXPECT_EQ(r.status, c.status) << c.size << " of " << c.limit;
    EXPECT_EQ(bytes, c.status == ReadStatus::Ok ? content : "") << c.size << " of " << c.limit;
    EXPECT_EQ(r.refused(), c.status == ReadStatus::TooLarge);
  }
}

TEST_F(UserFileTest, TheLimitsOfSongsAndPhoneFilesAreFarAboveAnyRealOne) {
  EXPECT_EQ(kMaxSongFileBytes, size_t{16} << 20);
  // A sparse file: no disk is used for the 16 MiB of zeros.
  for (const auto& [size, status] : {std::pair{kMaxSongFileBytes, ReadStatus::Ok},
                                     std::pair{kMaxSongFileBytes + 1, ReadStatus::TooLarge}}) {
    const std::string file = path("big.sng");
    fs::remove(file);
    std::ofstream(file).close();
    fs::resize_file(file, size);
    std::string bytes;
    EXPECT_EQ(readUserFile(file, kMaxSongFileBytes, bytes).status, status) << size;
    EXPECT_EQ(bytes.size(), status == ReadStatus::Ok ? size : 0u);
  }
}

TEST_F(UserFileTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // Were the pipe opened for reading in the old, blocking way, this writer would let
  // the open return after a while, and the read would then succeed: the test fails
  // instead of hanging.
  std::atomic<bool> done{false};
  std::thread unblock([&] {
    for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (done) return;
    int fd = ::open(path("pipe").c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  });
  std::string bytes;
  const ReadResult pipe = readUserFile(path("pipe"), kMaxSongFileBytes, bytes);
  done = true;
  unblock.join();
  EXPECT_EQ(pipe.status, ReadStatus::NotAFile);

  struct Case {
    std::string path;
    ReadStatus status;
    FileProblem problem;
  };
  make("song.sng", "{}");
  fs::create_symlink(path("song.sng"), path("link.sng"));
  fs::create_symlink(path("nowhere.sng"), path("dangling.sng"));
  const Case cases[] = {
      // a small limit would show a reader that takes it
      {"/dev/zero", ReadStatus::NotAFile, FileProblem::NotAFile},
      {"/dev/null", ReadStatus::NotAFile, FileProblem::NotAFile},
      {dir.string(), ReadStatus::NotAFile, FileProblem::Folder},
      {path("missing.sng"), ReadStatus::Missing, FileProblem::Missing},
      {path("song.sng/x"), ReadStatus::Missing, FileProblem::Missing},
      {path("dangling.sng"), ReadStatus::Missing, FileProblem::Missing},
      {path("link.sng"), ReadStatus::Ok, FileProblem::None},  // a link to a song is the song
      {"", ReadStatus::Missing, FileProblem::Missing},
  };
  for (const Case& c : cases) {
    bytes = "left over";
    const ReadResult r = readUserFile(c.path, 16, bytes);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.problem, c.problem) << c.path;
    EXPECT_EQ(bytes, c.status == ReadStatus::Ok ? "{}" : "") << c.path;
    EXPECT_EQ(r.refused(), c.status == ReadStatus::NotAFile) << c.path;
    EXPECT_EQ(r.detail.empty(), r.ok()) << c.path;
  }
}

TEST_F(UserFileTest, AFileWithoutReadPermissionIsUnreadable) {
  const std::string file = make("locked.sng", "{}");
  fs::permissions(file, fs::perms::none);
  ::chmod(dir.c_str(), 0755);
  // Root reads every file: the read is made as nobody.
  const test::ChildResult r = test::runInChild([&](std::string&) {
    if (!test::becomeNobody()) return 2;
    std::string bytes;
    const ReadResult read = readUserFile(file, 16, bytes);
    return read.status == ReadStatus::Unreadable && read.problem == FileProblem::NoPermission ? 0 : 1;
  });
  EXPECT_EQ(r.exitCode, 0);
}

// The head of a file of any size: at most what is asked for is read, and only regular
// files are read at all.
TEST_F(UserFileTest, TheHeadOfAFileIsReadWithoutTheRest) {
  const std::string file = make("big.ini", "[Language]\nLocale=ja\n");
  fs::resize_file(file, std::uintmax_t{3} << 30);  // sparse: no disk is used
  struct Case {
    size_t limit;
    size_t expected;
  };
  for (const Case c : {Case{0, 0}, Case{5, 5}, Case{65536, 65536}, Case{65537, 65537}, Case{200000, 200000}}) {
    std::string bytes;
    ASSERT_TRUE(readUserFileHead(file, c.limit, bytes).ok()) << c.limit;
    EXPECT_EQ(bytes.size(), c.expected);
    EXPECT_EQ(bytes.substr(0, 5), std::string("[Language]").substr(0, std::min<size_t>(5, c.limit)));
  }
  const std::string small = make("small.ini", "abc");
  std::string bytes;
  ASSERT_TRUE(readUserFileHead(small, 100, bytes).ok());
  EXPECT_EQ(bytes, "abc");
  EXPECT_EQ(readUserFileHead("/dev/zero", 100, bytes).status, ReadStatus::NotAFile);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(readUserFileHead(dir.string(), 100, bytes).problem, FileProblem::Folder);
}

TEST(UserFileMessage, ARefusedFileHasItsOwnMessage) {
  const MessageTable texts;
  EXPECT_NE(texts.text("Err19").find("not a regular file"), std::string::npos) << texts.text("Err19");
}

}  // namespace
}  // namespace nt
