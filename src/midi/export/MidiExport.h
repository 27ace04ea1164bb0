#pragma once

#include <string>

#include "song/SongChecks.h"
#include "song/SongState.h"

namespace nt {

enum class ExportStatus {
  Ok,
  CheckFailed,     // a save check refused the song; it showed its own message
  WriteFailed,     // the MIDI file could not be written; nothing half-written is left
};

struct ExportResult {
  ExportStatus status = ExportStatus::Ok;
  std::string detail;  // the system's words for a file failure
  bool ok() const { return status == ExportStatus::Ok; }
};

// Key of the message shown when an export cannot write its files.
inline constexpr const char* kExportFailedKey = "ExportFailed";

// The export of the current song after its file dialog: the song in memory becomes
// the MIDI file, written safely under midiPath. A failure is shown through the prompter
// and leaves songChanged as it was; success clears it. The caller has run
// checkSongForSave.
ExportResult writeSongAsMidi(SongState& st, const std::string& midiPath, CheckContext ctx);

// The same, after the save checks (checkSongForSave) that Export makes first.
ExportResult exportSongAsMidi(SongState& st, const std::string& midiPath, CheckContext ctx);

}  // namespace nt
