#include "base/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nt {

namespace {

ReadResult failure(ReadStatus status, FileProblem problem, std::string detail, std::string& bytes) {
  bytes.clear();
  return {status, std::move(detail), problem};
}

ReadResult systemFailure(int error, std::string& bytes) {
  const FileProblem problem = problemOfReadError(error);
  const ReadStatus status = problem == FileProblem::Missing  ? ReadStatus::Missing
                            : problem == FileProblem::Folder ? ReadStatus::NotAFile
                                                             : ReadStatus::Unreadable;
  return failure(status, problem, std::strerror(error), bytes);
}

ReadResult notAFile(mode_t mode, std::string& bytes) {
  const FileProblem problem = problemOfFileType(mode);
  return failure(ReadStatus::NotAFile, problem, describeProblem(problem), bytes);
}

ReadResult tooLarge(std::size_t maxBytes, std::string& bytes) {
  return failure(ReadStatus::TooLarge, FileProblem::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes",
                 bytes);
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

// Reads a regular file, at most maxBytes of it; a whole read refuses a file with more.
ReadResult readRegularFile(const std::string& path, std::size_t maxBytes, bool whole, std::string& bytes) {
  // The type is looked at before opening: opening some devices already does something.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return systemFailure(errno, bytes);
  if (!S_ISREG(st.st_mode)) return notAFile(st.st_mode, bytes);
  if (whole && static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge(maxBytes, bytes);

  // Non-blocking, so that a file swapped for a pipe after the look cannot hang the open.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return systemFailure(errno, bytes);
  if (::fstat(fd.get(), &st) != 0) return systemFailure(errno, bytes);
  if (!S_ISREG(st.st_mode)) return notAFile(st.st_mode, bytes);

  bytes.clear();
  const auto expected = static_cast<unsigned long long>(st.st_size);
  bytes.reserve(static_cast<std::size_t>(expected < maxBytes ? expected : maxBytes));
  // A file that grows while it is read is still held to the limit.
  char block[1 << 16];
  for (;;) {
    const std::size_t room = maxBytes - bytes.size();
    // A whole read asks for one byte more than the room, to see a file that is too large.
    const std::size_t want = whole ? sizeof block : (room < sizeof block ? room : sizeof block);
    if (want == 0) break;
    const ssize_t n = ::read(fd.get(), block, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemFailure(errno, bytes);
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > room) return tooLarge(maxBytes, bytes);
    bytes.append(block, static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

ReadResult readUserFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  return readRegularFile(path, maxBytes, true, bytes);
}

ReadResult readUserFileHead(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  return readRegularFile(path, maxBytes, false, bytes);
}

}  // namespace nt
