#include "base/AtomicFile.h"

#include "base/UserFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace nt {

namespace {

long long g_failAfter = -1;

constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffixLength = 6;

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

WriteResult failure(WriteStatus status, FileProblem problem, std::string detail) {
  return {status, std::move(detail), problem};
}

// The system's words, after what was being done when there is more to say.
WriteResult systemFailure(WriteStatus status, int error, const std::string& doing = {}) {
  return failure(status, problemOfWriteError(error), (doing.empty() ? "" : doing + ": ") + std::strerror(error));
}

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t chunk = bytes.size() - done;
    if (g_failAfter >= 0) {
      if (static_cast<long long>(done) >= g_failAfter) {
        errno = ENOSPC;
        return false;
      }
      chunk = std::min<size_t>(chunk, static_cast<size_t>(g_failAfter) - done);
    }
    ssize_t n = ::write(fd, bytes.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a path names, through any chain of symbolic links: a save replaces that
// file and the links stay links. A link to nothing gives the file it names.
bool followLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat ls {};
    if (::lstat(target.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) return true;
    std::string link(static_cast<size_t>(ls.st_size > 0 ? ls.st_size : 255) + 1, '\0');
    ssize_t n;
    while ((n = ::readlink(target.c_str(), link.data(), link.size())) >= static_cast<ssize_t>(link.size()))
      link.resize(link.size() * 2);
    if (n < 0) return false;
    link.resize(static_cast<size_t>(n));
    target = (link.front() == '/') ? link : folderOf(target) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// ".NAME." of the temporaries of NAME; a long name is cut so that the temporary's name
// still fits the file system's limit.
std::string temporaryStem(const std::string& name) {
  const size_t room = NAME_MAX - 2 - kSuffixLength;
  return "." + name.substr(0, std::min(name.size(), room)) + ".";
}

bool isTemporaryOf(std::string_view entry, std::string_view stem) {
  if (entry.size() != stem.size() + kSuffixLength || entry.substr(0, stem.size()) != stem) return false;
  return entry.substr(stem.size()).find_first_not_of(kSuffixLetters) == std::string_view::npos;
}

bool earlier(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// A new file of this save only, ".NAME.XXXXXX" in the target's folder. It is made with
// the given mode under the umask; the file's final bits are set once it is ours.
int makeTemporary(const std::string& folder, const std::string& stem, mode_t mode, std::string& made) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kSuffixLength];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      for (size_t i = 0; i < kSuffixLength; ++i)
        random[i] = static_cast<unsigned char>((::getpid() * 31 + attempt * 7 + static_cast<int>(i)) & 0xff);
    }
    std::string suffix;
    for (unsigned char r : random) suffix += kSuffixLetters[r % kSuffixLetters.size()];
    made = folder + "/" + stem + suffix;
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Temporaries of this name that killed saves left behind: regular files of this user,
// named as ours are and older than this save's own, so never one a save running
// beside this one is still writing.
void removeLeftovers(const std::string& folder, const std::string& stem, const std::string& mine, int mineFd) {
  struct stat own {};
  if (::fstat(mineFd, &own) != 0) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string mineName = nameOf(mine);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == mineName || !isTemporaryOf(name, stem)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) continue;
    if (!earlier(st.st_mtim, own.st_mtim)) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Keeps the owner and permissions of the file being replaced: the owner where the
// system allows it (else the group where it allows that), the bits always.
void takeOwnerAndMode(int fd, const struct stat& old) {
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not ours to give away: the copy stays ours, as any save by this user would.
    }
  }
  ::fchmod(fd, old.st_mode & 07777);
}

// The rename is on disk only once the folder is. Some file systems cannot sync a
// folder; they say so with EINVAL, which is no failure of the save.
int syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int error = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

void injectWriteFailureAfter(long long bytes) { g_failAfter = bytes; }

WriteResult writeFileAtomically(const std::string& requested, std::string_view bytes) {
  std::string path;
  if (!followLinks(requested, path)) return systemFailure(WriteStatus::CannotCreate, errno);
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return systemFailure(WriteStatus::CannotCreate, errno);
  // A pipe, a device or a socket is never turned into a file, a folder never replaced.
  if (exists && !S_ISREG(old.st_mode)) {
    const FileProblem problem = problemOfFileType(old.st_mode);
    return failure(WriteStatus::NotAFile, problem, describeProblem(problem));
  }

  const std::string folder = folderOf(path);
  const std::string stem = temporaryStem(nameOf(path));
  std::string tmp;
  // A file that exists may hold what others must not read: its copy starts private.
  const int fd = makeTemporary(folder, stem, exists ? 0600 : 0666, tmp);
  if (fd < 0) return systemFailure(WriteStatus::CannotCreate, errno, "cannot make a file in the folder " + folder);
  removeLeftovers(folder, stem, tmp, fd);
  if (exists) takeOwnerAndMode(fd, old);

  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return systemFailure(WriteStatus::WriteFailed, error);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = errno;
    ::unlink(tmp.c_str());
    return systemFailure(WriteStatus::CannotReplace, error, "cannot replace it");
  }
  if (const int synced = syncFolder(folder); synced != 0)
    return systemFailure(WriteStatus::WriteFailed, synced, "written, but the folder " + folder + " could not be synced");
  WriteResult done;
  // A file with other hard links is replaced like any other: those names keep the old
  // content whole, where rewriting the shared file in place could leave all of them cut.
  if (exists && old.st_nlink > 1) done.otherNames = static_cast<unsigned long>(old.st_nlink - 1);
  return done;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
  return readUserFile(path, kMaxUserFileBytes, bytes).ok();
}

}  // namespace nt
