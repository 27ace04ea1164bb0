#include "base/AtomicFile.h"

#include "ChildProcess.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace nt {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::newTempFolder("nt_atomic_");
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
  fs::create_symlink("../real/song.sng", dir / "links" / "relative.sng");
  fs::create_symlink(dir / "links" / "relative.sng", dir / "absolute.sng");  // a link to a link

  ASSERT_TRUE(writeFileAtomically(path("absolute.sng"), "via two links").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "absolute.sng"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "relative.sng"));
  EXPECT_EQ(contents(dir / "real" / "song.sng"), "via two links");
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

// What a save meets at the target's name: a regular file is replaced, a missing one made;
// everything else is refused before anything is written, with the real reason.
TEST_F(AtomicFileTest, TargetKinds) {
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string socketPath = path("socket");
  ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Root could turn /dev/null itself into a file: it gets a null device of its own.
  std::string device = "/dev/null";
  if (::geteuid() == 0) {
    device = path("null");
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  }
  fs::create_symlink("fifo", dir / "to-fifo");
  fs::create_directory_symlink("folder", dir / "to-folder");
  ASSERT_TRUE(writeFileAtomically(path("song.sng"), "old").ok());

  struct Row {
    std::string target;
    WriteStatus status;
    FileProblem problem;
  };
  const Row rows[] = {
      {path("song.sng"), WriteStatus::Ok, FileProblem::None},
      {path("new.sng"), WriteStatus::Ok, FileProblem::None},
      {path("folder"), WriteStatus::NotAFile, FileProblem::Folder},
      {path("to-folder"), WriteStatus::NotAFile, FileProblem::Folder},
      {path("folder") + "/", WriteStatus::NotAFile, FileProblem::Folder},
      {path("fifo"), WriteStatus::NotAFile, FileProblem::NotAFile},
      {path("to-fifo"), WriteStatus::NotAFile, FileProblem::NotAFile},
      {socketPath, WriteStatus::NotAFile, FileProblem::NotAFile},
      {device, WriteStatus::NotAFile, FileProblem::NotAFile},
      {path("missing/new.sng"), WriteStatus::CannotCreate, FileProblem::FolderMissing},
      {path("song.sng/new.sng"), WriteStatus::CannotCreate, FileProblem::FolderMissing},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.target);
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(dir)) before.insert(e.path().filename().string());
    const WriteResult w = writeFileAtomically(r.target, "new");
    EXPECT_EQ(w.status, r.status);
    EXPECT_EQ(w.problem, r.problem);
    if (!w.ok()) {
      EXPECT_FALSE(w.detail.empty());
      if (w.status == WriteStatus::NotAFile) {
        EXPECT_EQ(w.detail, describeProblem(r.problem));
      }
      std::set<std::string> after;
      for (const auto& e : fs::directory_iterator(dir)) after.insert(e.path().filename().string());
      EXPECT_EQ(after, before);
    }
  }
  EXPECT_EQ(contents(dir / "song.sng"), "new");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_socket(socketPath));
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  ::close(sock);
}

// A folder this user may not write: the message says so, and names the folder, not the
// file. Run as nobody, since root writes anywhere.
TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenIsNamedAsTheReason) {
  fs::create_directories(dir / "locked");
  ASSERT_TRUE(writeFileAtomically(path("locked/song.sng"), "old").ok());
  ::chmod(path("locked/song.sng").c_str(), 0666);  // the file itself may be written
  ::chmod(path("locked").c_str(), 0755);
  ::chmod(dir.c_str(), 0755);
  const test::ChildResult r = test::runInChild([&](std::string& text) {
    if (!test::becomeNobody()) return 2;
    const WriteResult w = writeFileAtomically(path("locked/song.sng"), "new");
    text = w.detail;
    return w.status == WriteStatus::CannotCreate && w.problem == FileProblem::FolderNotWritable ? 0 : 1;
  });
  EXPECT_EQ(r.exitCode, 0) << r.text;
  EXPECT_NE(r.text.find("folder " + path("locked") + ":"), std::string::npos) << r.text;
  EXPECT_EQ(contents(dir / "locked" / "song.sng"), "old");
}

// Root saving a file of another user's gives it back to that user with its bits.
TEST_F(AtomicFileTest, TheOwnerIsKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  ASSERT_TRUE(writeFileAtomically(path("theirs.sng"), "old").ok());
  ASSERT_EQ(::chown(path("theirs.sng").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path("theirs.sng").c_str(), 0640), 0);
  ASSERT_TRUE(writeFileAtomically(path("theirs.sng"), "new").ok());
  struct stat st {};
  ASSERT_EQ(::stat(path("theirs.sng").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A hard-linked file is replaced like any other: the saved name shows the new song, its
// other names keep the old one whole, and the result says how many there are.
TEST_F(AtomicFileTest, HardLinksKeepTheOldSongAndAreCounted) {
  ASSERT_TRUE(writeFileAtomically(path("a.sng"), "old and long").ok());
  fs::create_hard_link(dir / "a.sng", dir / "b.sng");
  fs::create_hard_link(dir / "a.sng", dir / "c.sng");
  const WriteResult r = writeFileAtomically(path("a.sng"), "new");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.otherNames, 2u);
  EXPECT_EQ(contents(dir / "a.sng"), "new");
  EXPECT_EQ(contents(dir / "b.sng"), "old and long");
  EXPECT_EQ(contents(dir / "c.sng"), "old and long");
  EXPECT_EQ(fs::hard_link_count(dir / "a.sng"), 1u);
  EXPECT_EQ(fs::hard_link_count(dir / "b.sng"), 2u);
  EXPECT_EQ(writeFileAtomically(path("a.sng"), "newer").otherNames, 0u);  // a name of its own now

  injectWriteFailureAfter(2);
  EXPECT_EQ(writeFileAtomically(path("b.sng"), "newest").status, WriteStatus::WriteFailed);
  injectWriteFailureAfter(-1);
  EXPECT_EQ(contents(dir / "b.sng"), "old and long");
  EXPECT_EQ(contents(dir / "c.sng"), "old and long");
  EXPECT_EQ(entries(), 3u);
}

// Temporaries are ".NAME.XXXXXX"; the next save of NAME removes those a killed save left,
// and nothing else: not younger ones (a save running beside it), not other names, not
// what is no regular file.
TEST_F(AtomicFileTest, TheNextSaveRemovesWhatKilledSavesLeft) {
  ASSERT_TRUE(writeFileAtomically(path("a.sng"), "old").ok());
  const auto make = [&](const std::string& name, int ageSeconds) {
    ASSERT_TRUE(writeFileAtomically(path(name.c_str()), "left").ok()) << name;
    const struct timespec when[2] = {{::time(nullptr) - ageSeconds, 0}, {::time(nullptr) - ageSeconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path(name.c_str()).c_str(), when, 0), 0);
  };
  make(".a.sng.Ab3xYz", 3600);
  make(".a.sng.000000", 5);
  make(".a.sng.QQQQQQ", -3600);  // younger than the save
  make(".a.sng.Ab3xY", 3600);    // not our pattern
  make(".a.sng.Ab3xY!", 3600);
  make(".a.sng.Ab3xYzz", 3600);
  make(".b.sng.Ab3xYz", 3600);   // another file's
  make("a.sng.Ab3xYz", 3600);
  fs::create_directory(dir / ".a.sng.Folder");
  fs::create_symlink("a.sng", dir / ".a.sng.Linked");
  fs::create_hard_link(dir / "a.sng.Ab3xYz", dir / ".a.sng.Shared");

  ASSERT_TRUE(writeFileAtomically(path("a.sng"), "new").ok());
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"a.sng", ".a.sng.QQQQQQ", ".a.sng.Ab3xY", ".a.sng.Ab3xY!", ".a.sng.Ab3xYzz",
                                          ".b.sng.Ab3xYz", "a.sng.Ab3xYz", ".a.sng.Folder", ".a.sng.Linked",
                                          ".a.sng.Shared"}));
  EXPECT_EQ(contents(dir / "a.sng"), "new");
}

// A name as long as a file system allows still has a temporary: its name is cut to fit,
// and its leftovers are found under the cut name.
TEST_F(AtomicFileTest, NamesAtTheLengthLimit) {
  for (const size_t length : {size_t{240}, size_t{247}, size_t{248}, size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    const std::string stem = "." + name.substr(0, std::min<size_t>(length, 247)) + ".";
    ASSERT_TRUE(writeFileAtomically(path((stem + "Killed").c_str()), "left").ok());
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path((stem + "Killed").c_str()).c_str(), old, 0), 0);
    ASSERT_TRUE(writeFileAtomically(path(name.c_str()), "old").ok());
    ASSERT_TRUE(writeFileAtomically(path(name.c_str()), "new").ok());
    EXPECT_EQ(contents(dir / name), "new");
    EXPECT_EQ(entries(), 1u);
    fs::remove(dir / name);
  }
  const WriteResult tooLong = writeFileAtomically(path(std::string(256, 'n').c_str()), "x");
  EXPECT_EQ(tooLong.status, WriteStatus::CannotCreate);
  EXPECT_NE(tooLong.detail.find("too long"), std::string::npos) << tooLong.detail;
  EXPECT_EQ(entries(), 0u);
}

}  // namespace
}  // namespace nt
