#include "midi/export/MidiExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/FileMessage.h"
#include "base/StateFolders.h"
#include "midi/export/SongToMidi.h"
#include "song/SongFile.h"

namespace nt {

namespace {

// A song text in a file that only this process can have made (mkstemp), removed when
// the export ends whatever happens.
class TemporarySongText {
 public:
  explicit TemporarySongText(std::string_view text) {
    const std::string dir = temporaryFolder();
    std::string tmpl = dir + "/ninetone-export-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
      m_error = "temporary folder " + dir + ": " + std::strerror(errno);
      return;
    }
    m_path = tmpl;
    if (!writeAll(fd, text)) m_error = m_path + ": " + std::strerror(errno);
    if (::close(fd) != 0 && m_error.empty()) m_error = m_path + ": " + std::strerror(errno);
  }
  ~TemporarySongText() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }
  TemporarySongText(const TemporarySongText&) = delete;
  TemporarySongText& operator=(const TemporarySongText&) = delete;

  bool ok() const { return !m_path.empty() && m_error.empty(); }
  const std::string& path() const { return m_path; }
  const std::string& error() const { return m_error; }

 private:
  static bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  std::string m_path;
  std::string m_error;
};

ExportResult fail(ExportStatus status, const std::string& midiPath, FileProblem problem, const std::string& detail,
                  CheckContext ctx) {
  Message m = fileMessage(ctx.texts, MessageKey::MidiNotWritten, MessageKey::ErrorTitle, midiPath, problem, detail, true);
  m.key = kExportFailedKey;
  ctx.prompter.error(m);
  return {status, detail};
}

}  // namespace

ExportResult writeSongAsMidi(SongState& st, const std::string& midiPath, CheckContext ctx) {
  TemporarySongText text(songText(st.song));
  if (!text.ok()) return fail(ExportStatus::TempFileFailed, midiPath, FileProblem::Other, text.error(), ctx);
  const ConvertResult r = convertSongToMidi(text.path(), midiPath, st.VolumeLevels);
  if (!r.ok())
    return fail(r.status == ConvertStatus::CannotReadSong ? ExportStatus::TempFileFailed : ExportStatus::WriteFailed,
                midiPath, r.problem, r.detail, ctx);
  st.SongChanged = false;
  if (r.otherNames > 0) ctx.prompter.information(otherNamesMessage(ctx.texts, midiPath, r.otherNames));
  return {};
}

ExportResult exportSongAsMidi(SongState& st, const std::string& midiPath, CheckContext ctx) {
  if (!checkSongForSave(st, ctx)) return {ExportStatus::CheckFailed, {}};
  return writeSongAsMidi(st, midiPath, ctx);
}

}  // namespace nt
