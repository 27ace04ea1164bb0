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
  // (iTimeUnit Or eTimeMode). Only once: a set header is not changed again.
  void sbSetHeader(std::int16_t iFormat, std::int16_t eTimeMode, std::int16_t iTimeUnit);
  // -1 while the header is not set.
  int MIDIFormat() const;

  // 0 when the track was taken (it is moved in); 3, leaving the track with the caller,
  // when the header is not set, a format 0 file already has its track, or 65535 tracks
  // are present.
  std::int32_t AddTrack(MidiTrackWriter&& clsSetTrack);
  long TrackCount() const { return static_cast<long>(m_tracks.size()); }
  const MidiTrackWriter& Track(long index) const { return m_tracks.at(static_cast<size_t>(index)); }

  // The whole file: the header with the track count, then every track's bytes.
  std::vector<std::uint8_t> fileBytes();
  // Writes the file safely (a temporary file renamed over the target, so a failure
  // leaves any earlier file whole). 0 on success, 1 on failure.
  std::int32_t lSaveMIDIFile(const std::string& sFileName);
  // The system's words for the last failure of lSaveMIDIFile.
  const std::string& lastSaveError() const { return m_lastSaveError; }

  const ByteBuffer& HeaderData() const { return m_header.ByteData(); }

 private:
  ByteCounter m_header;
  std::vector<MidiTrackWriter> m_tracks;
  std::string m_lastSaveError;
};

}  // namespace nt
