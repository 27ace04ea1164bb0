/*
 * Writes the song in memory as a MIDI file and reports the outcome. exportSongAsMidi runs the save
 * checks and hands over to writeSongAsMidi, which leaves through fail when the write does not
 * succeed, so the error is both shown and returned.
 */
#include "midi/export/MidiExport.h"

#include "base/FileMessage.h"
#include "midi/export/SongToMidi.h"

namespace nt {

namespace {

ExportResult fail(ExportStatus status, const std::string& midiPath, FileProblem problem, const std::string& detail,
                  CheckContext ctx) {
  Message m = fileMessage(ctx.texts, MessageKey::MidiNotWritten, MessageKey::ErrorTitle, midiPath, problem, detail, true);
  m.key = kExportFailedKey;
  ctx.prompter.error(m);
  return {status, detail};
}

}  // namespace

ExportResult writeSongAsMidi(SongState& st, const std::string& midiPath, CheckContext ctx) {
  const WriteResult r = writeMidiFile(st.song, partVolumes(st.song), midiPath);
  if (!r.ok()) return fail(ExportStatus::WriteFailed, midiPath, r.problem, r.detail, ctx);
  st.songChanged = false;
  // The file is already written here, so this message only informs and the result is still Ok.
  if (r.otherNames > 0) ctx.prompter.information(otherNamesMessage(ctx.texts, midiPath, r.otherNames));
  return {};
}

ExportResult exportSongAsMidi(SongState& st, const std::string& midiPath, CheckContext ctx) {
  if (!checkSongForSave(st, ctx)) return {ExportStatus::CheckFailed, {}};
  return writeSongAsMidi(st, midiPath, ctx);
}

}  // namespace nt
