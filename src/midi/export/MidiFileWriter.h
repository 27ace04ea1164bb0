#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "midi/export/ByteCounter.h"
#include "midi/export/MidiTrackWriter.h"

namespace nt {

// The header chunk of a Standard MIDI File, the tracks in the order they were added,
// and the writing of the whole file.
class MidiFileWriter {
 public:
  static constexpr std::int32_t kTrackRefused = 3;
  static constexpr std::int32_t kSaveFailed = 1;

  // "MThd", length 6, format, track count (filled in on saving) and division
  // (ticksPerQuarter Or timeMode). Only once: a set header is not changed again.
  void setHeader(std::int16_t format, std::int16_t timeMode, std::int16_t ticksPerQuarter);
  // -1 while the header is not set.
  int midiFormat() const;

  // 0 when the track was taken (it is moved in); 3, leaving the track with the caller,
  // when the header is not set, a format 0 file already has its track, or 65535 tracks
  // are present.
  std::int32_t addTrack(MidiTrackWriter&& track);
  long trackCount() const { return static_cast<long>(m_tracks.size()); }
  const MidiTrackWriter& track(long index) const { return m_tracks.at(static_cast<size_t>(index)); }

  // The whole file: the header with the track count, then every track's bytes.
  std::vector<std::uint8_t> fileBytes();
  // Writes the file safely (a temporary file renamed over the target, so a failure
  // leaves any earlier file whole). 0 on success, 1 on failure.
  std::int32_t save(const std::string& path);
  // The system's words for the last failure of save.
  const std::string& lastSaveError() const { return m_lastSaveError; }

  const ByteBuffer& headerData() const { return m_header.byteData(); }

 private:
  ByteCounter m_header;
  std::vector<MidiTrackWriter> m_tracks;
  std::string m_lastSaveError;
};

}  // namespace nt
