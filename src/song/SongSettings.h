#pragma once

#include <array>
#include <string>

#include "song/SongState.h"

namespace nt {

// The song's settings the main window changes: name, speed, shift, rhythm and the
// parts' volumes. Notes are not part of them.
struct SongSettings {
  std::string name;
  int speed = 0;
  int shift = 0;
  int rhythmNumerator = 0;
  int rhythmDenominator = 0;
  std::array<int, kPartCount> volumes{};

  bool operator==(const SongSettings&) const = default;
};

SongSettings captureSettings(const SongState& st);
// Puts settings back into the song, with what shows them; a different rhythm lays the
// parts out for it again.
void applySettings(SongState& st, const SongSettings& settings);

}  // namespace nt
