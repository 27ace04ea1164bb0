#include "base/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nt {

namespace {

ReadResult failure(ReadStatus status, std::string detail, std::string& bytes) {
  bytes.clear();
  return {status, std::move(detail)};
}

std::string tooLarge(std::size_t maxBytes) {
  return "larger than " + std::to_string(maxBytes) + " bytes";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

}  // namespace

ReadResult readUserFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  // The type is looked at before opening: opening some devices already does something.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return failure(errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable,
                   std::strerror(errno), bytes);
  if (!S_ISREG(st.st_mode)) return failure(ReadStatus::NotAFile, "not a regular file", bytes);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return failure(ReadStatus::TooLarge, tooLarge(maxBytes), bytes);

  // Non-blocking, so that a file swapped for a pipe after the look cannot hang the open.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return failure(ReadStatus::Unreadable, std::strerror(errno), bytes);
  if (::fstat(fd.get(), &st) != 0) return failure(ReadStatus::Unreadable, std::strerror(errno), bytes);
  if (!S_ISREG(st.st_mode)) return failure(ReadStatus::NotAFile, "not a regular file", bytes);

  bytes.clear();
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  // A file that grows while it is read is still held to the limit.
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(ReadStatus::Unreadable, std::strerror(errno), bytes);
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > maxBytes - bytes.size())
      return failure(ReadStatus::TooLarge, tooLarge(maxBytes), bytes);
    bytes.append(block, static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace nt
