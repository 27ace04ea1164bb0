#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "base/UserFile.h"

namespace nt::cli {

// One subcommand of ninetone-cli. Each lives in its own Cmd*.cpp file and registers
// itself with a static CommandRegistration.
struct Command {
  std::string name;
  std::string usage;    // "layout SONG.sng"
  std::string summary;  // one line for --help
  // Arguments after the subcommand's name. Returns the exit code; prints only to the
  // streams. Exit 2 with the usage on stderr for wrong arguments.
  std::function<int(const std::vector<std::string>& args)> run;
  // Every exit status the command returns and what it means, for --help and the README.
  std::string exits;
};

std::vector<Command>& commands();

struct CommandRegistration {
  explicit CommandRegistration(Command c) { commands().push_back(std::move(c)); }
};

// Prints "usage: ninetone-cli " + usage to stderr and returns 2.
int usageError(const Command& c);

// The exit status of a wrong command line, the same for every command.
constexpr int kUsageExit = 2;

// Prints why a file the user named was not read ("ninetone-cli NAME: cannot read
// 'PATH': " and the reason) and returns 1.
int readError(const std::string& command, const std::string& path, const ReadResult& r);
// Prints why an output was not written ("ninetone-cli NAME: cannot write 'PATH': ...")
// and returns 1.
int writeError(const std::string& command, const std::string& path, const WriteResult& w);
// After a write that replaced a file with other hard links: a note that those keep the
// old content.
void noteOtherNames(const std::string& command, const std::string& path, const WriteResult& w);

}  // namespace nt::cli
