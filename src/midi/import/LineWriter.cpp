/*
 * Writes a note or rest between two line positions so that it respects the beats cut into
 * triplets. LineWriter::write turns both positions into ticks, LineGrid::pieces splits the span at
 * partly covered triplet beats, and each piece is spelled from the token tables or directly as
 * triplet eighths. The text is appended only once it all fits, so a refused span leaves the line
 * unchanged.
 */
#include "midi/import/LineWriter.h"

#include <algorithm>

#include "midi/import/ImportTokens.h"

namespace nt {

namespace {
constexpr std::int64_t kQuarter = 480, kSixteenth = 120, kTriplet = 160;
}

LineGrid::LineGrid(std::vector<std::int64_t> tripletBeats, std::int64_t leaveOut)
    : m_tripletBeats(std::move(tripletBeats)), m_leaveOut(leaveOut) {
  std::sort(m_tripletBeats.begin(), m_tripletBeats.end());
  m_tripletBeats.erase(std::unique(m_tripletBeats.begin(), m_tripletBeats.end()), m_tripletBeats.end());
}

bool LineGrid::tripletBeat(std::int64_t beat) const {
  return std::binary_search(m_tripletBeats.begin(), m_tripletBeats.end(), beat);
}

std::int64_t LineGrid::lineAtOrBefore(std::int64_t tick) const {
  if (tick <= 0) return 0;
  const std::int64_t beat = tick / kQuarter, from = beat * kQuarter;
  const std::int64_t step = tripletBeat(beat) ? kTriplet : kSixteenth;
  // Tick 850 lies 370 into beat 1: a triplet beat gives 480 + 2 * 160 = 800, a straight one 480 +
  // 3 * 120 = 840.
  return from + step * ((tick - from) / step);
}

std::vector<LineGrid::Piece> LineGrid::pieces(std::int64_t from, std::int64_t to) const {
  std::vector<Piece> out;
  // A triplet beat the span only touches is written in triplet eighths.
  auto partial = [&](std::int64_t at) {
    const std::int64_t beat = at / kQuarter;
    return tripletBeat(beat) && (at != beat * kQuarter || to < (beat + 1) * kQuarter);
  };
  std::int64_t x = from;
  while (x < to) {
    const std::int64_t beatEnd = (x / kQuarter + 1) * kQuarter;
    if (partial(x)) {
      const std::int64_t y = std::min(to, beatEnd);
      if (y - x >= kTriplet) out.push_back({kTriplet * ((y - x) / kTriplet), true});
      x = y;
      continue;
    }
    // With beat 1 in triplets, 0 to 640 gives 480 straight and 160 triplet, but 0 to 960 fills
    // that beat and stays one piece of 960.
    std::int64_t y = std::min(to, beatEnd);
    while (y < to && !partial(y)) y = std::min(to, (y / kQuarter + 1) * kQuarter);
    if (y - x >= kSixteenth) out.push_back({y - x, false});
    x = y;
  }
  return out;
}

bool LineWriter::restUpTo(std::int64_t units) { return write(units, {}); }

bool LineWriter::noteUpTo(std::int64_t units, std::string_view head) { return write(units, head); }

bool LineWriter::write(std::int64_t units, std::string_view head) {
  if (units <= m_line.position) return true;
  const std::int64_t from = m_grid.tickOf(m_line.position), to = m_grid.tickOf(units);
  std::string text;
  std::int64_t tokens = 0;
  for (const LineGrid::Piece& p : m_grid.pieces(from, to)) {
    TokenRun run;
    if (p.triplet) {
      const std::int64_t n = p.ticks / kTriplet;
      for (std::int64_t i = 0; i < n; ++i) text += head.empty() ? std::string("  R 12  ") : std::string(head) + "12 =";
      tokens += n;
    } else if (head.empty()) {
      // Straight pieces are multiples of 120, which the greedy division never spells with a
      // triplet row.
      if (!restRunTicks(p.ticks, false, m_line.room() - tokens, run)) return false;
      text += run.text;
      tokens += run.tokens;
    } else {
      if (!noteRun(p.ticks, head, false, m_line.room() - tokens, run)) return false;
      // noteRun untied its last token, but the note may go on in the next piece; the final untying
      // follows the loop.
      if (!run.text.empty()) run.text.back() = '=';
      text += run.text;
      tokens += run.tokens;
    }
    if (tokens > m_line.room()) return false;
  }
  if (tokens > m_line.room()) return false;
  if (!head.empty() && !text.empty()) text.back() = ' ';
  m_line.append(text);
  return true;
}

void dropTiesIntoRests(std::string& line) {
  const size_t n = line.size() / 8;
  for (size_t i = 0; i < n; ++i) {
    char& mark = line[8 * i + 7];
    if (mark != '=') continue;
    // Checking for the last token first avoids reading past the end. Pieces of a note with the
    // rest head lose their ties here too.
    if (i + 1 == n || line[8 * (i + 1) + 2] == 'R') mark = ' ';
  }
}

}  // namespace nt
