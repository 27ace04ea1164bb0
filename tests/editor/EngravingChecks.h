#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "editor/StaffEngraving.h"
#include "song/PitchTables.h"
#include "tests/RandomMusic.h"

// The rules of printed music an engraving plan keeps, checked on any staff: the editor's
// and the overview's tests run them over random and real songs.
namespace nt::test {

// Which values a random melody takes: all of them mixed, as one part may be written;
// or, for parts that share a staff, either the sixteenths' grid or the triplets'
// (voices of a passage move in one of them, so heads of different voices stand a
// sixteenth apart or in one column). Pitches are those of the editor's piano.
enum class MelodyValues { All, Straight, Triplets };

inline NoteMix engravingMix(MelodyValues values) {
  NoteMix mix;
  mix.pitches = std::pair{0, kPitchCount - 1};
  mix.rest = 2.0 / 9;
  mix.sharp = 1.0 / 4;
  mix.groupOfOnePitch = false;
  mix.tieInGroup = 1.0 / 5;
  switch (values) {
    case MelodyValues::All:  // lone triplet eighths and dotted sixteenths too
      mix.durations = {" 1", " 2", " 4", " 4", " 8", " 8", "16", "16", "12"};
      mix.dottedSixteenths = true;
      mix.tripletGroup = 1.0 / 7;
      break;
    case MelodyValues::Straight:
      mix.durations = {" 1", " 2", " 4", " 4", " 8", " 8", "16", "16"};
      mix.tripletGroup = 0;
      break;
    case MelodyValues::Triplets:
      mix.durations = {" 1", " 2", " 4", " 4"};
      mix.tripletGroup = 1.0 / 2;
      break;
  }
  return mix;
}

namespace engravingcheck {

struct Rect {
  int x1, x2, y1, y2;
  bool meets(const Rect& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

inline bool shown(const StaffInput& in, const StaffToken& t) {
  return t.at >= in.view.first && t.at < in.view.first + in.view.shown;
}
inline Rect headRect(const PlannedHead& h) {
  const int r = h.shape == HeadShape::Whole ? engraving::kWholeReach : engraving::kHeadReach;
  return {h.x - r, h.x + r, h.y - engraving::kHeadRows, h.y + engraving::kHeadRows};
}
inline Rect flagRect(const PlannedFlag& f) {
  const int h = f.count == 2 ? 28 : 24;
  return f.up ? Rect{f.x, f.x + 7, f.y, f.y + h - 1} : Rect{f.x, f.x + 9, f.y - h + 1, f.y};
}
inline double beamTopAt(const PlannedBeam& b, int x) {
  return b.x2 == b.x1 ? b.y1 : b.y1 + double(b.y2 - b.y1) * (x - b.x1) / (b.x2 - b.x1);
}
inline bool beamable(const StaffToken& t) {
  return !t.rest && (t.duration == 8 || t.duration == 12 || t.duration == 16);
}

// Triplet groups as the grid numbers them: a run of members 1, 2, 3 of one voice.
inline std::vector<int> tripletGroups(const StaffInput& in) {
  std::vector<int> group(in.tokens.size(), -1);
  int next = 0;
  for (int v = 0; v < 3; ++v) {
    int last = 0, current = -1;
    for (size_t i = 0; i < in.tokens.size(); ++i) {
      const StaffToken& t = in.tokens[i];
      if (t.voice != v) continue;
      if (t.triplet <= 0) {
        last = 0;
        continue;
      }
      if (t.triplet == 1 || last == 0 || last >= t.triplet) current = next++;
      group[i] = current;
      last = t.triplet;
    }
  }
  return group;
}

}  // namespace engravingcheck

// What of the plan breaks the rules, one line each; empty when it reads like print.
inline std::vector<std::string> engravingFaults(const StaffInput& in, const EngravingPlan& plan) {
  using namespace engravingcheck;
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what, int token) {
    std::ostringstream s;
    s << what << " (token " << token;
    if (token >= 0 && token < int(in.tokens.size())) {
      const StaffToken& t = in.tokens[size_t(token)];
      s << ": voice " << t.voice << " at " << t.at << " duration " << t.duration << (t.dotted ? "." : "")
        << " line " << t.line;
    }
    s << ")";
    faults.push_back(s.str());
  };
  const size_t n = in.tokens.size();
  std::vector<const PlannedHead*> head(n, nullptr);
  std::vector<const PlannedStem*> stem(n, nullptr);
  std::vector<const PlannedFlag*> flag(n, nullptr);
  for (const PlannedHead& h : plan.heads) head[size_t(h.token)] = &h;
  for (const PlannedStem& s : plan.stems) stem[size_t(s.token)] = &s;
  for (const PlannedFlag& f : plan.flags) flag[size_t(f.token)] = &f;
  auto headOf = [&](size_t i) -> const PlannedHead* {
    if (head[i] || in.tokens[i].rest) return head[i];
    // A unison of two voices shows one head: the one its stem stands by.
    const PlannedHead* found = nullptr;
    for (const PlannedHead& h : plan.heads)
      if (in.tokens[size_t(h.token)].at == in.tokens[i].at && h.y == in.tokens[i].line) {
        if (stem[i] && (stem[i]->x == h.x + engraving::kStemUpDx || stem[i]->x == h.x + engraving::kStemDownDx)) return &h;
        if (!found) found = &h;
      }
    return found;
  };

  // Notes whose heads stand less than a sixteenth apart (notes of other voices a tick
  // or two apart, a tick being 8 pixels, or a head set beside toward its neighbour)
  // collide whatever is done; the rules between two notes are checked where there is
  // room.
  auto crowded = [&](size_t a, size_t b) {
    const StaffToken &x = in.tokens[a], &y = in.tokens[b];
    if (x.at == y.at || x.rest || y.rest) return false;
    const PlannedHead *ha = headOf(a), *hb = headOf(b);
    if (!ha || !hb) return x.voice != y.voice && std::abs(x.at - y.at) < 3;
    // A sixteenth between black heads, a little more beside a whole note's wider head.
    const int room = 14 + (headRect(*ha).x2 - ha->x) + (headRect(*hb).x2 - hb->x);
    if (std::abs(ha->x - hb->x) < room) return true;  // of one voice only where one is set beside
    // Signs stacked three deep at triplet spacing reach the column before.
    for (const PlannedSign& s : plan.signs) {
      const SignBox box = signBox(s);
      const Rect r{box.x1, box.x2, box.y1, box.y2};
      if ((size_t(s.token) == a && r.meets(headRect(*hb))) || (size_t(s.token) == b && r.meets(headRect(*ha)))) return true;
    }
    return false;
  };
  auto crowdedAtAll = [&](size_t a) {
    for (size_t b = 0; b < n; ++b)
      if (shown(in, in.tokens[b]) && crowded(a, b)) return true;
    return false;
  };

  for (size_t i = 0; i < n; ++i) {
    const StaffToken& t = in.tokens[i];
    if (t.rest || !shown(in, t)) continue;
    const PlannedHead* h = headOf(i);
    if (!h) {
      fault("a note without a head", int(i));
      continue;
    }
    if (h->y != t.line) fault("a head off its line", int(i));
    if (t.duration != 1 && !stem[i]) fault("a note without a stem", int(i));
    if (const PlannedStem* s = stem[i]) {
      if (s->top > t.line || s->bottom < t.line) fault("a stem that does not reach its head", int(i));
      if (s->x != h->x + engraving::kStemUpDx && s->x != h->x + engraving::kStemDownDx) fault("a stem beside its head", int(i));
      if (s->top < in.view.stemCeiling || s->bottom > in.view.stemFloor) fault("a stem out of the picture", int(i));
    }
    // Heads of one column a second apart stand side by side.
    for (size_t j = i + 1; j < n; ++j) {
      const StaffToken& u = in.tokens[j];
      const PlannedHead* g = headOf(j);
      if (u.rest || u.at != t.at || u.voice == t.voice || !g || g == h || std::abs(g->y - h->y) >= 8) continue;
      if (std::abs(g->x - h->x) < headRect(*g).x2 - g->x + h->x - headRect(*h).x1) fault("two heads on each other", int(i));
    }
    // Ledger lines reach every note beyond the staff.
    if (crowdedAtAll(i)) continue;
    for (int y = engraving::kStaffTop - 8; y >= t.line; y -= 8) {
      bool found = false;
      for (const PlannedLedger& l : plan.ledgers) found = found || (l.y == y && l.x1 <= h->x && l.x2 >= h->x);
      if (!found) fault("a ledger line missing above", int(i));
    }
    for (int y = engraving::kStaffBottom + 8; y <= t.line; y += 8) {
      bool found = false;
      for (const PlannedLedger& l : plan.ledgers) found = found || (l.y == y && l.x1 <= h->x && l.x2 >= h->x);
      if (!found) fault("a ledger line missing below", int(i));
    }
  }

  // Stems never cross another voice's head.
  for (const PlannedStem& s : plan.stems)
    for (const PlannedHead& h : plan.heads) {
      if (h.voice == s.voice) continue;
      const PlannedHead* own = headOf(size_t(s.token));
      // A head crowded by a neighbour leaves no room to set it (or the stem) aside.
      if ((own && own->x == h.x && own->y == h.y) || crowded(size_t(s.token), size_t(h.token)) ||
          crowdedAtAll(size_t(h.token)))
        continue;
      if (Rect{s.x, s.x, s.top, s.bottom}.meets(headRect(h))) fault("a stem through another voice's head", s.token);
    }

  // Ledger lines of neighbouring notes stay apart and keep out of other notes' signs. A
  // line serves all heads of its column (its tick).
  auto columnOf = [&](size_t token) {
    std::vector<size_t> out;
    for (size_t i = 0; i < n; ++i)
      if (!in.tokens[i].rest && shown(in, in.tokens[i]) && in.tokens[i].at == in.tokens[token].at) out.push_back(i);
    return out;
  };
  auto columnsCrowded = [&](size_t a, size_t b) {
    for (size_t i : columnOf(a))
      for (size_t j : columnOf(b))
        if (crowded(i, j)) return true;
    return false;
  };
  for (size_t a = 0; a < plan.ledgers.size(); ++a) {
    const PlannedLedger& l = plan.ledgers[a];
    for (size_t b = a + 1; b < plan.ledgers.size(); ++b) {
      const PlannedLedger& m = plan.ledgers[b];
      if (m.y != l.y || in.tokens[size_t(m.token)].at == in.tokens[size_t(l.token)].at ||
          columnsCrowded(size_t(l.token), size_t(m.token)))
        continue;
      if (l.x1 - 2 <= m.x2 && m.x1 - 2 <= l.x2) fault("ledger lines of neighbours joined", l.token);
    }
    for (const PlannedSign& s : plan.signs) {
      if (in.tokens[size_t(s.token)].at == in.tokens[size_t(l.token)].at || columnsCrowded(size_t(s.token), size_t(l.token)))
        continue;
      const SignBox b = signBox(s);
      // A sign that reaches over a head of the column leaves the line no way round.
      bool overHead = false;
      for (size_t i : columnOf(size_t(l.token)))
        if (const PlannedHead* h = headOf(i)) overHead = overHead || (b.x2 >= headRect(*h).x1 - 1 && b.x1 <= headRect(*h).x2 + 1);
      if (overHead) continue;
      if (Rect{l.x1, l.x2, l.y, l.y}.meets({b.x1, b.x2, b.y1, b.y2})) fault("a ledger line through a sign", l.token);
    }
  }

  // Signs stand left of their heads and apart from each other.
  for (size_t a = 0; a < plan.signs.size(); ++a) {
    const PlannedSign& s = plan.signs[a];
    const PlannedHead* h = headOf(size_t(s.token));
    if (h && s.x >= headRect(*h).x1) fault("a sign on its head", s.token);
    const StaffToken& t = in.tokens[size_t(s.token)];
    if ((s.kind == SignKind::Sharp) != t.sharp) fault("a sign of the wrong kind", s.token);
    const SignBox b = signBox(s);
    // Signs stack four columns deep; a fifth (chromatic voices a sixteenth apart) may
    // overlap.
    auto deep = [&](const PlannedSign& g) {
      const PlannedHead* gh = headOf(size_t(g.token));
      return gh && g.x <= gh->x - engraving::kHeadReach - engraving::kSignGap - 3 * (engraving::kSharpWidth + 1);
    };
    for (size_t c = a + 1; c < plan.signs.size(); ++c) {
      if (crowdedAtAll(size_t(s.token)) || crowdedAtAll(size_t(plan.signs[c].token)) || deep(s) || deep(plan.signs[c]))
        continue;
      const SignBox o = signBox(plan.signs[c]);
      if (Rect{b.x1, b.x2, b.y1, b.y2}.meets({o.x1, o.x2, o.y1, o.y2})) fault("two signs on each other", s.token);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const StaffToken& t = in.tokens[i];
    if (t.rest || !shown(in, t) || !(t.sharp || t.natural)) continue;
    bool found = false;
    for (const PlannedSign& s : plan.signs) found = found || s.token == int(i);
    if (!found) fault("a sign missing", int(i));
  }

  // Dots in a space right of the head, never inside a flag.
  for (size_t i = 0; i < n; ++i) {
    const StaffToken& t = in.tokens[i];
    if (t.rest || !t.dotted || !shown(in, t)) continue;
    const PlannedDot* d = nullptr;
    for (const PlannedDot& p : plan.dots)
      if (p.token == int(i)) d = &p;
    if (!d) {
      fault("a dot missing", int(i));
      continue;
    }
    if (((d->y % 8) + 8) % 8 != 4) fault("a dot on a line", int(i));
    if (std::abs(d->y - t.line) > 4) fault("a dot away from its head", int(i));
    if (const PlannedHead* h = headOf(i); h && d->x - 1 <= headRect(*h).x2) fault("a dot on its head", int(i));
    const Rect dot{d->x - 1, d->x + 2, d->y - 1, d->y + 2};
    for (const PlannedFlag& f : plan.flags)
      if (f.voice == t.voice && dot.meets(flagRect(f)) && (size_t(f.token) == i || !crowded(i, size_t(f.token))))
        fault("a dot inside a flag", int(i));
  }

  // Beams: eighths and shorter of one voice, within one beat or one triplet group;
  // flags only where there is no beam.
  const std::vector<int> group = tripletGroups(in);
  std::vector<int> beamOf(n, -1);
  for (size_t i = 0; i < n; ++i) {
    const PlannedStem* s = stem[i];
    if (!s) continue;
    const PlannedHead* h = headOf(i);
    const bool up = h && s->x == h->x + engraving::kStemUpDx && s->bottom == in.tokens[i].line;
    for (size_t b = 0; b < plan.beams.size(); ++b) {
      const PlannedBeam& beam = plan.beams[b];
      if (beam.voice != in.tokens[i].voice || s->x < beam.x1 || s->x > beam.x2) continue;
      const double top = beamTopAt(beam, s->x);
      const int end = up ? s->top : s->bottom - (engraving::kBeamThickness - 1);
      if (std::abs(top - end) <= 1) beamOf[i] = int(b);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const StaffToken& t = in.tokens[i];
    // A stem crowded against another's may stand where that one's beam ends.
    if (crowdedAtAll(i)) continue;
    if (beamOf[i] >= 0 && !beamable(t)) fault("a beam on a note longer than an eighth", int(i));
    if (beamOf[i] >= 0 && flag[i]) fault("a flag on a beamed note", int(i));
    if (beamOf[i] < 0 && stem[i] && beamable(t) && !flag[i]) fault("an eighth without flag or beam", int(i));
    for (size_t j = i + 1; j < n; ++j) {
      if (beamOf[j] < 0 || beamOf[j] != beamOf[i] || crowdedAtAll(j)) continue;
      const StaffToken& u = in.tokens[j];
      const bool sameGroup = t.triplet > 0 && group[i] == group[j];
      const bool sameBeat = t.triplet == 0 && u.triplet == 0 && in.beats.beatAt(t.at) == in.beats.beatAt(u.at) &&
                            u.at + u.ticks <= in.beats.beatAt(u.at).second;
      if (!sameGroup && !sameBeat) fault("a beam across a beat", int(j));
    }
  }

  // One number (in its bracket) per triplet group.
  std::vector<int> members;
  for (int g = 0;; ++g) {
    members.clear();
    for (size_t i = 0; i < n; ++i)
      if (group[i] == g) members.push_back(int(i));
    if (members.empty()) break;
    bool seen = false;
    for (int i : members) seen = seen || shown(in, in.tokens[size_t(i)]);
    if (!seen) continue;
    int numbers = 0;
    // The number's span starts at its first head.
    const int x1 = headOf(size_t(members.front())) ? headOf(size_t(members.front()))->x - engraving::kHeadReach : -100000;
    for (const PlannedTuplet& p : plan.tuplets)
      if (p.voice == in.tokens[size_t(members.front())].voice && p.x1 == x1) ++numbers;
    if (headOf(size_t(members.front())) && numbers != 1) fault("a triplet group without its one number", members.front());
  }

  // Ties start in view or after the clef, and pass other voices' heads.
  for (const PlannedTie& t : plan.ties) {
    if (t.x1 < in.view.clipLeft || t.x2 > in.view.clipRight) fault("a tie out of the score", t.token);
    const int next = [&] {
      for (size_t j = size_t(t.token) + 1; j < n; ++j)
        if (in.tokens[j].voice == t.voice) return int(j);
      return -1;
    }();
    for (const PlannedHead& h : plan.heads) {
      if (h.voice == t.voice || crowded(size_t(t.token), size_t(h.token)) ||
          (next >= 0 && crowded(size_t(next), size_t(h.token))))
        continue;
      const Rect r = headRect(h);
      for (int c = std::max(r.x1, t.x1); c <= std::min(r.x2, t.x2); ++c) {
        const double inner = t.y + (t.above ? -1 : 1) * tieOffsetAt(t, c);
        const double outer = inner + (t.above ? -1 : 1) * tieThicknessAt(t, c);
        if (std::max(inner, outer) >= r.y1 - 0.5 && std::min(inner, outer) <= r.y2 + 0.5) {
          fault("a tie through another voice's head", t.token);
          break;
        }
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const StaffToken& t = in.tokens[i];
    if (t.rest || !t.tied || !shown(in, t)) continue;
    const PlannedHead* h = headOf(i);
    if (h && h->x + engraving::kWholeReach + 4 >= in.view.clipRight) continue;  // no room left
    // A head set beside may leave no room to the next note.
    size_t next = i + 1;
    while (next < n && in.tokens[next].voice != t.voice) ++next;
    const PlannedHead* g = next < n ? headOf(next) : nullptr;
    const int nextX = g ? g->x : next < n ? in.view.headX + int(in.tokens[next].at - in.view.first) * in.view.tickWidth : 1 << 20;
    if (h && nextX - h->x < 2 * engraving::kWholeReach + 4) continue;
    // So may heads of its column set beside it, on the tie's way above and below.
    bool above = false, below = false;
    for (const PlannedHead& o : plan.heads) {
      if (!h || o.voice == t.voice || in.tokens[size_t(o.token)].at != t.at || o.x <= h->x) continue;
      above = above || (o.y <= h->y && o.y >= h->y - 37);
      below = below || (o.y >= h->y && o.y <= h->y + 37);
    }
    if (above && below) continue;
    if (crowdedAtAll(i)) continue;
    bool found = false;
    for (const PlannedTie& p : plan.ties) found = found || p.token == int(i);
    if (!found) fault("a tie missing", int(i));
  }
  return faults;
}

}  // namespace nt::test
