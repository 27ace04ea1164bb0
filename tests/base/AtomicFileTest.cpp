/*
 * Saves files through writeFileAtomically in a scratch folder and checks what is on disk
 * afterwards, both when the save succeeds and when it is refused or breaks off. Besides the
 * contents, the tests count folder entries, so a temporary file left behind shows up as one too
 * many. Broken saves are provoked with injectWriteFailureAfter, whose setting lasts beyond the
 * call, so it goes back to -1 before later work relies on normal writes.
 */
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
    // The process id keeps parallel runs apart, but ids are reused, so leftovers of an earlier run
    // are cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body early, so the injected failure is switched off here as
    // well. The permissions must come back before remove_all, because a folder without write
    // permission cannot be emptied.
    injectWriteFailureAfter(-1);
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  // Counts files, links and subfolders directly in dir, but does not descend into the subfolders.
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
  // Set only after the first save, so that "old" is really on disk when the second save breaks
  // off.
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
    // Read and execute without write still lets the folder be listed and entered, but no new entry
    // can be made in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(writeFileAtomically(path("b.sng"), "x").status, WriteStatus::CannotCreate);
  }
  std::string got;
  EXPECT_FALSE(readWholeFile(path("missing"), got));
  EXPECT_FALSE(readWholeFile(path("sub"), got));
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so do not compile in a
// function that returns a string.
std::string contents(const fs::path& p) {
  std::string got;
  EXPECT_TRUE(readWholeFile(p.string(), got)) << p;
  return got;
}

// A save through a link replaces the file the link names, wherever the chain of links
// leads; the links stay links.
TEST_F(AtomicFileTest, SymlinksAreFollowed) {
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  ASSERT_TRUE(writeFileAtomically(path("real/song.sng"), "old").ok());
  // A relative target is resolved from the folder that holds the link, so "../real" leads from
  // links to real, wherever the save was started.
  fs::create_symlink("../real/song.sng", dir / "links" / "relative.sng");
  fs::create_symlink(dir / "links" / "relative.sng", dir / "absolute.sng");  // a link to a link

  ASSERT_TRUE(writeFileAtomically(path("absolute.sng"), "via two links").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "absolute.sng"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "relative.sng"));
  EXPECT_EQ(contents(dir / "real" / "song.sng"), "via two links");
  // One entry in each folder means that no temporary stayed beside the target or beside the link.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "links"), fs::directory_iterator()), 1);

  // A link to nothing: the file it names is made.
  fs::create_symlink("real/new.sng", dir / "dangling.sng");
  ASSERT_TRUE(writeFileAtomically(path("dangling.sng"), "made").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.sng"));
  EXPECT_EQ(contents(dir / "real" / "new.sng"), "made");

  // A loop of links is refused and nothing is made.
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  const size_t before = entries();
  EXPECT_EQ(writeFileAtomically(path("loop1"), "x").status, WriteStatus::CannotCreate);
  EXPECT_EQ(entries(), before);

  // A link to a folder is a folder.
  fs::create_directory_symlink("real", dir / "folder.sng");
  EXPECT_EQ(writeFileAtomically(path("folder.sng"), "x").status, WriteStatus::CannotCreate);
}

TEST_F(AtomicFileTest, PermissionBitsAreKept) {
  // 0444 has no write bit, yet the save must succeed and leave the file read-only. 02750 carries
  // the set-group-id bit, which is why the comparison masks with 07777 and not 0777.
  for (mode_t mode : {0600, 0640, 0604, 0444, 0755, 02750}) {
    SCOPED_TRACE(mode);
    const std::string p = path("song.sng");
    ASSERT_TRUE(writeFileAtomically(p, "old").ok());
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    ASSERT_TRUE(writeFileAtomically(p, "new").ok());
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(contents(p), "new");
    // Removed so that the next mode starts from a newly made file and not from one that is already
    // restricted.
    fs::remove(p);
  }
  // Through a link, the bits of the file it names.
  ASSERT_TRUE(writeFileAtomically(path("target.sng"), "old").ok());
  ASSERT_EQ(::chmod(path("target.sng").c_str(), 0600), 0);
  fs::create_symlink("target.sng", dir / "link.sng");
  ASSERT_TRUE(writeFileAtomically(path("link.sng"), "new").ok());
  struct stat st {};
  ASSERT_EQ(::stat(path("target.sng").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Every name of a hard-linked file shows the new song; a failed write changes none.
TEST_F(AtomicFileTest, HardLinkedFilesKeepTheirNamesTogether) {
  ASSERT_TRUE(writeFileAtomically(path("a.sng"), "old and long").ok());
  // Renaming a new file over a.sng would leave b.sng with the old text and a link count of 1. The
  // new text is also shorter, so a tail of "old and long" would show if the file were not cut to
  // length.
  fs::create_hard_link(dir / "a.sng", dir / "b.sng");
  ASSERT_TRUE(writeFileAtomically(path("a.sng"), "new").ok());
  EXPECT_EQ(contents(dir / "a.sng"), "new");
  EXPECT_EQ(contents(dir / "b.sng"), "new");
  EXPECT_EQ(fs::hard_link_count(dir / "a.sng"), 2u);
  EXPECT_EQ(entries(), 2u);

  // The failure now strikes a file reached by two names, and both must still read "new", not part
  // of "newer".
  injectWriteFailureAfter(2);
  EXPECT_EQ(writeFileAtomically(path("b.sng"), "newer").status, WriteStatus::WriteFailed);
  injectWriteFailureAfter(-1);
  EXPECT_EQ(contents(dir / "a.sng"), "new");
  EXPECT_EQ(contents(dir / "b.sng"), "new");
  EXPECT_EQ(entries(), 2u);
}

}  // namespace
}  // namespace nt
