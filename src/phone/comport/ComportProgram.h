#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "phone/comport/ComportClient.h"
#include "phone/comport/ComportCommand.h"

namespace nt {

struct ComportSetup {
  std::string folder;  // the application folder: ComInf.ini in, RtnInf.rtn out
  ComportTimings timings;
  // Opens the device of the port; empty line with `error` set when it cannot. Tests
  // and the fuzzer hand in their own lines.
  std::function<std::unique_ptr<Line>(const std::string& device, std::string& error)> openLine;
  // One line per step, for the diagnostic output.
  std::function<void(const std::string&)> log;
};

// Carries out one command line against the phone and returns the result code.
// Writes nothing: see runComport.
int carryOutComport(const std::vector<std::string>& args, const ComportSetup& setup);

// The whole program: the command, then RtnInf.rtn in the folder. Returns the code.
int runComport(const std::vector<std::string>& args, const ComportSetup& setup);

// The device of a real serial port, opened raw at 115200 8N1 with RTS/CTS.
std::unique_ptr<Line> openSerialLine(const std::string& device, std::string& error);

}  // namespace nt
