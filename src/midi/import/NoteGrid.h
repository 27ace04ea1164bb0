#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace nt {

// A note of one channel in source ticks, as the cleaner pairs it.
struct SourceNote {
  std::int64_t start = 0;
  std::int64_t length = 0;
};

// A note on the import's grid, in ticks of 480 a quarter; dropped when two notes of a
// one-voice channel fall in one slot of the grid.
struct GridNote {
  std::int64_t start = 0;
  std::int64_t length = 0;
  bool dropped = false;
};

// The grid of one MIDI channel. Beats are quarters counted from the start of the track.
// Most beats are cut into sixteenths; a beat whose starts all lie near its thirds, one
// of them away from every sixteenth, is cut into triplet eighths, unless a bar line
// cuts the beat. Starts are rounded down to their line (a start in a triplet beat goes
// to the nearest third). A note that starts and ends exactly on lines was written at
// its length and keeps it; any other note is taken as played short and stretched by a
// ninth, no further than the next start when it ended before that start, and its end
// rounded down to a line. A note that sounded lasts a sixteenth at least, a triplet
// eighth when it starts in a triplet beat. A channel that never sounds two notes at once
// stays one voice: where two of its starts fall in one slot the first is kept, cut at
// the next kept start, and the others are dropped.
class ChannelGrid {
 public:
  // notes ascending by start; division a multiple of 12; barTicks the bar of the first
  // time signature in source ticks.
  ChannelGrid(std::span<const SourceNote> notes, int division, std::int64_t barTicks);

  // The notes on the grid, in the order given (out is reused).
  void place(std::vector<GridNote>& out) const;

  bool oneVoice() const { return m_oneVoice; }
  bool tripletBeat(std::int64_t beat) const;

 private:
  std::int64_t startOnGrid(std::int64_t t) const;
  std::int64_t endOnGrid(std::int64_t t) const;
  bool onLine(std::int64_t t) const;
  GridNote placeOne(const SourceNote& n, const std::int64_t* next) const;

  std::span<const SourceNote> m_notes;
  std::int64_t m_division;
  std::vector<std::int64_t> m_tripletBeats;  // ascending
  std::vector<std::int64_t> m_starts;        // distinct starts, ascending
  bool m_oneVoice = true;
  bool m_fullLength = false;  // some note ends exactly where the channel's next one starts
};

// Ticks of the grid: a quarter, a sixteenth, a triplet eighth.
constexpr std::int64_t kGridQuarter = 480;
constexpr std::int64_t kGridSixteenth = 120;
constexpr std::int64_t kGridTriplet = 160;

}  // namespace nt
