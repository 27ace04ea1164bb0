#include "midi/import/NoteGrid.h"

#include <algorithm>
#include <cstdlib>

namespace nt {

namespace {

// Twelfths of a quarter, raised to a sixteenth from one twelfth on, rounded down to
// sixteenths, in ticks of 480 a quarter: the grid of lengths.
std::int64_t quantise(std::int64_t v, std::int64_t division) {
  std::int64_t u = (12 * v) / division;
  if (u > 0 && u < 3) u = 3;
  u = 3 * (u / 3);
  return 40 * u;
}

// Distance of r from the nearest of the lines 0, step, 2 step, ... count steps.
std::int64_t distanceToLines(std::int64_t r, std::int64_t step, int count) {
  std::int64_t best = r < 0 ? -r : r;
  for (int k = 1; k <= count; ++k) best = std::min(best, std::abs(r - k * step));
  return best;
}

}  // namespace

ChannelGrid::ChannelGrid(std::span<const SourceNote> notes, int division, std::int64_t barTicks)
    : m_notes(notes), m_division(division) {
  m_starts.reserve(notes.size());
  std::int64_t latestEnd = 0;
  for (size_t i = 0; i < notes.size(); ++i) {
    const SourceNote& n = notes[i];
    if (i > 0) {
      // Two starts at one tick, or a start well before the notes before it have ended.
      if (n.start == notes[i - 1].start || 48 * (latestEnd - n.start) > m_division) m_oneVoice = false;
    }
    latestEnd = std::max(latestEnd, n.start + n.length);
    if (m_starts.empty() || m_starts.back() != n.start) m_starts.push_back(n.start);
  }
  // Notes come by start, so the channel's next start is found walking along.
  auto next = m_starts.begin();
  for (const SourceNote& n : notes) {
    while (next != m_starts.end() && *next <= n.start) ++next;
    if (n.length > 0 && next != m_starts.end() && *next == n.start + n.length) {
      m_fullLength = true;
      break;
    }
  }
  // Triplet beats: every start near a third of the beat, one far from every sixteenth.
  const std::int64_t third = m_division / 3, quarterOfBeat = m_division / 4;
  for (size_t i = 0; i < m_starts.size();) {
    const std::int64_t beat = m_starts[i] / m_division, from = beat * m_division, to = from + m_division;
    bool nearThirds = true, offSixteenths = false;
    for (; i < m_starts.size() && m_starts[i] < to; ++i) {
      if (!nearThirds) continue;
      const std::int64_t r = m_starts[i] - from;
      if (48 * distanceToLines(r, third, 2) > m_division) nearThirds = false;
      else if (48 * distanceToLines(r, quarterOfBeat, 4) > m_division) offSixteenths = true;
    }
    const bool cutByBar = barTicks > 0 && (from / barTicks + 1) * barTicks < to;
    if (nearThirds && offSixteenths && !cutByBar) m_tripletBeats.push_back(beat);
  }
}

bool ChannelGrid::tripletBeat(std::int64_t beat) const {
  return !m_tripletBeats.empty() && std::binary_search(m_tripletBeats.begin(), m_tripletBeats.end(), beat);
}

std::int64_t ChannelGrid::startOnGrid(std::int64_t t) const {
  const std::int64_t beat = m_tripletBeats.empty() ? -1 : t / m_division;
  if (tripletBeat(beat)) {
    const std::int64_t r = t - beat * m_division;
    std::int64_t line = 0;
    for (std::int64_t l = 1; l <= 2; ++l)
      if (std::abs(r - l * m_division / 3) < std::abs(r - line * m_division / 3)) line = l;
    return beat * kGridQuarter + line * kGridTriplet;
  }
  return kGridSixteenth * ((4 * t) / m_division);
}

std::int64_t ChannelGrid::endOnGrid(std::int64_t t) const {
  const std::int64_t beat = m_tripletBeats.empty() ? -1 : t / m_division;
  if (tripletBeat(beat)) return beat * kGridQuarter + kGridTriplet * ((3 * (t - beat * m_division)) / m_division);
  return kGridSixteenth * ((4 * t) / m_division);
}

bool ChannelGrid::onLine(std::int64_t t) const {
  const std::int64_t beat = m_tripletBeats.empty() ? -1 : t / m_division;
  if (tripletBeat(beat)) return (3 * (t - beat * m_division)) % m_division == 0;
  return (4 * t) % m_division == 0;
}

GridNote ChannelGrid::placeOne(const SourceNote& n, const std::int64_t* next) const {
  const std::int64_t s = n.start, d = n.length;
  const std::int64_t stretched = (d * 10) / 9;
  // Written at its length: start and end on lines. When the stretched end lies on a line
  // too, the note may as well be a longer one played short, as exports at nine tenths
  // write them; only a channel that shows notes written at full length keeps it.
  bool written = false;
  if (d > 0 && onLine(s) && onLine(s + d)) written = stretched == d || !onLine(s + stretched) || m_fullLength;
  const std::int64_t length = written ? d : stretched;
  const bool legatoCut = !written && next && s + d <= *next && s + stretched > *next;

  const bool tripletStart = !m_tripletBeats.empty() && tripletBeat(s / m_division);
  const std::int64_t start = startOnGrid(s);
  const std::int64_t shortest = d > 0 ? (tripletStart ? kGridTriplet : kGridSixteenth) : 0;
  const std::int64_t cutEnd = legatoCut ? startOnGrid(*next) : 0;
  const bool useCut = legatoCut && cutEnd - start >= kGridSixteenth;
  if (!tripletStart) {
    std::int64_t l = useCut ? cutEnd - start : quantise(length, m_division);
    l = std::max(l, shortest);
    const std::int64_t end = start + l;
    if (m_tripletBeats.empty() || end % kGridQuarter == 0 || !tripletBeat(end / kGridQuarter)) return {start, l, false};
  }
  // The end falls in a triplet beat, or the note starts in one: its end goes down to a line.
  const std::int64_t end = useCut ? cutEnd : endOnGrid(s + length);
  return {start, std::max(end - start, shortest), false};
}

void ChannelGrid::place(std::vector<GridNote>& out) const {
  out.clear();
  out.reserve(m_notes.size());
  auto next = m_starts.begin();
  for (const SourceNote& n : m_notes) {
    while (next != m_starts.end() && *next <= n.start) ++next;
    out.push_back(placeOne(n, next != m_starts.end() ? &*next : nullptr));
  }
  if (!m_oneVoice) return;
  // One voice stays on one line: the first start of a slot is kept, cut at the next kept one.
  GridNote* kept = nullptr;
  for (GridNote& g : out) {
    if (kept && g.start == kept->start) {
      g.dropped = true;
      continue;
    }
    if (kept) kept->length = std::min(kept->length, g.start - kept->start);
    kept = &g;
  }
}

}  // namespace nt
