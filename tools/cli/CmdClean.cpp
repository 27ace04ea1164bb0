// clean IN.mid OUT.mid: the normalised copy the MIDI import reads.
#include <cstdio>
#include <string>

#include "Command.h"
#include "midi/import/MidiCleaner.h"

namespace nt::cli {
namespace {

// Declared ahead because runClean and kClean name each other; extern lets the const stand here
// without its initialiser.
extern const Command kClean;

int runClean(const std::vector<std::string>& args) {
  // A first argument starting with '-' counts as a wrong option, not as a file name.
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-') return usageError(kClean);
  MidiCleaner cleaner;
  if (cleaner.cleanMidiFile(args[0], args[1]) != 0) {
    std::fprintf(stderr, "ninetone-cli clean: '%s' is refused: %s\n", args[0].c_str(), smfFaultText(cleaner.fault()));
    return 1;
  }
  return 0;
}

const Command kClean{"clean", "clean IN.mid OUT.mid",
                     "normalise a MIDI file for import (one track per channel, notes on sixteenths)", runClean,
                     "0 written; 1 the file is refused; 2 wrong arguments"};

// Stays below kClean, as objects of one source file are initialised in order of definition.
const CommandRegistration kRegistration{kClean};

}  // namespace
}  // namespace nt::cli
