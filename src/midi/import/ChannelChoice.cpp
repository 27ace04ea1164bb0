/*
 * Turns the dialog's three channel rows into track slots for the import and checks the same rows
 * for repeated channels.
 */
#include "midi/import/ChannelChoice.h"

#include <cstddef>

namespace nt {

ChannelChoice ChannelChoice::fromRows(const std::array<int, 3>& rows) {
  ChannelChoice c;
  // Channel 10 in row 0 puts track 11 in slot 1; kNoChoice or a number outside 1..16 puts -1.
  for (std::size_t r = 0; r < 3; ++r) c.tracks[r + 1] = rows[r] >= 1 && rows[r] <= 16 ? rows[r] + 1 : -1;
  return c;
}

ChannelRowsCheck checkChannelRows(const std::array<int, 3>& rows) {
  ChannelRowsCheck check;
  bool anyChosen = false, anyTwice = false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (rows[i] == kNoChoice) continue;
    anyChosen = true;
    for (std::size_t j = 0; j < 3; ++j)
      if (j != i && rows[j] == rows[i]) check.duplicate[i] = true;
    anyTwice = anyTwice || check.duplicate[i];
  }
  check.okEnabled = anyChosen && !anyTwice;
  return check;
}

}  // namespace nt
