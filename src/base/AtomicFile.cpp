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

}  // namespace

void injectWriteFailureAfter(long long bytes) { g_failAfter = bytes; }

WriteResult writeFileAtomically(const std::string& path, std::string_view bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return {WriteStatus::CannotCreate, path + ": is a folder"};

  std::string tmpl = folderOf(path) + "/." + nameOf(path) + ".XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return {WriteStatus::CannotCreate, std::strerror(errno)};

  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  mode_t mode = 0666;
  if (::stat(path.c_str(), &st) == 0) {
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
