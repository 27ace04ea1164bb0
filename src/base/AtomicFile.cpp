#include "base/AtomicFile.h"

#include "base/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace nt {

namespace {

long long g_failAfter = -1;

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

enum class InPlace { NotOpened, Written, Failed };

// A file with other hard links is rewritten in place, so every name keeps showing the
// same song; the complete temporary copy is written first, so a full disk is found
// before the file is touched.
InPlace writeInPlace(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return InPlace::NotOpened;
  bool ok = writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  errno = err;
  return ok ? InPlace::Written : InPlace::Failed;
}

}  // namespace

void injectWriteFailureAfter(long long bytes) { g_failAfter = bytes; }

WriteResult writeFileAtomically(const std::string& requested, std::string_view bytes) {
  std::string path;
  if (!followLinks(requested, path)) return {WriteStatus::CannotCreate, requested + ": " + std::strerror(errno)};
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return {WriteStatus::CannotCreate, requested + ": is a folder"};

  std::string tmpl = folderOf(path) + "/." + nameOf(path) + ".XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return {WriteStatus::CannotCreate, std::strerror(errno)};

  // Keep the owner and permissions of the file being replaced (the owner only where
  // the system allows it); a new file gets the usual ones.
  mode_t mode = 0666;
  if (exists) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not ours to give away: the copy stays ours, as any save by this user would.
    }
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  ::fchmod(fd, mode);

  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    return {WriteStatus::WriteFailed, std::strerror(err)};
  }
  if (exists && S_ISREG(st.st_mode) && st.st_nlink > 1) {
    const InPlace done = writeInPlace(path, bytes);
    if (done == InPlace::Written) {
      ::unlink(tmpl.c_str());
      return {};
    }
    if (done == InPlace::Failed) {
      // The file may now be half written: this name gets the complete copy, and the
      // user is told that its other names no longer show the song.
      err = errno;
      if (::rename(tmpl.c_str(), path.c_str()) != 0) ::unlink(tmpl.c_str());
      return {WriteStatus::WriteFailed, std::string(std::strerror(err)) +
                                            " (the file had other hard links, which may now be damaged)"};
    }
    // A file we may not write but may replace (read-only, in our folder): replaced as
    // any other, which parts it from its other names.
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmpl.c_str());
    return {WriteStatus::CannotReplace, std::strerror(err)};
  }
  return {};
}

bool readWholeFile(const std::string& path, std::string& bytes) {
  // Regular files only: a pipe or a device given as a file would block or never end.
  return readUserFile(path, std::numeric_limits<std::size_t>::max(), bytes).ok();
}

}  // namespace nt
