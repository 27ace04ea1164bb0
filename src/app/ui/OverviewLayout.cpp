#include "app/ui/OverviewLayout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "song/PitchTables.h"

namespace nt {

namespace {

constexpr int kQuarterX = 53, kEighthX = 79, kSixteenthX = 105, kDottedQuarterX = 183,
              kDottedEighthX = 209;
constexpr int kGlyphW = 25, kGlyphH = 32, kSignW = 25, kSignH = 16, kSignX = 235;
constexpr int kRestSheetY = 33;

// One voice at the current tick.
struct Voice {
  int part = 0;  // 1..9
  bool note = false;
  int glyphX = 0;
  int y = 0;
  bool tie = false;
  bool sharp = false;
  bool triplet = false;
  int flagsRemoved = 0;
};

const TimelineCell* cellAt(const PartTimeline& t, Tick tick) {
  const TimelineCell* c = t.at(tick);
  return c && c->Duration > 0 ? c : nullptr;
}

Voice readVoice(const TimelineCell& c, int part) {
  Voice v;
  v.part = part;
  v.glyphX = nOverviewGlyphX(c.Duration, c.Dot == '.');
  v.triplet = c.Duration == 12;
  v.note = c.Note != 'R' && c.Sharp != '!';
  if (v.note) {
    v.y = nOverviewNoteTop(c);
    v.tie = c.Mark == '=' || c.Mark == '|';
    v.sharp = c.Sharp == '#';
  }
  return v;
}

// The glyph without its flags and the number of flags taken away.
int takeFlags(Voice& v) {
  int removed = 0;
  if (v.glyphX == kEighthX) { v.glyphX = kQuarterX; removed = 1; }
  else if (v.glyphX == kSixteenthX) { v.glyphX = kQuarterX; removed = 2; }
  else if (v.glyphX == kDottedEighthX) { v.glyphX = kDottedQuarterX; removed = 1; }
  v.flagsRemoved = removed;
  return removed;
}

// Close notes of one column share one stem: the lower note of each close pair and
// the anchor give up their flags, and one flag picture goes on the anchor.
void mergeFlags(std::vector<Voice>& notes, int x, int selectedPart, OverviewStripPlan& plan) {
  if (notes.size() < 2) return;
  int anchor = 0;
  for (size_t i = notes.size() - 1; i >= 1; --i) {
    if (notes[i].y - notes[i - 1].y <= 24) {
      takeFlags(notes[i]);
      anchor = static_cast<int>(i - 1);
    }
  }
  takeFlags(notes[static_cast<size_t>(anchor)]);
  int most = 0;
  for (const Voice& v : notes) most = std::max(most, v.flagsRemoved);
  if (most == 0) return;
  bool pink = false;
  for (const Voice& v : notes)
    if (v.flagsRemoved == most && v.part == selectedPart) pink = true;
  plan.blits.push_back({OverviewSheet::Flag, most == 1 ? 1 : 27, pink ? 33 : 0, kGlyphW, kGlyphH, x,
                        notes[static_cast<size_t>(anchor)].y});
}

void ledgerLines(int x, int top, OverviewStripPlan& plan) {
  const int h = top + 27;
  if (h <= 72) {
    const int from = h >= 0 ? (h + 7) / 8 * 8 : -((-h) / 8 * 8);
    for (int y = from; y <= 72; y += 8) plan.lines.push_back({x + 5, y, x + 20, y});
  } else if (h >= 120) {
    for (int y = 120; y <= h; y += 8) plan.lines.push_back({x + 5, y, x + 20, y});
  }
}

void drawNotes(const std::vector<Voice>& notes, int x, int selectedPart, OverviewStripPlan& plan) {
  for (const Voice& v : notes) {
    const OverviewSheet sheet = v.part == selectedPart ? OverviewSheet::Pink : OverviewSheet::Black;
    plan.blits.push_back({sheet, v.glyphX, 0, kGlyphW, kGlyphH, x, v.y});
    ledgerLines(x, v.y, plan);
    if (v.tie) plan.blits.push_back({sheet, kSignX, 0, kSignW, kSignH, x, v.y + (v.triplet ? 42 : 32)});
    if (v.triplet) plan.blits.push_back({sheet, kSignX, 33, kSignW, kSignH, x, v.y + 32});
    if (v.sharp) plan.blits.push_back({sheet, kSignX, 16, kSignW, kSignH, x, v.y + 16});
  }
}

void drawRest(const std::vector<Voice>& rests, int x, bool pink, OverviewStripPlan& plan) {
  const OverviewSheet sheet = pink ? OverviewSheet::Pink : OverviewSheet::Black;
  bool triplet = false;
  int shortest = rests.front().glyphX;
  for (const Voice& r : rests) {
    triplet = triplet || r.triplet;
    if (nOverviewGlyphTicks(r.glyphX) < nOverviewGlyphTicks(shortest)) shortest = r.glyphX;
  }
  if (triplet) {
    plan.blits.push_back({sheet, kEighthX, kRestSheetY, kGlyphW, kGlyphH, x, kOverviewRestTop});
    plan.blits.push_back({sheet, kSignX, 33, kSignW, kSignH, x, 105});
  } else {
    plan.blits.push_back({sheet, shortest, kRestSheetY, kGlyphW, kGlyphH, x, kOverviewRestTop});
  }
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

int nOverviewNoteTop(const TimelineCell& cell) { return nStaffNoteTop(cell.Note, cell.OctaveNo); }

int nOverviewBarTicks(const Rhythm& rhythm) {
  if (rhythm.Denominator <= 0) return 0;
  return (16 / rhythm.Denominator) * rhythm.Numerator * 3;
}

int nOverviewScrollMax(Tick length) {
  if (length <= 110) return 0;
  const double steps = static_cast<double>(length - length % 110) / 12.0;
  // The default rounding is half to even. The first tick (12 a step) stays an int.
  return static_cast<int>(std::min(std::nearbyint(steps), static_cast<double>(INT_MAX / 12)));
}

Tick nOverviewLength(const SongState& st) {
  Tick length = 0;
  for (const PartTimeline& t : st.Timelines) length = std::max(length, t.Length);
  return length;
}

OverviewStripPlan planOverviewStrip(const SongState& st, int strip, int first) {
  OverviewStripPlan plan;
  const Tick length = nOverviewLength(st);
  const int barTicks = nOverviewBarTicks(st.RhythmWork);
  const int firstPart = 3 * strip + 1;
  const bool holdsSelected = st.SelectedPart >= firstPart && st.SelectedPart < firstPart + 3;
  int x = kOverviewFirstX;
  for (int j = std::max(first, 0); j <= first + kOverviewTicksShown - 1 && j <= length; ++j) {
    std::vector<Voice> notes, rests;
    for (int v = 0; v < 3; ++v) {
      const int part = firstPart + v;
      if (part > kPartCount) break;
      const TimelineCell* c = cellAt(st.Timelines[static_cast<size_t>(part - 1)], j);
      if (!c) continue;
      Voice voice = readVoice(*c, part);
      (voice.note ? notes : rests).push_back(voice);
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Voice& a, const Voice& b) { return a.y < b.y; });
    mergeFlags(notes, x, st.SelectedPart, plan);
    drawNotes(notes, x, st.SelectedPart, plan);
    if (notes.empty() && !rests.empty()) drawRest(rests, x, holdsSelected, plan);
    x += kOverviewTickWidth;
    if (barTicks > 0 && (j + 1) % barTicks == 0) plan.lines.push_back({x, 80, x, 112});
  }
  return plan;
}

}  // namespace nt
