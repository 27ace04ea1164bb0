#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/AtomicFile.h"
#include "song/Song.h"

namespace nt {

// Tempo of a song speed in beats per minute: each speed halves the one above it,
// 250 at speed 4 down to 31.25 at speed 1.
double tempoOfSpeed(int speed);

// The Standard MIDI File of a song, its notes laid out by bars as the song file holds
// them: format 1, 480 ticks a quarter, a conductor track and one track per part on its
// own channel. Notes have velocity 100 and sound for nine tenths of their length; the
// volume levels (0..5) become volume controllers.
std::vector<std::uint8_t> midiFromSong(const Song& song, const std::array<int, kPartCount>& volumeLevels);

// Writes that file safely: it appears under its name only when complete, and a failure
// leaves an earlier file of that name whole.
WriteResult writeMidiFile(const Song& song, const std::array<int, kPartCount>& volumeLevels,
                          const std::string& midiPath);

}  // namespace nt
