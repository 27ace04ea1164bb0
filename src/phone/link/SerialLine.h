#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace nt {

using LineClock = std::chrono::steady_clock;
using Deadline = LineClock::time_point;

enum class LineStatus {
  Ok,
  TimedOut,  // the deadline passed
  HungUp,    // the other end closed the line
  Failed,    // any other error of the device
};

struct LineRead {
  LineStatus status = LineStatus::Ok;
  std::string bytes;  // what arrived (never empty when status is Ok)
};

// A byte line with bounded waits: nothing here blocks past its deadline.
class Line {
 public:
  virtual ~Line() = default;
  virtual LineStatus write(std::string_view bytes, Deadline deadline) = 0;
  // Waits for at least one byte, then returns what is waiting.
  virtual LineRead read(Deadline deadline) = 0;
  // Throws away whatever waits unread.
  virtual void discardInput() = 0;
  // The clock the deadlines are measured on, and a wait on it. A test line may keep
  // a clock of its own that runs as its bytes arrive.
  virtual Deadline now() const { return LineClock::now(); }
  virtual void pause(std::chrono::milliseconds span);
};

// A serial device opened raw at 115200 baud, 8N1, RTS/CTS handshake.
class SerialLine : public Line {
 public:
  ~SerialLine() override;
  // Empty error on success; otherwise the system's words for the failure.
  std::string open(const std::string& device);
  void close();
  bool isOpen() const { return m_fd >= 0; }
  int descriptor() const { return m_fd; }
  // The last open failed because this user may not use the device.
  bool permissionDenied() const { return m_permissionDenied; }

  LineStatus write(std::string_view bytes, Deadline deadline) override;
  LineRead read(Deadline deadline) override;
  void discardInput() override;

 private:
  int m_fd = -1;
  bool m_permissionDenied = false;
};

// Sets a terminal raw at 115200 8N1 with RTS/CTS; false when it is not a terminal.
bool setRawLine(int fd);

}  // namespace nt
