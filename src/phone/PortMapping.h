#pragma once

#include <string>

namespace nt {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 16;

// The device of a serial port number, shared by the program and the transfer program:
//   1..4   /dev/ttyS0..3    (built-in serial ports)
//   5..10  /dev/ttyUSB0..5  (USB serial adapters)
//   11..16 /dev/ttyACM0..5  (USB modems; phones usually appear here)
// NINETONE_PORT_<n>=/path, when set and not empty, takes port n to that path instead
// (a pseudo-terminal in tests). Empty for a number outside 1..16.
std::string portDevice(int port);

}  // namespace nt
