#include "editor/StaffEngraving.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace nt {

using namespace engraving;

BeatPattern BeatPattern::of(int numerator, int denominator) {
  const int num = std::clamp(numerator, 1, 16);
  const int den = denominator <= 2 ? 2 : denominator <= 4 ? 4 : denominator <= 8 ? 8 : 16;
  const int count = 48 / den;  // one count of the rhythm in ticks
  BeatPattern p;
  p.barTicks = num * count;
  p.beats.clear();
  if (den <= 4) {
    p.beats.assign(static_cast<size_t>(num), count);
  } else if (num % 3 == 0) {
    p.beats.assign(static_cast<size_t>(num / 3), 3 * count);
  } else if (num == 1) {
    p.beats = {count};
  } else {
    // Counts in pairs, the last group of an odd bar a three: 5 = 2 + 3, 7 = 2 + 2 + 3.
    int left = num;
    for (; left > 3; left -= 2) p.beats.push_back(2 * count);
    p.beats.push_back(left * count);
  }
  return p;
}

std::pair<Tick, Tick> BeatPattern::beatAt(Tick t) const {
  if (barTicks <= 0 || beats.empty()) return {t, t + 1};
  const Tick barStart = t - (((t % barTicks) + barTicks) % barTicks);
  Tick start = barStart;
  for (int b : beats) {
    if (t < start + b) return {start, start + b};
    start += b;
  }
  return {start, barStart + barTicks};
}

namespace {

constexpr double kTallestTie = 60;

bool beamable(const StaffToken& t) {
  return !t.rest && (t.duration == 8 || t.duration == 12 || t.duration == 16);
}
int flagCount(const StaffToken& t) {
  if (t.rest) return 0;
  if (t.duration == 8 || t.duration == 12) return 1;
  return t.duration == 16 ? 2 : 0;
}
HeadShape shapeOf(const StaffToken& t) {
  return t.duration == 1 ? HeadShape::Whole : t.duration == 2 ? HeadShape::Half : HeadShape::Black;
}
int reachOf(const StaffToken& t) { return t.duration == 1 ? kWholeReach : kHeadReach; }
bool onLine(int row) { return ((row % 8) + 8) % 8 == 0; }

struct Note {
  int index = 0;
  const StaffToken* t = nullptr;
  bool visible = false;
  int x0 = 0;        // the head centre of its tick
  int dx = 0;        // moved beside another head of its column
  int dir = -1;      // -1 stem up, +1 stem down (whole notes keep one for ties and dots)
  int unit = -1;     // the stem unit: one note, or the notes of one beam
  int tuplet = -1;
  int stemX = 0;
  int stemEnd = 0;   // up: the stem's top row; down: its bottom row
  bool shared = false;  // its head is drawn by a unison of another voice
  int partner = -1;     // the other note of such a unison

  int x() const { return x0 + dx; }
  int y() const { return t->line; }
  bool hasStem() const { return !t->rest && t->duration != 1; }
};

// A stem unit: the notes of one beam, or a single note.
struct Unit {
  int voice = 0;
  std::vector<int> notes;
  bool beamed = false;
  bool flipped = false;
  int dir = -1;
  std::vector<PlannedBeam> beams;
};

struct Box {
  int x1, x2, y1, y2;
  bool intersects(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

class Engraver {
 public:
  explicit Engraver(const StaffInput& in) : m_in(in) {}

  EngravingPlan run() {
    readNotes();
    formUnits();
    formTuplets();
    for (Unit& u : m_units) u.dir = ruleDir(u);
    for (size_t i = 0; i < m_units.size(); ++i) layUnit(static_cast<int>(i));
    if (voiceCount() > 1) {
      setSecondsBeside();
      resolveCrossings();
    }
    emit();
    return std::move(m_plan);
  }

 private:
  const StaffInput& m_in;
  std::vector<Note> m_notes;
  std::vector<std::vector<int>> m_byVoice{3};
  std::vector<Unit> m_units;
  std::vector<std::vector<int>> m_tuplets;
  EngravingPlan m_plan;

  const StaffView& view() const { return m_in.view; }
  StemRule rule(int voice) const { return m_in.rules[static_cast<size_t>(std::clamp(voice, 0, 2))]; }

  int xOfTick(Tick t) const {
    const Tick d = std::clamp<Tick>(t - view().first, -100000, 100000);
    return view().headX + static_cast<int>(d) * view().tickWidth;
  }
  bool tickShown(Tick t) const { return t >= view().first && t < view().first + view().shown; }

  int voiceCount() const {
    int n = 0;
    for (const auto& v : m_byVoice) {
      for (int i : v)
        if (!m_notes[static_cast<size_t>(i)].t->rest) {
          ++n;
          break;
        }
    }
    return n;
  }

  void readNotes() {
    m_notes.resize(m_in.tokens.size());
    for (size_t i = 0; i < m_in.tokens.size(); ++i) {
      Note& n = m_notes[i];
      n.index = static_cast<int>(i);
      n.t = &m_in.tokens[i];
      n.visible = tickShown(n.t->at);
      n.x0 = xOfTick(n.t->at);
      m_byVoice[static_cast<size_t>(std::clamp(n.t->voice, 0, 2))].push_back(n.index);
    }
  }

  // Notes of eighths and shorter are beamed in runs within a beat (triplets within their
  // group of three); a rest or a longer note ends the run, and a lone note keeps its flag.
  void formUnits() {
    for (int v = 0; v < 3; ++v) {
      std::vector<int> run;
      Tick runKey = LLONG_MIN;
      auto close = [&] {
        if (run.size() >= 2) {
          Unit u;
          u.voice = v;
          u.notes = run;
          u.beamed = true;
          m_units.push_back(std::move(u));
        } else if (run.size() == 1) {
          single(run.front());
        }
        run.clear();
        runKey = LLONG_MIN;
      };
      int tripletGroup = 0, lastTriplet = 0;
      for (int i : m_byVoice[static_cast<size_t>(v)]) {
        const StaffToken& t = *m_notes[static_cast<size_t>(i)].t;
        // Triplet groups are numbered apart from the beats (keys below every tick).
        if (t.triplet > 0 && (t.triplet == 1 || lastTriplet == 0 || lastTriplet >= t.triplet)) ++tripletGroup;
        lastTriplet = t.triplet;
        if (t.rest) {
          close();
          continue;
        }
        Tick key = LLONG_MIN;
        if (beamable(t)) {
          if (t.triplet > 0) {
            key = LLONG_MIN + 1 + tripletGroup;
          } else {
            const auto beat = m_in.beats.beatAt(t.at);
            if (t.at + t.ticks <= beat.second) key = beat.first;
          }
        }
        if (key == LLONG_MIN) {
          close();
          single(i);
          continue;
        }
        if (key != runKey) close();
        run.push_back(i);
        runKey = key;
      }
      close();
    }
    for (size_t u = 0; u < m_units.size(); ++u)
      for (int i : m_units[u].notes) m_notes[static_cast<size_t>(i)].unit = static_cast<int>(u);
  }

  void single(int i) {
    const Note& n = m_notes[static_cast<size_t>(i)];
    if (n.t->rest) return;
    Unit u;
    u.voice = n.t->voice;
    u.notes = {i};
    m_units.push_back(std::move(u));
  }

  void formTuplets() {
    for (int v = 0; v < 3; ++v) {
      int last = 0;
      for (int i : m_byVoice[static_cast<size_t>(v)]) {
        const StaffToken& t = *m_notes[static_cast<size_t>(i)].t;
        if (t.triplet <= 0) {
          last = 0;
          continue;
        }
        if (t.triplet == 1 || last == 0 || last >= t.triplet) m_tuplets.emplace_back();
        m_tuplets.back().push_back(i);
        m_notes[static_cast<size_t>(i)].tuplet = static_cast<int>(m_tuplets.size() - 1);
        last = t.triplet;
      }
    }
  }

  // Down from the middle line up; in a beam the note farthest from the middle line
  // decides, and of two as far the majority (down when even).
  int staffDir(const Unit& u) const {
    int above = -1, below = -1, nAbove = 0, nBelow = 0;
    for (int i : u.notes) {
      const int d = kMiddleLine - m_notes[static_cast<size_t>(i)].y();
      if (d >= 0) {
        above = std::max(above, d);
        ++nAbove;
      } else {
        below = std::max(below, -d);
        ++nBelow;
      }
    }
    if (below != above) return below > above ? -1 : 1;
    return nBelow > nAbove ? -1 : 1;
  }

  int ruleDir(const Unit& u) const {
    switch (rule(u.voice)) {
      case StemRule::Up: return -1;
      case StemRule::Down: return 1;
      case StemRule::ByStaff:
      case StemRule::Free: break;
    }
    return staffDir(u);
  }

  // Stems of a unit (and its beams) for its direction and the places of its heads.
  void layUnit(int ui) {
    Unit& u = m_units[static_cast<size_t>(ui)];
    u.beams.clear();
    for (int i : u.notes) {
      Note& n = m_notes[static_cast<size_t>(i)];
      n.dir = u.dir;
      n.stemX = n.x() + (u.dir < 0 ? kStemUpDx : kStemDownDx);
    }
    if (!u.beamed) {
      Note& n = m_notes[static_cast<size_t>(u.notes.front())];
      n.stemEnd = u.dir < 0 ? std::min(n.y() - kStemLength, kMiddleLine) : std::max(n.y() + kStemLength, kMiddleLine);
      n.stemEnd = std::clamp(n.stemEnd, std::min(view().stemCeiling, n.y()), std::max(view().stemFloor, n.y()));
      return;
    }
    layBeam(u);
  }

  void layBeam(Unit& u) {
    const Note& first = m_notes[static_cast<size_t>(u.notes.front())];
    const Note& last = m_notes[static_cast<size_t>(u.notes.back())];
    const int x1 = first.stemX, span = std::max(1, last.stemX - first.stemX);
    // The beam follows the melody, a space at most; level when an inner note stands
    // out toward it.
    const int delta = last.y() - first.y();
    int rise = (delta > 0 ? 1 : -1) * std::min(std::abs(delta) / 2, 8);
    for (size_t k = 1; k + 1 < u.notes.size(); ++k) {
      const int y = m_notes[static_cast<size_t>(u.notes[k])].y();
      if ((u.dir < 0 && y < std::min(first.y(), last.y())) || (u.dir > 0 && y > std::max(first.y(), last.y()))) rise = 0;
    }
    auto along = [&](int x) { return static_cast<double>(rise) * (x - x1) / span; };
    // The shortest stem is a full stem, and the beam reaches the middle line.
    double b = u.dir < 0 ? 1e9 : -1e9;
    for (int i : u.notes) {
      const Note& n = m_notes[static_cast<size_t>(i)];
      if (u.dir < 0)
        b = std::min({b, n.y() - kStemLength - along(n.stemX), kMiddleLine - along(n.stemX)});
      else
        b = std::max({b, n.y() + kStemLength - along(n.stemX), kMiddleLine - along(n.stemX)});
    }
    // Within the picture, even if a stem gets short.
    for (int i : u.notes) {
      const Note& n = m_notes[static_cast<size_t>(i)];
      if (u.dir < 0) b = std::max(b, view().stemCeiling - along(n.stemX));
      else b = std::min(b, view().stemFloor - along(n.stemX));
    }
    const int y1 = static_cast<int>(u.dir < 0 ? std::floor(b) : std::ceil(b));
    auto endAt = [&](int x) { return y1 + static_cast<int>(std::lround(along(x))); };
    for (int i : u.notes) {
      Note& n = m_notes[static_cast<size_t>(i)];
      n.stemEnd = endAt(n.stemX);
    }
    // Beams are kept by their top edge: an up stem ends in the beam's top row, a down
    // stem in its bottom row.
    auto beam = [&](int xa, int xb, int level) {
      const int toTop = u.dir < 0 ? level * kBeamPitch : -(kBeamThickness - 1) - level * kBeamPitch;
      u.beams.push_back({u.voice, xa, endAt(xa) + toTop, xb, endAt(xb) + toTop});
    };
    // From stem to stem, also where a head set beside moved one beyond an end.
    int from = first.stemX, to = last.stemX;
    for (int i : u.notes) {
      from = std::min(from, m_notes[static_cast<size_t>(i)].stemX);
      to = std::max(to, m_notes[static_cast<size_t>(i)].stemX);
    }
    beam(from, to, 0);
    // Second beams join neighbouring sixteenths; a lone one gets a short beam toward
    // the note it belongs with.
    const size_t count = u.notes.size();
    for (size_t k = 0; k < count;) {
      const Note& n = m_notes[static_cast<size_t>(u.notes[k])];
      if (flagCount(*n.t) < 2) {
        ++k;
        continue;
      }
      size_t e = k;
      while (e + 1 < count && flagCount(*m_notes[static_cast<size_t>(u.notes[e + 1])].t) >= 2) ++e;
      if (e > k) {
        beam(n.stemX, m_notes[static_cast<size_t>(u.notes[e])].stemX, 1);
      } else {
        const auto beat = m_in.beats.beatAt(n.t->at);
        const bool right = k == 0 || (k + 1 < count && (n.t->at - beat.first) % 6 == 0);
        const int neighbour = m_notes[static_cast<size_t>(u.notes[right ? k + 1 : k - 1])].stemX;
        const int len = std::max(3, std::min(7, std::abs(neighbour - n.stemX) / 2));
        if (right) beam(n.stemX, n.stemX + len, 1);
        else beam(n.stemX - len, n.stemX, 1);
      }
      k = e + 1;
    }
  }

  // How far a head is set beside another so that they just do not touch.
  static int besideShift(const Note& a, const Note& b) { return reachOf(*a.t) + reachOf(*b.t) + 1; }

  Box headBox(const Note& n) const {
    const int r = reachOf(*n.t);
    return {n.x() - r, n.x() + r, n.y() - kHeadRows, n.y() + kHeadRows};
  }
  Box stemBox(const Note& n) const {
    return n.dir < 0 ? Box{n.stemX, n.stemX, n.stemEnd, n.y()} : Box{n.stemX, n.stemX, n.y(), n.stemEnd};
  }

  // Heads of one column a second apart (or a unison of different heads) are set side
  // by side: the lower one right, unless both stems go up (the upper one right) or both
  // down (the lower one left), as printed.
  void setSecondsBeside() {
    std::vector<int> column;
    for (size_t i = 0; i < m_notes.size(); ++i) {
      const Note& n = m_notes[i];
      if (n.t->rest || !n.visible) continue;
      column.clear();
      for (size_t j = 0; j < m_notes.size(); ++j)
        if (!m_notes[j].t->rest && m_notes[j].visible && m_notes[j].t->at == n.t->at) column.push_back(static_cast<int>(j));
      if (column.front() != static_cast<int>(i)) continue;  // each column once
      std::sort(column.begin(), column.end(), [&](int a, int b) {
        return m_notes[static_cast<size_t>(a)].y() < m_notes[static_cast<size_t>(b)].y();
      });
      // First the unisons that share a head, then the seconds set apart.
      for (size_t k = 1; k < column.size(); ++k) {
        Note& hi = m_notes[static_cast<size_t>(column[k - 1])];
        Note& lo = m_notes[static_cast<size_t>(column[k])];
        if (hi.t->voice != lo.t->voice && lo.y() == hi.y() && shapeOf(*lo.t) == shapeOf(*hi.t) &&
            lo.t->duration != 1 && lo.t->sharp == hi.t->sharp && lo.t->natural == hi.t->natural &&
            lo.t->dotted == hi.t->dotted && hi.partner < 0 && lo.partner < 0) {
          lo.shared = true;  // one head for both voices
          lo.partner = hi.index;
          hi.partner = lo.index;
        }
      }
      for (size_t a = 0; a < column.size(); ++a)
        for (size_t b = a + 1; b < column.size(); ++b) {
          Note& hi = m_notes[static_cast<size_t>(column[a])];
          Note& lo = m_notes[static_cast<size_t>(column[b])];
          if (hi.t->voice == lo.t->voice || !touches(hi, lo)) continue;
          if (hi.dir < 0 && lo.dir < 0) setAside(hi, 1);
          else if (hi.dir > 0 && lo.dir > 0) setAside(lo, -1);
          else setAside(lo, 1);
        }
    }
    for (size_t u = 0; u < m_units.size(); ++u) layUnit(static_cast<int>(u));
  }

  // Two heads of a column that stand on each other: a second or a unison of different
  // heads, not yet apart.
  bool touches(const Note& a, const Note& b) const {
    if (a.index == b.index || a.t->rest || b.t->rest || !a.visible || !b.visible || a.t->at != b.t->at) return false;
    if (std::abs(a.y() - b.y()) >= 8 || a.partner == b.index) return false;
    return std::abs(a.x() - b.x()) < besideShift(a, b);
  }

  // Moves a head beside its column, preferring the side given, to the first place where
  // it stands on no other head of the column (and, when asked, where no stem crosses it
  // or is crossed by its own).
  bool setAside(Note& n, int side, bool clearOfStems = false) {
    const int dx0 = n.dx;
    auto place = [&](int dx) {
      n.dx = dx;
      // A unison's two notes move together.
      if (n.partner >= 0) m_notes[static_cast<size_t>(n.partner)].dx = dx;
      if (n.unit >= 0) layUnit(n.unit);
      if (n.partner >= 0) layUnit(m_notes[static_cast<size_t>(n.partner)].unit);
    };
    int widest = 0;
    for (const Note& m : m_notes)
      if (!m.t->rest && m.visible && m.t->at == n.t->at && m.index != n.index) widest = std::max(widest, reachOf(*m.t));
    // Clear of its column and of the heads of the columns beside, or where there is no
    // such place at least clear of its column.
    for (bool besideToo : {true, false})
      for (int step : {side, -side, 2 * side, -2 * side}) {
        if (!besideToo && std::abs(step) > 1) continue;  // two steps only where there is room
        place(step * (reachOf(*n.t) + widest + 1));
        bool free = true;
        for (const Note& m : m_notes)
          free = free && !touches(n, m) &&
                 (!besideToo || m.t->rest || !m.visible || m.t->at == n.t->at || !headBox(m).intersects(headBox(n)));
        if (free && (!clearOfStems || stemsClearOf(n))) return true;
      }
    place(dx0);
    return false;
  }

  // No stem of another voice crosses n's head, and n's stem crosses no head.
  bool stemsClearOf(const Note& n) const {
    const Box h = headBox(n);
    for (const Note& m : m_notes) {
      if (m.t->rest || !m.visible || m.t->voice == n.t->voice || m.index == n.partner) continue;
      if (m.hasStem() && stemBox(m).intersects(h)) return false;
      if (n.hasStem() && stemBox(n).intersects(headBox(m))) return false;
    }
    return true;
  }

  // Each stem of unit u that crosses a head of another voice, with that head.
  std::vector<std::pair<int, int>> crossings(const Unit& u) const {
    std::vector<std::pair<int, int>> out;
    for (int i : u.notes) {
      const Note& n = m_notes[static_cast<size_t>(i)];
      if (!n.visible || !n.hasStem()) continue;
      const Box s = stemBox(n);
      for (const Note& h : m_notes) {
        if (h.t->rest || !h.visible || h.t->voice == n.t->voice || h.index == n.partner) continue;
        if (s.intersects(headBox(h))) out.push_back({i, h.index});
      }
    }
    return out;
  }

  // Stems that would cross another voice's head: a middle voice turns its stems, a
  // head of the same column is set beside, any other stem turns where that crosses
  // fewer heads.
  void resolveCrossings() {
    for (int round = 0; round < 8; ++round) {
      bool changed = false;
      for (size_t ui = 0; ui < m_units.size(); ++ui) {
        const Unit& u = m_units[ui];
        const auto crossed = crossings(u);
        if (crossed.empty()) continue;
        if (rule(u.voice) == StemRule::Free && tryFlip(static_cast<int>(ui), true)) {
          changed = true;
          continue;
        }
        bool moved = false;
        for (const auto& [owner, head] : crossed) {
          Note& o = m_notes[static_cast<size_t>(owner)];
          Note& c = m_notes[static_cast<size_t>(head)];
          Note& aside = rule(u.voice) == StemRule::Free ? o : c;
          if (o.t->at != c.t->at || aside.dx != 0 || !setAside(aside, 1, true)) continue;
          layUnit(static_cast<int>(ui));
          moved = true;
          break;
        }
        if (moved || tryFlip(static_cast<int>(ui), false)) changed = true;
      }
      if (!changed) break;
    }
  }

  // Turns a unit's stems once, kept when no stem crosses a head then (or, not clean, at
  // least fewer).
  bool tryFlip(int ui, bool clean) {
    Unit& u = m_units[static_cast<size_t>(ui)];
    if (u.flipped) return false;
    const size_t before = crossings(u).size();
    u.dir = -u.dir;
    layUnit(ui);
    const size_t after = crossings(u).size();
    if (after == 0 || (!clean && after < before)) {
      u.flipped = true;
      return true;
    }
    u.dir = -u.dir;
    layUnit(ui);
    return false;
  }

  // ---- what is drawn -------------------------------------------------------------

  void emit() {
    for (const Note& n : m_notes) {
      if (n.t->rest || !n.visible) continue;
      if (!n.shared) m_plan.heads.push_back({n.index, n.t->voice, n.x(), n.y(), shapeOf(*n.t)});
      if (n.hasStem()) {
        const Box s = stemBox(n);
        m_plan.stems.push_back({n.index, n.t->voice, s.x1, s.y1, s.y2});
        const Unit& u = m_units[static_cast<size_t>(n.unit)];
        if (!u.beamed && flagCount(*n.t) > 0)
          m_plan.flags.push_back({n.index, n.t->voice, n.stemX, n.stemEnd, flagCount(*n.t), n.dir < 0});
      }
    }
    emitBeams();
    emitSigns();
    emitDots();
    emitLedgers();
    emitTies();
    emitTuplets();
  }

  void emitBeams() {
    int left = view().headX - view().tickWidth;
    int right = view().headX + view().shown * view().tickWidth;
    for (const Note& n : m_notes)
      if (n.visible && n.hasStem()) {  // a first or last head set beside
        left = std::min(left, n.stemX);
        right = std::max(right, n.stemX);
      }
    for (const Unit& u : m_units) {
      if (!u.beamed) continue;
      bool seen = false;
      for (int i : u.notes) seen = seen || m_notes[static_cast<size_t>(i)].visible;
      if (!seen) continue;
      for (PlannedBeam b : u.beams) {
        auto yAt = [&](int x) {
          return b.x2 == b.x1 ? b.y1 : b.y1 + static_cast<int>(std::lround(double(b.y2 - b.y1) * (x - b.x1) / (b.x2 - b.x1)));
        };
        const int x1 = std::max(b.x1, left), x2 = std::min(b.x2, right);
        if (x1 > x2) continue;
        m_plan.beams.push_back({b.voice, x1, yAt(x1), x2, yAt(x2)});
      }
    }
  }

  std::vector<int> columnOf(const Note& n) const {
    std::vector<int> out;
    for (const Note& m : m_notes)
      if (!m.t->rest && m.visible && m.t->at == n.t->at) out.push_back(m.index);
    return out;
  }

  // Signs stand left of the heads of their column; signs that would overlap go one
  // column further left.
  void emitSigns() {
    std::vector<int> done(m_notes.size(), 0);
    for (const Note& n : m_notes) {
      if (n.t->rest || !n.visible || done[static_cast<size_t>(n.index)] || !(n.t->sharp || n.t->natural)) continue;
      std::vector<int> column = columnOf(n);
      int headLeft = INT_MAX;
      for (int i : column) headLeft = std::min(headLeft, headBox(m_notes[static_cast<size_t>(i)]).x1);
      std::vector<int> signed_;
      for (int i : column) {
        done[static_cast<size_t>(i)] = 1;
        const StaffToken& t = *m_notes[static_cast<size_t>(i)].t;
        if (t.sharp || t.natural) signed_.push_back(i);
      }
      std::sort(signed_.begin(), signed_.end(), [&](int a, int b) {
        return m_notes[static_cast<size_t>(a)].y() < m_notes[static_cast<size_t>(b)].y();
      });
      std::vector<std::pair<int, int>> placed;  // (column number, row)
      for (int i : signed_) {
        const Note& s = m_notes[static_cast<size_t>(i)];
        const SignKind kind = s.t->sharp ? SignKind::Sharp : SignKind::Natural;
        int col = 0;
        for (bool clash = true; clash && col < 4;) {
          clash = false;
          for (const auto& [c, row] : placed)
            if (c == col && std::abs(row - s.y()) <= 2 * kSignRows) clash = true;
          // Nor on a sign of a column nearby.
          const SignBox mine = signBox({i, 0, headLeft - kSignGap - col * (kSharpWidth + 1), s.y(), kind});
          for (const PlannedSign& other : m_plan.signs) {
            const SignBox b = signBox(other);
            clash = clash || (mine.x1 <= b.x2 && b.x1 <= mine.x2 && mine.y1 <= b.y2 && b.y1 <= mine.y2);
          }
          if (clash) ++col;
        }
        placed.push_back({col, s.y()});
        const int x = headLeft - kSignGap - col * (kSharpWidth + 1);
        m_plan.signs.push_back({i, s.t->voice, x, s.y(), kind});
      }
    }
  }

  // In the space right of the head (a note on a line: the space above, the space below
  // for a lower voice), right of every head of its column, and clear of its own flag.
  void emitDots() {
    for (const Note& n : m_notes) {
      if (n.t->rest || !n.visible || !n.t->dotted) continue;
      int right = headBox(n).x2;
      for (int i : columnOf(n)) right = std::max(right, headBox(m_notes[static_cast<size_t>(i)]).x2);
      int x = right + 3;
      const bool lower = rule(n.t->voice) == StemRule::Down;
      const int y = onLine(n.y()) ? n.y() + (lower ? 4 : -4) : n.y();
      const Unit& u = m_units[static_cast<size_t>(n.unit)];
      if (n.dir < 0 && n.hasStem() && !u.beamed && flagCount(*n.t) > 0) {
        const int flagBottom = n.stemEnd + (flagCount(*n.t) == 2 ? 28 : 24);
        if (y - 2 <= flagBottom + 1) x = std::max(x, n.stemX + 10);
      }
      m_plan.dots.push_back({n.index, n.t->voice, x, y});
    }
  }

  void emitLedgers() {
    std::vector<PlannedLedger> lines;
    for (const Note& n : m_notes) {
      if (n.t->rest || !n.visible) continue;
      const Box h = headBox(n);
      std::vector<int> rows;
      for (int y = kStaffTop - 8; y >= n.y(); y -= 8) rows.push_back(y);
      for (int y = kStaffBottom + 8; y <= n.y(); y += 8) rows.push_back(y);
      for (int y : rows) {
        PlannedLedger l{n.index, h.x1 - kLedgerReach, h.x2 + kLedgerReach, y};
        // Beside its own sign the line starts at the head.
        for (const PlannedSign& s : m_plan.signs)
          if (s.token == n.index && std::abs(y - s.y) <= kSignRows) l.x1 = std::max(l.x1, h.x1);
        lines.push_back(l);
      }
    }
    // A column's notes share their ledger lines; a line knows the heads it spans.
    struct Line {
      PlannedLedger l;
      int lo, hi;
    };
    std::vector<Line> merged;
    for (const PlannedLedger& l : lines) {
      const Note& n = m_notes[static_cast<size_t>(l.token)];
      bool joined = false;
      for (Line& m : merged)
        if (m.l.y == l.y && m_notes[static_cast<size_t>(m.l.token)].t->at == n.t->at) {
          m.l.x1 = std::min(m.l.x1, l.x1);
          m.l.x2 = std::max(m.l.x2, l.x2);
          m.lo = std::min(m.lo, n.x());
          m.hi = std::max(m.hi, n.x());
          joined = true;
        }
      if (!joined) merged.push_back({l, n.x(), n.x()});
    }
    // Never through another note's sign: one right of the heads cuts the line short on
    // the right, one left of them on the left.
    for (Line& m : merged) {
      PlannedLedger& l = m.l;
      const int x1 = l.x1, x2 = l.x2;
      for (const PlannedSign& s : m_plan.signs) {
        if (m_notes[static_cast<size_t>(s.token)].t->at == m_notes[static_cast<size_t>(l.token)].t->at) continue;
        const SignBox b = signBox(s);
        if (l.y < b.y1 || l.y > b.y2 || b.x1 > l.x2 + 1 || b.x2 < l.x1 - 1) continue;
        if (b.x1 > (m.lo + m.hi) / 2) l.x2 = std::min(l.x2, b.x1 - 2);
        else l.x1 = std::max(l.x1, b.x2 + 2);
      }
      // But a line still reaches a column beyond its heads: a sign that stands over
      // them (three stacked at triplet spacing) must not take the ledger line away,
      // which would misread the pitch.
      const int reach = reachOf(*m_notes[static_cast<size_t>(l.token)].t);
      if (l.x1 != x1) l.x1 = std::min(l.x1, std::max(x1, m.lo - reach - 1));
      if (l.x2 != x2) l.x2 = std::max(l.x2, std::min(x2, m.hi + reach + 1));
    }
    // Neighbours' lines on one row keep two columns apart, parted halfway between their
    // nearest heads.
    std::sort(merged.begin(), merged.end(), [](const Line& a, const Line& b) {
      return a.l.y != b.l.y ? a.l.y < b.l.y : a.lo < b.lo;
    });
    for (size_t k = 1; k < merged.size(); ++k) {
      Line& a = merged[k - 1];
      Line& b = merged[k];
      if (a.l.y != b.l.y || b.l.x1 - a.l.x2 >= 3) continue;
      const int mid = (a.hi + b.lo) / 2;
      a.l.x2 = std::min(a.l.x2, mid - 1);
      b.l.x1 = std::max(b.l.x1, mid + 2);
    }
    for (const Line& m : merged)
      if (m.l.x1 <= m.l.x2) m_plan.ledgers.push_back(m.l);
    std::stable_sort(m_plan.ledgers.begin(), m_plan.ledgers.end(),
                     [](const PlannedLedger& a, const PlannedLedger& b) { return a.token < b.token; });
  }

  int nextOfVoice(const Note& n) const {
    const auto& v = m_byVoice[static_cast<size_t>(std::clamp(n.t->voice, 0, 2))];
    const auto at = std::find(v.begin(), v.end(), n.index);
    return at != v.end() && at + 1 != v.end() ? *(at + 1) : -1;
  }

  // A tie bows away from the stem (an upper voice's above, a lower voice's below), and
  // over or under other voices' heads rather than through them.
  void emitTies() {
    for (const Note& n : m_notes) {
      if (n.t->rest || !n.t->tied) continue;
      const int next = nextOfVoice(n);
      PlannedTie tie{n.index, n.t->voice, 0, 0, 0, 0, false};
      tie.x1 = n.visible ? n.x() + reachOf(*n.t) : view().clipLeft;
      if (next >= 0) {
        const Note& b = m_notes[static_cast<size_t>(next)];
        if (!b.visible && b.t->at < view().first) continue;  // all of it before the view
        // To a note out of view on the right the tie runs off the edge.
        tie.x2 = b.visible ? std::min(b.x() - (b.t->rest ? kHeadReach : reachOf(*b.t)), view().clipRight)
                           : view().clipRight;
      } else {
        tie.x2 = std::min(view().clipRight, tie.x1 + 16);  // the part's last note: a short tie
      }
      if (!n.visible && n.t->at >= view().first + view().shown) continue;
      if (tie.x2 - tie.x1 < 4) continue;
      const StemRule r = rule(n.t->voice);
      const bool above = r == StemRule::Up ? true : r == StemRule::Down ? false : n.dir > 0;
      placeTie(tie, n, next >= 0 ? &m_notes[static_cast<size_t>(next)] : nullptr, above);
      if (tie.x2 - tie.x1 >= 4) m_plan.ties.push_back(tie);
    }
  }

  void placeTie(PlannedTie& tie, const Note& n, const Note* next, bool above) {
    const int base = std::min(5, 2 + (tie.x2 - tie.x1) / 20);
    auto heightFor = [&](bool up) {
      PlannedTie t = tie;
      t.above = up;
      t.y = n.y() + (up ? -5 : 5);
      // Its ends stop short of other voices' heads in the columns it leaves and reaches.
      for (const Note& h : m_notes) {
        if (h.t->rest || !h.visible || h.t->voice == n.t->voice) continue;
        const Box b = headBox(h);
        if (b.x2 < t.x1 || b.x1 > t.x2) continue;
        // Of the columns it leaves and reaches, every head on its side; elsewhere those
        // that stand where an end would be.
        const bool onItsSide = up ? b.y1 <= t.y + 2 : b.y2 >= t.y - 2;
        const bool near = up ? b.y2 >= t.y - 14 : b.y1 <= t.y + 14;
        const bool within = up ? b.y2 >= t.y - 28 : b.y1 <= t.y + 28;  // what an arc could not pass
        if (!onItsSide) continue;
        if (within && h.t->at == n.t->at) t.x1 = std::max(t.x1, b.x2 + 1);
        else if (within && next && h.t->at == next->t->at) t.x2 = std::min(t.x2, b.x1 - 1);
        else if (near && b.x1 <= t.x1 && t.x1 <= b.x2) t.x1 = b.x2 + 1;
        else if (near && b.x1 <= t.x2 && t.x2 <= b.x2) t.x2 = b.x1 - 1;
      }
      if (t.x2 - t.x1 < 4) return std::pair{t, false};
      std::vector<int> candidates{base};
      std::vector<Box> heads;
      for (const Note& h : m_notes) {
        if (h.t->rest || !h.visible || h.t->voice == n.t->voice) continue;
        // Heads crowded against either end (closer than a sixteenth, not of its
        // column) leave no way round; the tie goes round the others.
        auto close = [&](const Note* e) { return e && !e->t->rest && h.t->at != e->t->at && std::abs(h.x() - e->x()) < 24; };
        if (close(&n) || close(next)) continue;
        const Box b = headBox(h);
        if (b.x2 < t.x1 || b.x1 > t.x2) continue;
        heads.push_back(b);
        // The height that takes the tie over (or under) this head.
        const int reach = up ? t.y - b.y1 + 1 : b.y2 - t.y + 1;
        if (reach <= 0) continue;
        t.height = 1;
        double least = 1;
        for (int c = std::max(b.x1, t.x1); c <= std::min(b.x2, t.x2); ++c) least = std::min(least, tieOffsetAt(t, c));
        if (least > 0) candidates.push_back(static_cast<int>(std::min(kTallestTie, std::ceil(reach / least))));
      }
      std::sort(candidates.begin(), candidates.end());
      for (int h : candidates) {
        if (h < base) continue;
        t.height = h;
        if (!tieCrosses(t, heads)) return std::pair{t, true};
      }
      t.height = base;  // no way round: as low as it goes
      return std::pair{t, false};
    };
    // A middle voice takes the side with more room; the others keep theirs unless the
    // way round there is far higher.
    auto [first, clear] = heightFor(above);
    if (rule(n.t->voice) == StemRule::Free || !clear || first.height > 3 * base + 12) {
      const auto [other, otherClear] = heightFor(!above);
      if ((otherClear && !clear) || (otherClear == clear && other.height < first.height)) first = other;
    }
    tie = first;
  }

  static bool tieCrosses(const PlannedTie& t, const std::vector<Box>& heads) {
    for (const Box& b : heads) {
      for (int c = std::max(b.x1, t.x1); c <= std::min(b.x2, t.x2); ++c) {
        const double off = tieOffsetAt(t, c), thick = tieThicknessAt(t, c);
        const double inner = t.above ? t.y - off : t.y + off;
        const double outer = t.above ? inner - thick : inner + thick;
        const double lo = std::min(inner, outer), hi = std::max(inner, outer);
        if (hi >= b.y1 - 0.5 && lo <= b.y2 + 0.5) return true;
      }
    }
    return false;
  }

  // One "3" in its bracket per group, on the stems' side, clear of its notes and beam.
  void emitTuplets() {
    for (const std::vector<int>& g : m_tuplets) {
      bool seen = false;
      int up = 0, down = 0;
      for (int i : g) {
        const Note& n = m_notes[static_cast<size_t>(i)];
        seen = seen || n.visible;
        if (!n.t->rest) (n.dir < 0 ? up : down) += 1;
      }
      if (!seen) continue;
      const bool above = up >= down;
      const Note& a = m_notes[static_cast<size_t>(g.front())];
      const Note& z = m_notes[static_cast<size_t>(g.back())];
      int extreme = above ? INT_MAX : INT_MIN;
      for (int i : g) {
        const Note& n = m_notes[static_cast<size_t>(i)];
        int lo = kRestTop, hi = kRestBottom;
        if (!n.t->rest) {
          lo = n.y() - kHeadRows;
          hi = n.y() + kHeadRows;
          if (n.hasStem()) {
            lo = std::min(lo, stemBox(n).y1);
            hi = std::max(hi, stemBox(n).y2);
          }
        }
        extreme = above ? std::min(extreme, lo) : std::max(extreme, hi);
      }
      const int gap = 3 + kTupletHalfHeight;
      m_plan.tuplets.push_back({a.t->voice, a.x() - kHeadReach, z.x() + kHeadReach,
                                above ? extreme - gap : extreme + gap, above});
    }
  }
};

double tieShape(const PlannedTie& t, double x) {
  const double d = std::min(x - t.x1, t.x2 - x);
  if (d <= 0) return 0;
  // Short ties are arcs; long ones rise over a sixth of their length and run flat.
  const double span = t.x2 - t.x1;
  const double shoulder = std::min(span / 2, std::clamp(span / 6, 12.0, 40.0));
  if (d >= shoulder) return 1;
  const double u = 1 - d / shoulder;
  return 1 - u * u;
}

}  // namespace

double tieOffsetAt(const PlannedTie& tie, double x) { return tie.height * tieShape(tie, x); }
double tieThicknessAt(const PlannedTie& tie, double x) { return 0.6 + 1.6 * tieShape(tie, x); }

SignBox signBox(const PlannedSign& s) {
  const int w = s.kind == SignKind::Sharp ? kSharpWidth : kNaturalWidth;
  return {s.x - w + 1, s.x, s.y - kSignRows, s.y + kSignRows};
}

EngravingPlan engraveStaff(const StaffInput& input) { return Engraver(input).run(); }

}  // namespace nt
