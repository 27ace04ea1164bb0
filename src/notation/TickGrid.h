#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "notation/ScoreTime.h"

namespace nt {

// Where the song can place what a score plays. A song counts 12 ticks a quarter and
// holds sixteenths (3 ticks) and triplet eighths (4 ticks), so each beat of a bar (a
// quarter from the bar's start) is read on one grid: a triplet beat when everything
// that starts or ends inside it falls on its thirds, a sixteenth beat otherwise. A beat
// cut short by the bar line is a sixteenth beat. Times that fall between the lines are
// moved back to the line before them, so the order of events never changes.
class TickGrid {
 public:
  static constexpr int kTicksPerQuarter = 12;

  explicit TickGrid(int barTicks) : m_barTicks(barTicks) {}

  // Tells the grid of a time at which something starts or ends (in ticks).
  void mark(ScoreTime ticks);
  // The tick of the line at or before a time.
  std::int64_t snap(ScoreTime ticks) const;
  bool tripletAt(std::int64_t tick) const;
  // The first tick after tick at which a triplet beat starts, or limit when none does
  // before it.
  std::int64_t nextTripletBeat(std::int64_t tick, std::int64_t limit) const;
  bool barLineAt(std::int64_t tick) const { return tick % m_barTicks == 0; }
  int barTicks() const { return m_barTicks; }

 private:
  struct Beat {
    bool thirds = false;  // something falls on a third of the beat
    bool other = false;   // something falls elsewhere inside it
  };
  // The beat of a tick: its number (bars and beats counted from the song's start) and
  // its first tick; full when the bar does not cut it.
  struct Place {
    std::int64_t beat;
    std::int64_t start;
    bool full;
  };
  Place placeOf(std::int64_t tick) const;
  bool triplet(const Place& p) const;

  int m_barTicks;
  std::unordered_map<std::int64_t, Beat> m_beats;
};

}  // namespace nt
