#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "midi/import/VoiceLine.h"

namespace nt {

// The beats of a channel that are cut into triplet eighths, and the ticks (480 a
// quarter) left out before position 0 of its lines. Positions of lines are units (48 a
// whole note, 40 ticks each); beats are counted from the start of the track.
class LineGrid {
 public:
  LineGrid() = default;
  LineGrid(std::vector<std::int64_t> tripletBeats, std::int64_t leaveOut);

  bool tripletBeat(std::int64_t beat) const;
  std::int64_t tickOf(std::int64_t units) const { return m_leaveOut + 40 * units; }
  std::int64_t unitsOf(std::int64_t tick) const { return (tick - m_leaveOut) / 40; }
  // A tick rounded down to a line of its beat: a triplet eighth in a triplet beat, else
  // a sixteenth.
  std::int64_t lineAtOrBefore(std::int64_t tick) const;

  // The pieces a span of ticks is written in: inside a triplet beat that the span does
  // not fill, triplet eighths (length 160 each); elsewhere one piece of a multiple of a
  // sixteenth for the tables. Both ends lie on lines.
  struct Piece {
    std::int64_t ticks;
    bool triplet;
  };
  std::vector<Piece> pieces(std::int64_t from, std::int64_t to) const;

 private:
  std::vector<std::int64_t> m_tripletBeats;  // ascending
  std::int64_t m_leaveOut = 0;
};

// Writes notes and rests into a line at their exact places, beat by beat where a
// triplet beat is touched, every token counted against the line's room.
class LineWriter {
 public:
  LineWriter(VoiceLine& line, const LineGrid& grid) : m_line(line), m_grid(grid) {}

  // Rests from the line's position up to units; false (nothing written) when they do
  // not fit. A position at or before the line's does nothing.
  bool restUpTo(std::int64_t units);
  // A note of the given head (a rest head for keys off the phone) from the line's
  // position up to units, its pieces tied, the last untied; false when it does not fit.
  bool noteUpTo(std::int64_t units, std::string_view head);

 private:
  bool write(std::int64_t units, std::string_view head);

  VoiceLine& m_line;
  const LineGrid& m_grid;
};

// Drops every tie mark that stands before a rest or at the end of a line: a note is
// never tied into silence.
void dropTiesIntoRests(std::string& line);

}  // namespace nt
