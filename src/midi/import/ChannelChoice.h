#pragma once

#include <array>

namespace nt {

constexpr int kNoChoice = 0;  // a row of the channel dialog that says "NoChoice"

// The tracks of the normalised file an import reads: slot 0 the conductor (always 1),
// slot s the track of the channel chosen in dialog row s - 1 (channel + 1), -1 for none.
struct ChannelChoice {
  std::array<int, 4> tracks{1, -1, -1, -1};
  // Move each chosen channel by whole octaves so that most of its notes fall in the
  // phone's range (the dialog's option, off by default).
  bool fitOctaves = false;
  // Leave out the whole bars of silence before the first note of the chosen channels
  // (the dialog's "Start at the bar of the first note", off by default).
  bool fromFirstNote = false;

  // From the three rows of the dialog: a channel 1..16 each, or kNoChoice.
  static ChannelChoice fromRows(const std::array<int, 3>& rows);
};

// The channel dialog's check of its three rows: a row whose channel another row shows
// too is marked; OK needs no channel chosen twice and at least one row chosen.
struct ChannelRowsCheck {
  std::array<bool, 3> duplicate{};
  bool okEnabled = false;
};
ChannelRowsCheck checkChannelRows(const std::array<int, 3>& rows);

}  // namespace nt
