#pragma once

#include <functional>
#include <string>
#include <vector>

#include "phone/comport/ComportClient.h"
#include "phone/comport/ComportCommand.h"

namespace nt {

struct ComportSetup {
  std::string folder;  // the settings folder: ComInf.ini
  ComportTimings timings;
  // One line per step, for the diagnostic output.
  std::function<void(const std::string&)> log;
  // Told the port's descriptor once it is open, so that a signal handler can give the
  // port back before the program ends.
  std::function<void(int)> lineOpened;
  // Called when the outcome is known, before RtnInf.rtn and the data file are written:
  // from here on the run goes to its end (the program holds back its stop signals), so
  // a stop never leaves a half-written file behind.
  std::function<void()> finishing;
};

// Carries out one command line against the phone and returns the result code.
// Writes nothing: see runComport.
int carryOutComport(const std::vector<std::string>& args, const ComportSetup& setup);

// The whole program: the command, then RtnInf.rtn in resultFolder (the settings folder
// when empty). Returns the code.
int runComport(const std::vector<std::string>& args, const ComportSetup& setup,
               const std::string& resultFolder = {});


}  // namespace nt
