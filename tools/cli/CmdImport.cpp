// import IN.mid OUT.sng --channels A,B,C [--fit-octaves] [--from-first-note]
// [--chords top|lowest]: a MIDI file (.mid, .midi or .kar) into a song, as the program's
// Import does with the channels chosen in the dialog and the picker's automatic choice;
// prints what became of each channel.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Command.h"
#include "NotationCommands.h"
#include "base/MessageTable.h"
#include "base/StateFolders.h"
#include "midi/import/ImportMidi.h"
#include "song/SongChecks.h"
#include "song/SongFile.h"

namespace nt::cli {
namespace {

// Reads the options, imports the chosen MIDI channels into a new song through a temporary folder,
// prints a report and saves the song. Each chosen channel fills a group of three melodies, picked
// by its place in the --channels list. A refused file or an unknown format ends the command before
// the output is touched; an incomplete or oversized import is still saved and shows only in the
// exit status. The prompter and the picker stand in for the program's windows, so nothing waits
// for a user.
extern const Command kImport;

// The import's messages, kept for the summary the command prints.
class CollectingPrompter : public Prompter {
 public:
  std::vector<std::string> keys;
  void error(const Message& m) override { keys.push_back(m.key); }
  void information(const Message& m) override { keys.push_back(m.key); }
  bool askYesNo(const Message&) override { return false; }
  Answer askYesNoCancel(const Message&) override { return Answer::Cancel; }
  std::optional<std::string> askText(const Message&, const std::string&) override { return std::nullopt; }
};

// "A,B,C": each 1 to 16 or "-"; the dialog's rule applies (no channel twice, one chosen).
bool parseChannels(const std::string& text, std::array<int, 3>& rows) {
  const auto parsed = parseRows(text, 16);
  if (!parsed) return false;
  rows = *parsed;  // "-" reads as 0, the dialog's "NoChoice"
  return checkChannelRows(rows).okEnabled;
}

// A private folder for the normalised copy, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = temporaryFolder() + "/ninetone-import-XXXXXX";
    if (char* made = mkdtemp(pattern.data())) m_path = made;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  const std::string& path() const { return m_path; }

 private:
  // Empty when no folder could be made; the caller has to test this before using the path.
  std::string m_path;
};


// The import report, one line per chosen channel and one for the song.
void printReport(const ImportReport& report) {
  for (const ChannelImportReport& c : report.channels) {
    std::printf("melodies %d-%d: channel %d: %d %s taken, %d outside the phone's range written as rests, "
                "%d dropped (more than ten at once), %d dropped from chords, %d too short for the phone's grid, %s",
                3 * c.row + 1, 3 * c.row + 3, c.channel, c.notesTaken, plural(c.notesTaken, "note", "notes"),
                c.notesOutOfRange, c.notesDropped, c.notesDroppedFromChords, c.notesTooShort,
                c.cut ? "cut at 1000 tokens" : "not cut");
    printOctaveShift(c.octaveShift);
    std::printf("\n");
  }
  printCountedNotes(report.countedNotes, report.noteLimit);
}

int runImport(const std::vector<std::string>& args) {
  // Scores and ringtone text are told from MIDI files by their content.
  if (const std::optional<int> notation = runNotationImport(args)) return *notation;
  std::vector<std::string> files;
  std::string channels;
  bool fitOctaves = false, fromFirstNote = false;
  ChordChoice chords = ChordChoice::TuneOnTop;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--channels" && i + 1 < args.size())
      channels = args[++i];
    else if (args[i] == "--fit-octaves")
      fitOctaves = true;
    else if (args[i] == "--from-first-note")
      fromFirstNote = true;
    else if (args[i] == "--chords" && i + 1 < args.size() && (args[i + 1] == "top" || args[i + 1] == "lowest"))
      chords = args[++i] == "top" ? ChordChoice::TuneOnTop : ChordChoice::FromBottom;
    else if (!args[i].empty() && args[i][0] != '-')
      files.push_back(args[i]);
    else
      return usageError(kImport);
  }
  std::array<int, 3> rows{};
  if (files.size() != 2 || !parseChannels(channels, rows)) return usageError(kImport);

  TempFolder folder;
  if (folder.path().empty()) {
    std::fprintf(stderr, "ninetone-cli import: cannot make a temporary folder: %s\n", std::strerror(errno));
    return 1;
  }
  SongState st;
  newSong(st, 2);
  MessageTable texts;
  CollectingPrompter prompter;
  AutoNotePicker picker(chords);
  ChannelChoice choice = ChannelChoice::fromRows(rows);
  choice.fitOctaves = fitOctaves;
  choice.fromFirstNote = fromFirstNote;
  const ImportResult r = ImportMidi(st, files[0], choice, ImportContext{folder.path(), texts, prompter, picker});
  if (r.status == ImportStatus::Rejected) {
    std::fprintf(stderr, "ninetone-cli import: Err18: '%s' is refused: %s\n", files[0].c_str(), smfFaultText(r.fault));
    return 1;
  }
  if (r.status == ImportStatus::BadFormat) {
    std::fprintf(stderr, "ninetone-cli import: Err16: the normalised file has an unknown format\n");
    return 1;
  }
  printReport(r.report);
  const int written = writeImportedSong(st, files[1], r.status == ImportStatus::Incomplete,
                                        "a channel did not convert completely (a line would pass 1000 tokens, or it "
                                        "sounds ten notes at once)");
  if (written != 0) return written;
  // Notes there were, but none the phone can play: written, yet not a success.
  int taken = 0, outside = 0;
  for (const ChannelImportReport& c : r.report.channels) {
    taken += c.notesTaken;
    outside += c.notesOutOfRange;
  }
  if (taken == 0 && outside > 0) {
    std::fprintf(stderr,
                 "ninetone-cli import: every note of the chosen channels lies outside the phone's range (A4 to B7); "
                 "the song has no notes (try --fit-octaves)\n");
    return 5;
  }
  return 0;
}

const Command kImport{"import",
                      "import IN OUT.sng (--channels A,B,C | --parts A,B,C | --tune N) [--fit-octaves] "
                      "[--from-first-note] [--chords top|lowest]",
                      "import MIDI channels (1-16 or -) or MusicXML parts (1.. or -) into melodies 1-3, 4-6, 7-9, "
                      "or a ringtone tune into melody 1",
                      runImport,
                      "0 written; 1 nothing written; 2 wrong arguments; 3 written, a channel did not convert "
                      "completely (a score: chords not reduced); 4 written, more than 340 counted notes (too large for "
                      "the phone); 5 written, nothing of the chosen channels, parts or tune in the phone's range"};

const CommandRegistration kRegistration{kImport};

}  // namespace
}  // namespace nt::cli
