#include "app/ui/OverviewLayout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "song/PitchTables.h"

namespace nt {

namespace {

constexpr int kEighthX = 79;
constexpr int kGlyphW = 25, kGlyphH = 32;
constexpr int kRestSheetY = 33;
// A token lasts at most 72 ticks: ties into the view start no further back, and ties
// out of it end no further on.
constexpr int kReach = 72;

bool isRest(const NoteToken& c) { return c.note == 'R' || c.sharp == '!'; }

// Which letters of which octave the bar has sharpened so far, across the strip's voices
// (they share the staff): a later note of that letter without its sharp gets a natural.
struct BarAccidentals {
  std::array<std::array<bool, 7>, 4> sharp{};  // octave 4..7, letter C..B

  static int letterIndex(char note) {
    const char* at = std::char_traits<char>::find("CDEFGAB", 7, note);
    return at ? static_cast<int>(at - "CDEFGAB") : -1;
  }
  // Takes one note; true when it needs a natural.
  bool take(const NoteToken& c) {
    const int l = letterIndex(c.note), o = c.octaveNumber - 4;
    if (l < 0 || o < 0 || o > 3) return false;
    bool& s = sharp[static_cast<size_t>(o)][static_cast<size_t>(l)];
    const bool natural = s && c.sharp != '#';
    s = c.sharp == '#';
    return natural;
  }
};

struct Collected {
  StaffInput input;
  std::vector<const NoteToken*> cells;  // beside input.tokens
};

// The tokens of one part from tick from to tick to, with their place in triplet groups
// counted as the editor counts them: in threes along each run of triplet eighths.
void collectPart(const PartTimeline& t, int voice, Tick from, Tick to, Collected& out) {
  const auto& tokens = t.tokens();
  auto it = std::lower_bound(tokens.begin(), tokens.end(), from,
                             [](const TimelineToken& a, Tick at) { return a.at < at; });
  int run = 0;
  for (auto b = it; b != tokens.begin() && std::prev(b)->cell.duration == 12; --b) ++run;
  for (; it != tokens.end() && it->at <= to; ++it) {
    const NoteToken& c = it->cell;
    StaffToken s;
    s.voice = voice;
    s.at = it->at;
    const Tick end = std::next(it) != tokens.end() ? std::next(it)->at : t.length;
    s.ticks = static_cast<int>(std::clamp<Tick>(end - it->at, 1, 72));
    s.duration = c.duration;
    s.dotted = c.dot == '.';
    s.rest = isRest(c);
    s.line = nOverviewNoteTop(c) + 27;
    s.sharp = !s.rest && c.sharp == '#';
    s.tied = !s.rest && (c.mark == '=' || c.mark == '|');
    if (c.duration == 12) {
      s.triplet = run % 3 + 1;
      ++run;
    } else {
      run = 0;
    }
    out.input.tokens.push_back(s);
    out.cells.push_back(&c);
  }
}

// Naturals of the notes in view, by the sharps of their bar so far (the bar shown
// first may have begun before the view).
void markNaturals(Collected& c, Tick shownFrom, Tick shownTo, int barTicks) {
  std::vector<size_t> order;
  const Tick barStart = barTicks > 0 ? shownFrom - shownFrom % barTicks : shownFrom;
  for (size_t i = 0; i < c.input.tokens.size(); ++i) {
    const StaffToken& t = c.input.tokens[i];
    if (!t.rest && t.at >= barStart && t.at <= shownTo) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const StaffToken &x = c.input.tokens[a], &y = c.input.tokens[b];
    return x.at != y.at ? x.at < y.at : x.voice < y.voice;
  });
  BarAccidentals accidentals;
  Tick bar = -1;
  for (size_t i : order) {
    StaffToken& t = c.input.tokens[i];
    const Tick thisBar = barTicks > 0 ? t.at / barTicks : 0;
    if (thisBar != bar) {
      accidentals = BarAccidentals{};
      bar = thisBar;
    }
    const bool natural = accidentals.take(*c.cells[i]);
    if (t.at >= shownFrom) t.natural = natural;
  }
}

// The voices' stems by their height in view: the highest up, the lowest down.
void setVoiceRules(StaffInput& in) {
  std::array<long, 3> sum{}, count{};
  for (const StaffToken& t : in.tokens)
    if (!t.rest && t.at >= in.view.first && t.at < in.view.first + in.view.shown) {
      sum[static_cast<size_t>(t.voice)] += t.line;
      ++count[static_cast<size_t>(t.voice)];
    }
  std::vector<int> voices;
  for (int v = 0; v < 3; ++v)
    if (count[static_cast<size_t>(v)] > 0) voices.push_back(v);
  if (voices.size() < 2) return;
  std::stable_sort(voices.begin(), voices.end(), [&](int a, int b) {
    // Mean lines compared without division: a / ca < b / cb.
    return sum[static_cast<size_t>(a)] * count[static_cast<size_t>(b)] <
           sum[static_cast<size_t>(b)] * count[static_cast<size_t>(a)];
  });
  in.rules[static_cast<size_t>(voices.front())] = StemRule::Up;
  in.rules[static_cast<size_t>(voices.back())] = StemRule::Down;
  if (voices.size() == 3) in.rules[static_cast<size_t>(voices[1])] = StemRule::Free;
}

// One rest glyph for a column without notes: the shortest of the rests starting there.
void planRests(const Collected& c, Tick first, Tick last, bool pink, OverviewStripPlan& plan) {
  const size_t n = static_cast<size_t>(std::max<Tick>(0, last - first + 1));
  std::vector<char> noted(n, 0);
  std::vector<int> shortest(n, 0);
  for (const StaffToken& t : c.input.tokens) {
    if (t.at < first || t.at > last) continue;
    const size_t k = static_cast<size_t>(t.at - first);
    if (!t.rest) {
      noted[k] = 1;
      continue;
    }
    // A triplet rest is drawn as the eighth rest; its group's number is engraved.
    const int glyph = t.duration == 12 ? kEighthX : nOverviewGlyphX(t.duration, t.dotted);
    if (shortest[k] == 0 || nOverviewGlyphTicks(glyph) < nOverviewGlyphTicks(shortest[k])) shortest[k] = glyph;
  }
  const OverviewSheet sheet = pink ? OverviewSheet::Pink : OverviewSheet::Black;
  for (size_t k = 0; k < n; ++k)
    if (!noted[k] && shortest[k] != 0)
      plan.blits.push_back({sheet, shortest[k], kRestSheetY, kGlyphW, kGlyphH,
                            kOverviewFirstX + kOverviewTickWidth * static_cast<int>(k), kOverviewRestTop});
}

}  // namespace

int nOverviewGlyphX(int duration, bool dotted) {
  int index = 2;
  switch (duration) {
    case 1: index = 0; break;
    case 2: index = 1; break;
    case 4: index = 2; break;
    case 8:
    case 12: index = 3; break;
    case 16: index = 4; break;
    default: break;
  }
  // Only whole to eighth have dotted glyphs; a dotted triplet or sixteenth cannot occur.
  if (dotted && index <= 3 && duration != 12) return 131 + 26 * index;
  return 1 + 26 * index;
}

int nOverviewGlyphTicks(int glyphX) {
  static constexpr std::array<std::array<int, 2>, 9> kTicks{
      {{1, 48}, {27, 24}, {53, 12}, {79, 6}, {105, 3}, {131, 72}, {157, 36}, {183, 18}, {209, 9}}};
  for (const auto& [x, ticks] : kTicks)
    if (x == glyphX) return ticks;
  return 12;
}

int nOverviewNoteTop(const NoteToken& cell) { return nStaffNoteTop(cell.note, cell.octaveNumber); }

int nOverviewBarTicks(const Rhythm& rhythm) {
  if (rhythm.denominator <= 0) return 0;
  return (16 / rhythm.denominator) * rhythm.numerator * 3;
}

int nOverviewScrollMax(Tick length) {
  if (length <= 110) return 0;
  const double steps = static_cast<double>(length - length % 110) / 12.0;
  // The default rounding is half to even. The first tick (12 a step) stays an int.
  return static_cast<int>(std::min(std::nearbyint(steps), static_cast<double>(INT_MAX / 12)));
}

Tick nOverviewLength(const SongState& st) {
  Tick length = 0;
  for (const PartTimeline& t : st.timelines) length = std::max(length, t.length);
  return length;
}

namespace {

// The strip's staff as the engraver reads it, with the cells of its tokens.
Collected collectStrip(const SongState& st, int strip, int first) {
  const Tick length = nOverviewLength(st);
  const Tick shownFrom = std::max(first, 0);
  const Tick shownTo = std::min<Tick>(Tick(first) + kOverviewTicksShown - 1, length);
  Collected c;
  c.input.beats = BeatPattern::of(songRhythm(st.song).numerator, songRhythm(st.song).denominator);
  c.input.view = {shownFrom, static_cast<int>(std::max<Tick>(0, shownTo - shownFrom + 1)), kOverviewHeadX,
                  kOverviewTickWidth, 64, 984, 2, 142};
  for (int v = 0; v < 3; ++v) {
    const int part = 3 * strip + 1 + v;
    if (part > kPartCount) break;
    collectPart(st.timelines[static_cast<size_t>(part - 1)], v, shownFrom - kReach, shownTo + kReach, c);
  }
  markNaturals(c, shownFrom, shownTo, nOverviewBarTicks(songRhythm(st.song)));
  setVoiceRules(c.input);
  return c;
}

}  // namespace

StaffInput overviewStaff(const SongState& st, int strip, int first) { return collectStrip(st, strip, first).input; }

OverviewStripPlan planOverviewStrip(const SongState& st, int strip, int first) {
  OverviewStripPlan plan;
  const Collected c = collectStrip(st, strip, first);
  const StaffView& view = c.input.view;
  const int firstPart = 3 * strip + 1;
  for (int v = 0; v < 3; ++v)
    if (firstPart + v == st.selectedPart) plan.pinkVoice = v;
  plan.notes = engraveStaff(c.input);
  const bool holdsSelected = st.selectedPart >= firstPart && st.selectedPart < firstPart + 3;
  const Tick last = view.first + view.shown - 1;
  planRests(c, view.first, last, holdsSelected, plan);
  const int barTicks = nOverviewBarTicks(songRhythm(st.song));
  for (Tick j = view.first; j <= last; ++j)
    if (barTicks > 0 && (j + 1) % barTicks == 0) {
      const int x = kOverviewFirstX + kOverviewTickWidth * static_cast<int>(j - view.first + 1);
      plan.lines.push_back({x, 80, x, 112});
    }
  return plan;
}

}  // namespace nt
