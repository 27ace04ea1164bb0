/*
 * Maps port numbers to device paths through one table, which also supplies the help text, so both
 * follow a change to the ranges.
 */
#include "phone/PortMapping.h"

#include <cstdio>
#include <cstdlib>

namespace nt {

const std::vector<PortRange>& portRanges() {
  static const std::vector<PortRange> ranges = {
      {1, 4, "/dev/ttyS", "built-in serial ports"},
      {5, 10, "/dev/ttyUSB", "USB serial adapters"},
      {11, 16, "/dev/ttyACM", "USB modems; phones usually appear here"},
  };
  return ranges;
}

std::string portDevice(int port) {
  if (port < kFirstPort || port > kLastPort) return {};
  const std::string variable = "NINETONE_PORT_" + std::to_string(port);
  // An empty variable counts as unset and falls through to the table.
  if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0') return path;
  // Testing only the upper end works because the ranges ascend without gaps. Port 7 passes the
  // first range and becomes /dev/ttyUSB2, from 7 - 5.
  for (const PortRange& r : portRanges())
    if (port <= r.last) return r.stem + std::to_string(port - r.first);
  return {};
}

std::string portWithDevice(int port) {
  const std::string device = portDevice(port);
  return std::to_string(port) + (device.empty() ? std::string() : " (" + device + ")");
}

std::string portRangesText(const std::string& indent) {
  std::string text;
  for (const PortRange& r : portRanges()) {
    char line[160];
    const std::string ports = std::to_string(r.first) + " to " + std::to_string(r.last);
    const std::string devices = r.stem + std::string("0 to ") + r.stem + std::to_string(r.last - r.first);
    // A line is cut at 159 characters, line end included, so the indent must stay short.
    std::snprintf(line, sizeof line, "%s%-9s %-28s %s\n", indent.c_str(), ports.c_str(), devices.c_str(), r.kind);
    text += line;
  }
  return text;
}

}  // namespace nt
