#include "phone/emu/PhoneServer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace nt {

namespace {

// Replies that cannot leave for this long are dropped: nobody reads the line.
constexpr auto kStuckOutput = std::chrono::seconds(2);

}  // namespace

void servePhone(int master, PhoneSession& session, const std::atomic<bool>& stop, int baud) {
  std::string output;
  LineClock::time_point outputSince{};
  while (!stop) {
    const auto now = LineClock::now();
    int wait = 200;
    if (const auto due = session.nextTick()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - now).count() + 1;
      wait = static_cast<int>(std::clamp<long long>(left, 0, 200));
    }
    pollfd p{master, static_cast<short>(POLLIN | (output.empty() ? 0 : POLLOUT)), 0};
    const int r = ::poll(&p, 1, wait);
    if (r < 0 && errno != EINTR) break;

    if (r > 0 && (p.revents & POLLIN)) {
      // At a line speed, read in small pieces and wait for the time they take.
      char buffer[4096];
      const size_t want = baud > 0 ? 32 : sizeof buffer;
      const ssize_t n = ::read(master, buffer, want);
      if (n > 0) {
        output += session.receive(std::string_view(buffer, static_cast<size_t>(n)), LineClock::now());
        if (baud > 0) std::this_thread::sleep_for(std::chrono::microseconds(n * 10 * 1000000L / baud));
      }
    }
    output += session.tick(LineClock::now());

    if (!output.empty()) {
      if (outputSince == LineClock::time_point{}) outputSince = LineClock::now();
      // At a line speed, replies leave in small pieces too, each after its time.
      const size_t want = baud > 0 ? std::min<size_t>(output.size(), 32) : output.size();
      const ssize_t n = ::write(master, output.data(), want);
      if (n > 0) {
        output.erase(0, static_cast<size_t>(n));
        outputSince = output.empty() ? LineClock::time_point{} : LineClock::now();
        if (baud > 0) std::this_thread::sleep_for(std::chrono::microseconds(n * 10 * 1000000L / baud));
      } else if (LineClock::now() - outputSince > kStuckOutput) {
        output.clear();
        outputSince = {};
      }
    }
  }
}

}  // namespace nt
