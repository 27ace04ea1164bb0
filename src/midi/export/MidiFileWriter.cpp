/*
 * Collects a header and the tracks and joins them into one file. setHeader has to come first,
 * since addTrack refuses tracks without it. The track count stays zero in the header until
 * fileBytes, which save calls, patches it in.
 */
#include "midi/export/MidiFileWriter.h"

#include <string_view>

#include "base/AtomicFile.h"

namespace nt {

void MidiFileWriter::setHeader(std::int16_t format, std::int16_t timeMode, std::int16_t ticksPerQuarter) {
  ByteBuffer& data = m_header.byteData();
  if (data.count() != 0) return;
  data.append("MThd");
  m_header.startCount();
  data.append(format);
  data.append(std::int16_t{0});
  data.append(static_cast<std::int16_t>(ticksPerQuarter | timeMode));
  m_header.endCount();
}

int MidiFileWriter::midiFormat() const {
  const auto& b = m_header.byteData().bytes();
  if (b.size() < 10) return -1;
  // The id and the length take bytes 0 to 7, so the format stands at 8 and 9.
  return 256 * b[8] + b[9];
}

std::int32_t MidiFileWriter::addTrack(MidiTrackWriter&& track) {
  const int format = midiFormat();
  if (format < 0 || (format == 0 && !m_tracks.empty()) || m_tracks.size() >= 65535) return kTrackRefused;
  m_tracks.push_back(std::move(track));
  return 0;
}

std::vector<std::uint8_t> MidiFileWriter::fileBytes() {
  // Offset 10 follows the format. The count is patched on each call, so tracks added between two
  // calls are included; the cast keeps the bits, and 65535 is written FF FF.
  if (m_header.byteData().count() >= 12) m_header.byteData().update(10, static_cast<std::int16_t>(m_tracks.size()));
  size_t total = m_header.byteData().bytes().size();
  for (const auto& t : m_tracks) total += t.bytes().size();
  std::vector<std::uint8_t> out;
  out.reserve(total);
  out = m_header.byteData().bytes();
  out.reserve(total);
  for (const auto& t : m_tracks) out.insert(out.end(), t.bytes().begin(), t.bytes().end());
  return out;
}

std::int32_t MidiFileWriter::save(const std::string& path) {
  const std::vector<std::uint8_t> bytes = fileBytes();
  const WriteResult r = writeFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  m_lastSaveError = r.ok() ? std::string() : r.detail;
  return r.ok() ? 0 : kSaveFailed;
}

}  // namespace nt
