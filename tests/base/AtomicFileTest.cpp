#include "base/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace nt {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nt_atomic_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    injectWriteFailureAfter(-1);
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  fs::path dir;
};

TEST_F(AtomicFileTest, WritesAndReplaces) {
  ASSERT_TRUE(writeFileAtomically(path("a.sng"), "old").ok());
  ASSERT_TRUE(writeFileAtomically(path("a.sng"), "new contents").ok());
  std::string got;
  ASSERT_TRUE(readWholeFile(path("a.sng"), got));
  EXPECT_EQ(got, "new contents");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  ASSERT_TRUE(writeFileAtomically(path("a.sng"), "old").ok());
  injectWriteFailureAfter(3);
  WriteResult r = writeFileAtomically(path("a.sng"), "much longer new contents");
  EXPECT_EQ(r.status, WriteStatus::WriteFailed);
  EXPECT_FALSE(r.detail.empty());
  injectWriteFailureAfter(-1);
  std::string got;
  ASSERT_TRUE(readWholeFile(path("a.sng"), got));
  EXPECT_EQ(got, "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, FolderAsTargetAndUnwritableFolderAreRefused) {
  fs::create_directories(dir / "sub");
  EXPECT_EQ(writeFileAtomically(path("sub"), "x").status, WriteStatus::CannotCreate);
  EXPECT_TRUE(fs::is_directory(dir / "sub"));
  if (::geteuid() != 0) {  // root writes into read-only folders anyway
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(writeFileAtomically(path("b.sng"), "x").status, WriteStatus::CannotCreate);
  }
  std::string got;
  EXPECT_FALSE(readWholeFile(path("missing"), got));
  EXPECT_FALSE(readWholeFile(path("sub"), got));
}

}  // namespace
}  // namespace nt
