#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "base/UserFile.h"
#include "song/SongState.h"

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

// "A,B,C" of the import's three rows: each a number from 1 to most, or "-" (0).
// Nothing when the text is not three such items.
std::optional<std::array<int, 3>> parseRows(const std::string& text, int most);

// "note" or "notes", as n asks.
const char* plural(int n, const char* one, const char* many);
// The end of an import report: a part's ", moved up 1 octave" (nothing for 0), and the
// song's "song: N counted notes of LIMIT" line.
void printOctaveShift(int shift);
void printCountedNotes(int counted, int limit);

// The end of an import: the song is written whatever became of it, then the exit status
// says 3 (incomplete: why) or 4 (more notes than the phone holds, checked as the
// program checks a complete import), else 0; 1 when the write failed.
int writeImportedSong(SongState& st, const std::string& path, bool incomplete, const std::string& why);

}  // namespace nt::cli
