#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileProblem.h"
#include "song/Song.h"

namespace nt {

// Tempo of a song speed in beats per minute: each speed halves the one above it,
// 250 at speed 4 down to 31.25 at speed 1.
double tempoOfSpeed(int speed);

// The Standard MIDI File of a song given as song text (the form the song-file writer
// produces, legacy code page): format 1, 480 ticks a quarter, a conductor track and one
// track per part on its own channel. Notes have velocity 100 and sound for nine tenths
// of their length; the volume levels (0..5) become volume controllers.
std::vector<std::uint8_t> midiFromSongText(std::string_view songText,
                                           const std::array<int, kPartCount>& volumeLevels);

enum class ConvertStatus { Ok, CannotReadSong, CannotWriteMidi };

struct ConvertResult {
  ConvertStatus status = ConvertStatus::Ok;
  std::string detail;  // the system's words for a file failure
  FileProblem problem = FileProblem::None;
  unsigned long otherNames = 0;  // of the MIDI file replaced, which keep the old one
  bool ok() const { return status == ConvertStatus::Ok; }
};

// Reads a song text file and writes its MIDI file safely: the file appears under its
// name only when complete, and a failure leaves an earlier file of that name whole.
ConvertResult convertSongToMidi(const std::string& songTextPath, const std::string& midiPath,
                                const std::array<int, kPartCount>& volumeLevels);

}  // namespace nt
