#pragma once

#include <string>
#include <vector>

namespace nt {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 16;

// The serial port numbers of one kind of device: ports first..last are the devices
// stem + 0, stem + 1, ...
struct PortRange {
  int first;
  int last;
  const char* stem;
  const char* kind;  // what such a device is, in a few words
};

// The devices of the port numbers, shared by the program and the transfer program:
//   1..4   /dev/ttyS0..3    (built-in serial ports)
//   5..10  /dev/ttyUSB0..5  (USB serial adapters)
//   11..16 /dev/ttyACM0..5  (USB modems; phones usually appear here)
const std::vector<PortRange>& portRanges();

// The device of a serial port number. NINETONE_PORT_<n>=/path, when set and not
// empty, takes port n to that path instead (a pseudo-terminal in tests). Empty for a
// number outside 1..16.
std::string portDevice(int port);

// A port number as the user is told of it, with its device: "3 (/dev/ttyS2)".
std::string portWithDevice(int port);

// The table of portRanges() as lines of text ("1 to 4    /dev/ttyS0 to /dev/ttyS3   ..."),
// for a program's --help.
std::string portRangesText(const std::string& indent);

}  // namespace nt
