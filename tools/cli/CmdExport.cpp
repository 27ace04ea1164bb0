// ninetone-cli export SONG.sng OUT.mid: a song file as a Standard MIDI File, after
// the same checks as the program's Export.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "NotationCommands.h"
#include "StderrPrompter.h"
#include "base/MessageTable.h"
#include "base/Prompter.h"
#include "midi/export/MidiExport.h"
#include "song/SongChecks.h"
#include "song/SongFile.h"
#include "song/SongState.h"

namespace {

int runExport(const std::vector<std::string>& args);

nt::cli::Command exportCommand() {
  return {"export", "export SONG.sng OUT.mid|OUT.musicxml|OUT.rtttl [--part N]",
          "write a song as a Standard MIDI File, a MusicXML score, or one melody (--part, 1-9) as ringtone text, "
          "checked as Export does",
          runExport, "0 written; 1 a check failed or the write failed; 2 wrong arguments"};
}

const nt::cli::CommandRegistration kExport{exportCommand()};

int runExport(const std::vector<std::string>& args) {
  // The ending of the output's name chooses the format.
  if (const std::optional<int> notation = nt::cli::runNotationExport(args)) return *notation;
  if (args.size() != 2) return nt::cli::usageError(exportCommand());
  const std::string& songPath = args[0];
  const std::string& midiPath = args[1];

  nt::SongState st;
  nt::newSong(st, 2);
  if (const nt::ReadResult r = nt::readSongFile(st, songPath); !r.ok())
    return nt::cli::readError("export", songPath, r);
  nt::relayoutSong(st);

  nt::MessageTable texts;
  nt::cli::StderrPrompter prompter;
  const nt::ExportResult r = nt::exportSongAsMidi(st, midiPath, nt::CheckContext{texts, prompter});
  return r.ok() ? 0 : 1;
}

}  // namespace
