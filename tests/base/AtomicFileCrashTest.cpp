// Saves that stop half way: killed at each of their system calls by a tracer from
// outside, and on a disk that fills while the file grows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "base/AtomicFile.h"
#include "tests/TempFolder.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

std::string randomText(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(' ' + random() % 95);
  return s;
}

// Empty when the file is missing.
std::string contentsOf(const fs::path& p) {
  std::string got;
  if (!readWholeFile(p.string(), got)) got.clear();
  return got;
}

bool isTemporaryName(const std::string& name) {
  return name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.';
}

std::vector<std::string> temporariesIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (isTemporaryName(e.path().filename().string())) found.push_back(e.path().string());
  return found;
}

enum class Outcome { Killed, Finished, Failed };

// Runs the save in a child that a tracer stops at the entry of its k-th system call
// (counted from the start of the save) and kills there, before the call is made.
Outcome saveKilledAtCall(int k, const std::string& path, const std::string& bytes) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
    ::raise(SIGSTOP);
    const bool ok = writeFileAtomically(path, bytes).ok();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return Outcome::Failed;
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int calls = 0;
  int deliver = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0) return Outcome::Failed;
    deliver = 0;
    if (::waitpid(pid, &status, 0) != pid) return Outcome::Failed;
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? Outcome::Finished : Outcome::Failed;
    if (WIFSIGNALED(status)) return Outcome::Failed;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      deliver = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) return Outcome::Failed;
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY || calls++ != k) continue;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return Outcome::Killed;
  }
}

enum class Kind { NewFile, Plain, Symlinked, HardLinked };

// One target: the name the save is given, and every name that shows the file with what
// it may hold at any moment.
struct Target {
  std::string saved;
  std::vector<fs::path> names;
  std::vector<fs::path> folders;
  bool otherNameKeepsOld = false;  // the second name is another hard link
};

Target makeTarget(Kind kind, const fs::path& dir, const std::string& old) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  Target t;
  t.saved = (dir / "a.sng").string();
  t.names = {dir / "a.sng"};
  t.folders = {dir};
  if (kind == Kind::NewFile) return t;
  if (kind == Kind::Symlinked) {
    fs::create_directories(dir / "real");
    EXPECT_TRUE(writeFileAtomically((dir / "real" / "a.sng").string(), old).ok());
    fs::create_symlink("real/a.sng", dir / "a.sng");
    t.names.push_back(dir / "real" / "a.sng");
    t.folders.push_back(dir / "real");
    return t;
  }
  EXPECT_TRUE(writeFileAtomically(t.saved, old).ok());
  if (kind == Kind::HardLinked) {
    fs::create_hard_link(dir / "a.sng", dir / "b.sng");
    t.names.push_back(dir / "b.sng");
    t.otherNameKeepsOld = true;
  }
  return t;
}

// Every name holds the old content or the new, whole; a hard link's other name the old.
void expectWholeNames(const Target& t, Kind kind, const std::string& old, const std::string& fresh) {
  for (size_t i = 0; i < t.names.size(); ++i) {
    const std::string got = contentsOf(t.names[i]);
    const bool newFileNotYetThere = kind == Kind::NewFile && !fs::exists(t.names[i]);
    if (i > 0 && t.otherNameKeepsOld) {
      EXPECT_TRUE(got == old) << t.names[i] << " holds " << got.size() << " bytes";
    } else {
      EXPECT_TRUE(got == old || got == fresh || newFileNotYetThere) << t.names[i] << " holds " << got.size() << " bytes";
    }
  }
  if (kind == Kind::Symlinked) {
    EXPECT_TRUE(fs::is_symlink(t.saved));
  }
}

class AtomicFileCrashTest : public ::testing::TestWithParam<Kind> {};

TEST_P(AtomicFileCrashTest, KilledAtEachSystemCallEveryNameHoldsTheOldFileOrTheNew) {
  const Kind kind = GetParam();
  const fs::path dir = test::newTempFolder("nt_killed_");
  const std::string old = randomText(3000, 1);
  const std::string fresh = randomText(70000, 2);  // the file grows
  bool finished = false;
  int killedWithOld = 0, killedWithNew = 0;
  for (int k = 0; k < 2000 && !finished; ++k) {
    SCOPED_TRACE("killed at system call " + std::to_string(k));
    const Target t = makeTarget(kind, dir, old);
    const Outcome outcome = saveKilledAtCall(k, t.saved, fresh);
    ASSERT_NE(outcome, Outcome::Failed) << "the tracer could not run the save";
    finished = outcome == Outcome::Finished;
    expectWholeNames(t, kind, old, fresh);
    size_t temporaries = 0;
    for (const fs::path& folder : t.folders) temporaries += temporariesIn(folder).size();
    EXPECT_LE(temporaries, finished ? 0u : 1u);
    if (finished) break;
    (contentsOf(t.names[0]) == fresh ? killedWithNew : killedWithOld)++;

    // The next save, some time later, completes and removes what the killed one left.
    for (const fs::path& folder : t.folders)
      for (const std::string& left : temporariesIn(folder)) {
        const struct timespec earlier[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        ::utimensat(AT_FDCWD, left.c_str(), earlier, AT_SYMLINK_NOFOLLOW);
      }
    ASSERT_TRUE(writeFileAtomically(t.saved, fresh).ok());
    for (const fs::path& folder : t.folders) EXPECT_TRUE(temporariesIn(folder).empty()) << folder;
    EXPECT_TRUE(contentsOf(t.names[0]) == fresh);
  }
  EXPECT_TRUE(finished);
  // The kills fell on both sides of the moment the new file took the name.
  EXPECT_GT(killedWithOld, 3);
  EXPECT_GT(killedWithNew, 0);
  EXPECT_TRUE(contentsOf(dir / "a.sng") == fresh);
  if (kind == Kind::HardLinked) {
    EXPECT_TRUE(contentsOf(dir / "b.sng") == old);
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Targets, AtomicFileCrashTest,
                         ::testing::Values(Kind::NewFile, Kind::Plain, Kind::Symlinked, Kind::HardLinked),
                         [](const auto& info) {
                           switch (info.param) {
                             case Kind::NewFile: return "NewFile";
                             case Kind::Plain: return "Plain";
                             case Kind::Symlinked: return "Symlinked";
                             case Kind::HardLinked: return "HardLinked";
                           }
                           return "";
                         });

// In a child: a mount namespace of its own (a user namespace too when not root) with a
// small file system of size bytes at folder. False when the system allows neither.
bool mountSmallDisk(const std::string& folder, size_t size, std::string& why) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      why = std::string("no mount namespace: ") + std::strerror(errno);
      return false;
    }
    const auto put = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY);
      const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      return ok;
    };
    put("/proc/self/setgroups", "deny");
    if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      why = "no user namespace";
      return false;
    }
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(size)).c_str()) != 0) {
    why = std::string("no tmpfs: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Fills the disk, then frees `room` bytes of it.
bool fillLeaving(const fs::path& filler, off_t room) {
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'f');
  off_t size = 0;
  for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
  const bool ok = errno == ENOSPC && size > room && ::ftruncate(fd, size - room) == 0;
  ::close(fd);
  return ok;
}

// The disk fills while the new, larger song is written: the save fails with the
// reason, every name (a hard link and a symlink among them) keeps the old song whole and
// no temporary is left. With room for it, a smaller song is saved on the same disk.
TEST(AtomicFileFullDisk, ASaveThatGrowsTheFileOnAFullDiskKeepsEveryNameWhole) {
  char made[] = "/tmp/nt_fulldisk_XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const fs::path dir = made;
  const test::ChildResult r = test::runInChild([&](std::string& text) {
    if (!mountSmallDisk(dir.string(), 512 * 1024, text)) return 77;
    const std::string old = randomText(40000, 3), grown = randomText(60000, 4), smaller = randomText(8000, 5);
    const auto check = [&](bool ok, const std::string& what) {
      if (!ok) text += what + "\n";
    };
    check(writeFileAtomically((dir / "a.sng").string(), old).ok(), "the old song was not written");
    fs::create_hard_link(dir / "a.sng", dir / "b.sng");
    fs::create_symlink("a.sng", dir / "c.sng");
    check(fillLeaving(dir / "filler", 24 * 1024), "the disk could not be filled");

    const WriteResult full = writeFileAtomically((dir / "c.sng").string(), grown);
    check(full.status == WriteStatus::WriteFailed && full.problem == FileProblem::DiskFull,
          "the save on the full disk gave: " + full.detail);
    check(full.detail.find(std::strerror(ENOSPC)) != std::string::npos, "no reason in: " + full.detail);
    for (const char* name : {"a.sng", "b.sng", "c.sng"}) check(contentsOf(dir / name) == old, std::string(name) + " changed");
    check(temporariesIn(dir).empty(), "a temporary file was left");

    const WriteResult fits = writeFileAtomically((dir / "c.sng").string(), smaller);
    check(fits.ok() && fits.otherNames == 1, "the smaller song was not saved: " + fits.detail);
    check(contentsOf(dir / "a.sng") == smaller && contentsOf(dir / "b.sng") == old, "the smaller save");

    fs::remove(dir / "filler");
    check(writeFileAtomically((dir / "c.sng").string(), grown).ok(), "no save once there is room");
    check(contentsOf(dir / "a.sng") == grown, "the grown song");
    return text.empty() ? 0 : 1;
  });
  fs::remove_all(dir);
  if (r.exitCode == 77) GTEST_SKIP() << r.text;
  EXPECT_EQ(r.exitCode, 0) << r.text;
}

}  // namespace
}  // namespace nt
