#include "notation/TickGrid.h"

namespace nt {

TickGrid::Place TickGrid::placeOf(std::int64_t tick) const {
  const std::int64_t bar = tick >= 0 ? tick / m_barTicks : -((-tick + m_barTicks - 1) / m_barTicks);
  const std::int64_t inBar = tick - bar * m_barTicks;
  const std::int64_t beatInBar = inBar / kTicksPerQuarter;
  const std::int64_t beatsPerBar = (m_barTicks + kTicksPerQuarter - 1) / kTicksPerQuarter;
  const std::int64_t start = bar * m_barTicks + beatInBar * kTicksPerQuarter;
  return {bar * beatsPerBar + beatInBar, start, (beatInBar + 1) * kTicksPerQuarter <= m_barTicks};
}

bool TickGrid::triplet(const Place& p) const {
  if (!p.full) return false;
  const auto it = m_beats.find(p.beat);
  return it != m_beats.end() && it->second.thirds && !it->second.other;
}

void TickGrid::mark(ScoreTime ticks) {
  const std::int64_t whole = ticks.floorIn(1);
  const Place p = placeOf(whole);
  const auto offset = ticks.minus(ScoreTime::whole(p.start));
  if (!offset || *offset == ScoreTime()) return;  // a beat line itself
  Beat& b = m_beats[p.beat];
  if (*offset == ScoreTime::whole(4) || *offset == ScoreTime::whole(8))
    b.thirds = true;
  else
    b.other = true;
}

std::int64_t TickGrid::snap(ScoreTime ticks) const {
  const Place p = placeOf(ticks.floorIn(1));
  const std::int64_t step = triplet(p) ? 4 : 3;
  const auto offset = ticks.minus(ScoreTime::whole(p.start));
  return p.start + (offset ? offset->floorIn(1) / step * step : 0);
}

bool TickGrid::tripletAt(std::int64_t tick) const { return triplet(placeOf(tick)); }

std::int64_t TickGrid::nextTripletBeat(std::int64_t tick, std::int64_t limit) const {
  Place p = placeOf(tick);
  for (std::int64_t t = p.start;;) {
    const std::int64_t barEnd = (t / m_barTicks + 1) * m_barTicks;
    t = std::min(t + kTicksPerQuarter, barEnd);
    if (t >= limit) return limit;
    if (triplet(placeOf(t))) return t;
  }
}

}  // namespace nt
