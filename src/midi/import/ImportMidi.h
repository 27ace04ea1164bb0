#pragma once

#include <string>
#include <string_view>

#include "base/MessageTable.h"
#include "base/Prompter.h"
#include "midi/import/ChannelChoice.h"
#include "midi/import/ConvertChannelTrack.h"
#include "midi/import/ImportReport.h"
#include "midi/import/NotePicker.h"
#include "midi/import/SmfReader.h"
#include "song/SongState.h"

namespace nt {

enum class ImportStatus {
  Ok,
  Rejected,    // the cleaner refused the file (Err18); the song is untouched
  BadFormat,   // the normalised file is not format 0 or 1 (Err16); the song is untouched
  Incomplete,  // a channel did not convert completely (Err17); its lines are kept
};

struct ImportResult {
  ImportStatus status = ImportStatus::Ok;
  SmfFault fault = SmfFault::None;  // why the cleaner refused the file
  ImportReport report;              // what became of each chosen channel
  bool ok() const { return status == ImportStatus::Ok; }
};

// Sets the song's name, speed and rhythm from the conductor track of the normalised
// file (the track's data, without its chunk header).
void ReadSongSettings(std::string_view track, Song& song);

class MidiCleaner;

// The conversion of a normalised file: settings from track 1, the chosen channels into
// WorkLines (moved by octaves, and the leading whole bars left out, when the choice
// asks), triplets completed, every line with a note copied into its part, and the report
// of what became of each chosen channel. With the cleaner that made the file, its notes
// are taken as it placed them.
ImportResult importNormalised(std::string_view normalised, const ChannelChoice& choice, NotePicker& picker,
                              Song& song, WorkLines& work, const MidiCleaner* cleaned = nullptr);

struct ImportContext {
  // Where "clean.mid" lives during the import; when it cannot be written there, a
  // private temporary folder holds it instead.
  std::string appFolder;
  const MessageTable& texts;
  Prompter& prompter;
  NotePicker& picker;
};

// Imports a Standard MIDI File into the song, which the caller has just reset with
// newSong. The channels come from the channel dialog. Shows Err18, Err16 or Err17 on
// failure. The normalised copy "clean.mid" is deleted whatever happens.
ImportResult ImportMidi(SongState& st, const std::string& path, const ChannelChoice& choice, const ImportContext& ctx);

}  // namespace nt
