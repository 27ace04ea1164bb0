#include "midi/export/MidiFileWriter.h"

#include <string_view>

#include "base/AtomicFile.h"

namespace nt {

void MidiFileWriter::sbSetHeader(std::int16_t iFormat, std::int16_t eTimeMode, std::int16_t iTimeUnit) {
  ByteBuffer& data = m_header.ByteData();
  if (data.Count() != 0) return;
  data.Append("MThd");
  m_header.sbCountStart();
  data.Append(iFormat);
  data.Append(std::int16_t{0});
  data.Append(static_cast<std::int16_t>(iTimeUnit | eTimeMode));
  m_header.sbCountEnd();
}

int MidiFileWriter::MIDIFormat() const {
  const auto& b = m_header.ByteData().bytes();
  if (b.size() < 10) return -1;
  return 256 * b[8] + b[9];
}

std::int32_t MidiFileWriter::AddTrack(MidiTrackWriter&& clsSetTrack) {
  const int format = MIDIFormat();
  if (format < 0 || (format == 0 && !m_tracks.empty()) || m_tracks.size() >= 65535) return kTrackRefused;
  m_tracks.push_back(std::move(clsSetTrack));
  return 0;
}

std::vector<std::uint8_t> MidiFileWriter::fileBytes() {
  if (m_header.ByteData().Count() >= 12) m_header.ByteData().Update(10, static_cast<std::int16_t>(m_tracks.size()));
  size_t total = m_header.ByteData().bytes().size();
  for (const auto& t : m_tracks) total += t.bytes().size();
  std::vector<std::uint8_t> out;
  out.reserve(total);
  out = m_header.ByteData().bytes();
  out.reserve(total);
  for (const auto& t : m_tracks) out.insert(out.end(), t.bytes().begin(), t.bytes().end());
  return out;
}

std::int32_t MidiFileWriter::lSaveMIDIFile(const std::string& sFileName) {
  const std::vector<std::uint8_t> bytes = fileBytes();
  const WriteResult r = writeFileAtomically(
      sFileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  m_lastSaveError = r.ok() ? std::string() : r.detail;
  return r.ok() ? 0 : kSaveFailed;
}

}  // namespace nt
