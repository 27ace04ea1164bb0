#pragma once

#include <cstdint>
#include <vector>

#include "notation/ScoreTime.h"

namespace nt {

// Where the song can place what a score plays. A song counts 12 ticks a quarter and
// holds sixteenths (3 ticks) and triplet eighths (4 ticks): outside triplets everything
// stands on the sixteenth lines; a triplet group is a window of 12 ticks from a
// sixteenth line, inside one bar, in which all that starts or ends falls on its thirds.
// A time between the lines moves back to the line before it, so the order of events
// never changes.
class TickGrid {
 public:
  static constexpr int kTicksPerQuarter = 12;

  explicit TickGrid(int barTicks) : m_barTicks(barTicks) {}

  // Tells the grid of a time at which something starts or ends (in ticks); settle once
  // all are told, before asking anything.
  void mark(ScoreTime ticks);
  void settle();

  // The tick of the line at or before a time.
  std::int64_t snap(ScoreTime ticks) const;
  bool tripletAt(std::int64_t tick) const;
  // The start of the first triplet window after tick, or limit when none starts before it.
  std::int64_t nextTripletBeat(std::int64_t tick, std::int64_t limit) const;
  bool barLineAt(std::int64_t tick) const { return tick % m_barTicks == 0; }

 private:
  bool fitsWindow(std::int64_t w) const;
  // The window that holds tick, -1 when none does.
  std::int64_t windowAt(std::int64_t tick) const;

  int m_barTicks;
  std::vector<ScoreTime> m_events;
  std::vector<std::int64_t> m_windows;  // starts, ascending
};

}  // namespace nt
