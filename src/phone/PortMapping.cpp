#include "phone/PortMapping.h"

#include <cstdlib>

namespace nt {

std::string portDevice(int port) {
  if (port < kFirstPort || port > kLastPort) return {};
  const std::string variable = "NINETONE_PORT_" + std::to_string(port);
  if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0') return path;
  if (port <= 4) return "/dev/ttyS" + std::to_string(port - 1);
  if (port <= 10) return "/dev/ttyUSB" + std::to_string(port - 5);
  return "/dev/ttyACM" + std::to_string(port - 11);
}

}  // namespace nt
