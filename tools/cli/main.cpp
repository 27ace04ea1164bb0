// ninetone-cli: batch jobs on the program's own libraries.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "Command.h"
#include "base/MessageTable.h"
#include "song/SongChecks.h"
#include "song/SongFile.h"

namespace nt::cli {

// The list is built on the first call, so code that adds commands during static initialisation
// finds it ready whatever order the files are initialised in. It returns a reference to the one
// shared list; main searches it in the order of its entries.
std::vector<Command>& commands() {
  static std::vector<Command> all;
  return all;
}

// Hands back the exit status, so that a command can end with "return usageError(c)".
int usageError(const Command& c) {
  std::fprintf(stderr, "usage: ninetone-cli %s\n", c.usage.c_str());
  return kUsageExit;
}

namespace {

// The reason in words, with the system's own where they add to it.
std::string reasonOf(FileProblem problem, const std::string& detail) {
  // These two problems carry no wording here, so the detail stands alone. Otherwise words W with
  // detail D give "W (D)", and a detail that is empty or equal to the words is not repeated.
  if (problem == FileProblem::None || problem == FileProblem::Other) return detail;
  const std::string words = describeProblem(problem);
  return detail.empty() || detail == words ? words : words + " (" + detail + ")";
}

}  // namespace

int readError(const std::string& command, const std::string& path, const ReadResult& r) {
  std::fprintf(stderr, "ninetone-cli %s: cannot read '%s': %s\n", command.c_str(), path.c_str(),
               reasonOf(r.problem, r.detail).c_str());
  return 1;
}

int writeError(const std::string& command, const std::string& path, const WriteResult& w) {
  std::fprintf(stderr, "ninetone-cli %s: cannot write '%s': %s\n", command.c_str(), path.c_str(),
               reasonOf(w.problem, w.detail).c_str());
  return 1;
}

// Only a notice: the write has succeeded and the exit status stays as it is. One other name reads
// "1 other name (hard link), which keeps", two read "2 other names (hard links), which keep".
void noteOtherNames(const std::string& command, const std::string& path, const WriteResult& w) {
  if (w.otherNames == 0) return;
  std::fprintf(stderr, "ninetone-cli %s: '%s' had %lu other name%s (hard link%s), which keep%s the old content\n",
               command.c_str(), path.c_str(), w.otherNames, w.otherNames == 1 ? "" : "s",
               w.otherNames == 1 ? "" : "s", w.otherNames == 1 ? "s" : "");
}

// Takes exactly three items, each a number from 1 to most or "-" for none. With most 9, "2,-,5"
// gives {2, 0, 5}; a typed 0 is refused, so a 0 in the result can only stand for "-".
std::optional<std::array<int, 3>> parseRows(const std::string& text, int most) {
  std::array<int, 3> rows{};
  size_t start = 0;
  for (size_t r = 0; r < 3; ++r) {
    const size_t comma = text.find(',', start);
    // The first two items must be followed by a comma and the third must not: "1,2" fails at the
    // second item, "1,2,3,4" at the third.
    if ((r < 2) == (comma == std::string::npos)) return std::nullopt;
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // After the last item this wraps round to 0, but the loop ends before start is read again.
    start = comma + 1;
    if (item == "-") continue;
    // Five digits at most keep atoi within the range of int, and the digit test turns away signs
    // and spaces.
    if (item.empty() || item.size() > 5 || item.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    rows[r] = std::atoi(item.c_str());
    if (rows[r] < 1 || rows[r] > most) return std::nullopt;
  }
  return rows;
}

namespace {

// The size check answers nothing and shows nothing: the command tells it.
class QuietPrompter : public Prompter {
 public:
  void error(const Message&) override {}
  void information(const Message&) override {}
  bool askYesNo(const Message&) override { return false; }
  Answer askYesNoCancel(const Message&) override { return Answer::Cancel; }
  std::optional<std::string> askText(const Message&, const std::string&) override { return std::nullopt; }
};

}  // namespace

const char* plural(int n, const char* one, const char* many) { return n == 1 ? one : many; }

// Continues a line already begun, hence the leading comma and no line break. A shift of -2 prints
// ", moved down 2 octaves"; 0 prints nothing.
void printOctaveShift(int shift) {
  if (shift != 0)
    std::printf(", moved %s %d %s", shift > 0 ? "up" : "down", std::abs(shift), plural(std::abs(shift), "octave", "octaves"));
}

void printCountedNotes(int counted, int limit) {
  std::printf("song: %d counted %s of %d\n", counted, plural(counted, "note", "notes"), limit);
}

// The exit status follows a fixed precedence: a failed write gives 1, an incomplete conversion 3,
// a song over the limit 4, otherwise 0.
int writeImportedSong(SongState& st, const std::string& path, bool incomplete, const std::string& why) {
  MessageTable texts;
  QuietPrompter quiet;
  // An incomplete song skips the size check, so it is reported as incomplete and not as too large
  // as well.
  const bool tooLarge = !incomplete && !checkSongSize(st, CheckContext{texts, quiet});
  // The song is written before either condition is reported, so statuses 3 and 4 still leave a
  // file behind.
  const WriteResult w = writeSongFile(st, path);
  if (!w.ok()) return writeError("import", path, w);
  noteOtherNames("import", path, w);
  if (incomplete) {
    std::fprintf(stderr, "ninetone-cli import: Err17: %s; the song keeps what was converted\n", why.c_str());
    return 3;
  }
  if (tooLarge) {
    int counted = 0;
    for (const MelodyPart& part : st.song.parts) counted += noteCount(part.notes);
    std::fprintf(stderr, "ninetone-cli import: Err10: Music size exceeds! %d counted notes, the phone holds %d\n",
                 counted, kMaxSongNotes);
    return 4;
  }
  return 0;
}

}  // namespace nt::cli

namespace {

void printHelp(FILE* out) {
  // auto drops the reference, so this sorts a copy and the shared list keeps its order.
  auto cmds = nt::cli::commands();
  std::sort(cmds.begin(), cmds.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::fputs("usage: ninetone-cli COMMAND [ARGS]\n\ncommands:\n", out);
  for (const auto& c : cmds) std::fprintf(out, "  %-44s %s\n", c.usage.c_str(), c.summary.c_str());
  std::fprintf(out, "  %-44s %s\n", "--help", "this text");
  std::fprintf(out, "  %-44s %s\n", "--version", "the version of the program");
  std::fputs("\n'ninetone-cli COMMAND --help' tells one command's arguments and exit status.\n", out);
}

void printCommandHelp(const nt::cli::Command& c) {
  std::printf("usage: ninetone-cli %s\n\n%s\n\nexit status: %s\n", c.usage.c_str(), c.summary.c_str(),
              c.exits.c_str());
}

// "--help" or "-h" anywhere after the command asks for its help, not for a run.
bool asksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    printHelp(stderr);
    return nt::cli::kUsageExit;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    printHelp(stdout);
    return 0;
  }
  if (name == "--version") {
    std::printf("ninetone-cli %s\n", NT_VERSION);
    return 0;
  }
  for (const auto& c : nt::cli::commands()) {
    if (c.name != name) continue;
    // The arguments start after the command's name; with argc 2 both ends meet and the list is
    // empty.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (asksForHelp(args)) {
      printCommandHelp(c);
      return 0;
    }
    // The command's own result becomes the exit status of the program.
    return c.run(args);
  }
  std::fprintf(stderr, "ninetone-cli: unknown command '%s'\n\n", name.c_str());
  printHelp(stderr);
  return nt::cli::kUsageExit;
}
