#include "notation/TickGrid.h"

#include <algorithm>

namespace nt {

namespace {
constexpr std::int64_t kWindow = 12;
}

void TickGrid::mark(ScoreTime ticks) { m_events.push_back(ticks); }

// A window holds nothing between its lines, and lies within one bar.
bool TickGrid::fitsWindow(std::int64_t w) const {
  if (w < 0 || w / m_barTicks != (w + kWindow - 1) / m_barTicks) return false;
  auto it = std::upper_bound(m_events.begin(), m_events.end(), ScoreTime::whole(w));
  for (; it != m_events.end() && *it < ScoreTime::whole(w + kWindow); ++it)
    if (*it != ScoreTime::whole(w + 4) && *it != ScoreTime::whole(w + 8)) return false;
  return true;
}

void TickGrid::settle() {
  std::sort(m_events.begin(), m_events.end());
  m_events.erase(std::unique(m_events.begin(), m_events.end()), m_events.end());
  // A tick off the sixteenth lines can only be the first or second third of the window
  // that starts 4 or 8 ticks before it.
  std::vector<std::int64_t> candidates;
  for (const ScoreTime& e : m_events) {
    if (!e.exactIn(1)) continue;
    const std::int64_t p = e.floorIn(1);
    const std::int64_t r = ((p % 3) + 3) % 3;
    if (r != 0) candidates.push_back(p - (r == 1 ? 4 : 8));
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::vector<std::int64_t> fitting;
  for (std::int64_t w : candidates)
    if (fitsWindow(w)) fitting.push_back(w);
  // Windows that overlap leave each other's ticks undecided: neither is taken.
  m_windows.clear();
  for (size_t i = 0; i < fitting.size(); ++i) {
    const bool before = i > 0 && fitting[i - 1] + kWindow > fitting[i];
    const bool after = i + 1 < fitting.size() && fitting[i] + kWindow > fitting[i + 1];
    if (!before && !after) m_windows.push_back(fitting[i]);
  }
}

std::int64_t TickGrid::windowAt(std::int64_t tick) const {
  auto it = std::upper_bound(m_windows.begin(), m_windows.end(), tick);
  if (it == m_windows.begin()) return -1;
  --it;
  return tick < *it + kWindow ? *it : -1;
}

std::int64_t TickGrid::snap(ScoreTime ticks) const {
  const std::int64_t whole = ticks.floorIn(1);
  const std::int64_t w = windowAt(whole);
  if (w >= 0) return w + (whole - w) / 4 * 4;
  return whole >= 0 ? whole / 3 * 3 : -((-whole + 2) / 3 * 3);
}

bool TickGrid::tripletAt(std::int64_t tick) const { return windowAt(tick) >= 0; }

std::int64_t TickGrid::nextTripletBeat(std::int64_t tick, std::int64_t limit) const {
  auto it = std::upper_bound(m_windows.begin(), m_windows.end(), tick);
  return (it != m_windows.end() && *it < limit) ? *it : limit;
}

}  // namespace nt
