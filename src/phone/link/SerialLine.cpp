#include "phone/link/SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace nt {

namespace {

int millisecondsUntil(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LineClock::now()).count();
  if (left <= 0) return 0;
  return left > 60000 ? 60000 : static_cast<int>(left) + 1;
}

}  // namespace

void Line::pause(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }

bool setRawLine(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  cfmakeraw(&tio);
  cfsetispeed(&tio, B115200);
  cfsetospeed(&tio, B115200);
  tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE);
  tio.c_cflag |= CS8 | CLOCAL | CREAD | CRTSCTS;
  // With VMIN 1 a non-blocking read of an empty line says EAGAIN, not end of file.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

SerialLine::~SerialLine() { close(); }

std::string SerialLine::open(const std::string& device) {
  close();
  // Non-blocking: opening a port without carrier, or writing while CTS is low, must
  // not hang the program.
  m_permissionDenied = false;
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    m_permissionDenied = errno == EACCES || errno == EPERM;
    return std::strerror(errno);
  }
  // The port is ours alone while the operation runs: a modem manager or a second
  // transfer must not read or write between a request and its reply.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return "the port is in use by another program";
  }
  if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    return why;
  }
  if (!setRawLine(fd)) {
    const std::string why = errno == ENOTTY ? "not a serial line" : std::strerror(errno);
    ::close(fd);
    return why;
  }
  tcflush(fd, TCIOFLUSH);
  m_fd = fd;
  return {};
}

void SerialLine::close() {
  if (m_fd < 0) return;
  // Unsent output is dropped: closing a port with pending output can wait for it.
  tcflush(m_fd, TCOFLUSH);
  // The exclusive mode stays on a terminal that another process keeps open (a
  // pseudo-terminal's other side): it is given back before the close.
  ::ioctl(m_fd, TIOCNXCL);
  ::close(m_fd);
  m_fd = -1;
}

LineStatus SerialLine::write(std::string_view bytes, Deadline deadline) {
  if (m_fd < 0) return LineStatus::Failed;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EIO) return LineStatus::HungUp;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return LineStatus::Failed;
    pollfd p{m_fd, POLLOUT, 0};
    const int wait = millisecondsUntil(deadline);
    if (wait == 0) return LineStatus::TimedOut;
    const int r = ::poll(&p, 1, wait);
    if (r < 0 && errno != EINTR) return LineStatus::Failed;
    if (r > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLOUT)) return LineStatus::HungUp;
  }
  return LineStatus::Ok;
}

LineRead SerialLine::read(Deadline deadline) {
  LineRead out;
  if (m_fd < 0) {
    out.status = LineStatus::Failed;
    return out;
  }
  for (;;) {
    char buffer[4096];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
      out.bytes.assign(buffer, static_cast<size_t>(n));
      return out;
    }
    if (n < 0 && errno == EIO) {
      out.status = LineStatus::HungUp;
      return out;
    }
    if (n == 0) {
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) {
        out.status = LineStatus::HungUp;
        return out;
      }
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      out.status = LineStatus::Failed;
      return out;
    }
    const int wait = millisecondsUntil(deadline);
    if (wait == 0) {
      out.status = LineStatus::TimedOut;
      return out;
    }
    pollfd p{m_fd, POLLIN, 0};
    const int r = ::poll(&p, 1, wait);
    if (r < 0 && errno != EINTR) {
      out.status = LineStatus::Failed;
      return out;
    }
    if (r > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) {
      out.status = LineStatus::HungUp;
      return out;
    }
  }
}

void SerialLine::discardInput() {
  if (m_fd >= 0) tcflush(m_fd, TCIFLUSH);
}

}  // namespace nt
