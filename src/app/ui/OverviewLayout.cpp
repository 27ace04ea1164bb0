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
  int dx = 0;        // moved aside: right of a second below it, left of a flag
  bool natural = false;  // the same letter was sharpened earlier in the bar
  int tieTo = -1;    // tick of the note a tie goes to
};

constexpr int kHeadLine = 27;  // the head's centre below a glyph's top
constexpr int kHeadShift = 10; // a head moved aside goes one head width right

bool hollow(int glyphX) { return glyphX == 1 || glyphX == 27 || glyphX == 131 || glyphX == 157; }
bool ownFlags(int glyphX) { return glyphX == kEighthX || glyphX == kSixteenthX || glyphX == kDottedEighthX; }

const NoteToken* cellAt(const PartTimeline& t, Tick tick) {
  const NoteToken* c = t.at(tick);
  return c && c->Duration > 0 ? c : nullptr;
}

Voice readVoice(const NoteToken& c, int part) {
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
// the anchor give up their flags, and one flag picture goes on the anchor. Gives the
// top of that picture and its flags (0 when none) in flagTop and flagCount.
void mergeFlags(std::vector<Voice>& notes, int x, int selectedPart, OverviewStripPlan& plan, int& flagTop,
                int& flagCount) {
  flagCount = 0;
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
  flagTop = notes[static_cast<size_t>(anchor)].y;
  flagCount = most;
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

// Heads that would touch are set side by side, as printed: of two notes a second apart
// the upper goes right of the stem, and a hollow head that a flag of another voice
// would cover goes left of the stem, out of the flag's reach.
void spreadHeads(std::vector<Voice>& notes, int flagTop, int flagCount) {
  // From the lowest note up, so that in a cluster every other head moves.
  for (size_t i = notes.size(); i-- > 1;)
    if (notes[i].y - notes[i - 1].y == 4 && notes[i].dx == 0) notes[i - 1].dx = kHeadShift;
  for (Voice& h : notes) {
    if (!hollow(h.glyphX) || h.dx != 0) continue;
    const int head = h.y + kHeadLine;
    auto covers = [&](int top, int flags) {
      return flags > 0 && head + 4 >= top && head - 4 <= top + 14 + 6 * flags;
    };
    bool covered = covers(flagTop, flagCount);
    for (const Voice& f : notes)
      if (&f != &h && f.dx == 0 && ownFlags(f.glyphX)) covered = covered || covers(f.y, f.glyphX == kSixteenthX ? 2 : 1);
    if (covered) h.dx = -kHeadShift;  // left of the stem, clear of the flag
  }
}

void drawNotes(const std::vector<Voice>& notes, int x, int selectedPart, OverviewStripPlan& plan) {
  for (const Voice& v : notes) {
    const OverviewSheet sheet = v.part == selectedPart ? OverviewSheet::Pink : OverviewSheet::Black;
    const int at = x + v.dx;
    plan.blits.push_back({sheet, v.glyphX, 0, kGlyphW, kGlyphH, at, v.y});
    ledgerLines(at, v.y, plan);
    if (v.triplet) plan.blits.push_back({sheet, kSignX, 33, kSignW, kSignH, at, v.y + 32});
    if (v.sharp) plan.blits.push_back({sheet, kSignX, 16, kSignW, kSignH, at, v.y + 16});
    if (v.natural) plan.naturals.push_back({at + 2, v.y + kHeadLine, v.part == selectedPart});
    if (v.tie) {
      // An arc from below this head to below the next one (or off the strip's edge).
      const int to = v.tieTo >= 0 ? kOverviewFirstX + 8 * v.tieTo + 7 : kOverviewFirstX + 8 * kOverviewTicksShown;
      plan.arcs.push_back({at + 17, to, v.y + kHeadLine + 4 + (v.triplet ? 10 : 0), v.part == selectedPart});
    }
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

int nOverviewNoteTop(const NoteToken& cell) { return nStaffNoteTop(cell.Note, cell.OctaveNo); }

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

namespace {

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
    const int l = letterIndex(c.Note), o = c.OctaveNo - 4;
    if (l < 0 || o < 0 || o > 3) return false;
    bool& s = sharp[static_cast<size_t>(o)][static_cast<size_t>(l)];
    const bool natural = s && c.Sharp != '#';
    s = c.Sharp == '#';
    return natural;
  }
};

// The notes of the strip's parts that start at tick j, for the accidentals of the bar.
template <class Visit>
void notesAt(const SongState& st, int firstPart, int j, Visit visit) {
  for (int v = 0; v < 3; ++v) {
    const int part = firstPart + v;
    if (part > kPartCount) break;
    const NoteToken* c = cellAt(st.Timelines[static_cast<size_t>(part - 1)], j);
    if (c && c->Note != 'R' && c->Sharp != '!') visit(part, *c);
  }
}

}  // namespace

OverviewStripPlan planOverviewStrip(const SongState& st, int strip, int first) {
  OverviewStripPlan plan;
  const Tick length = nOverviewLength(st);
  const int barTicks = nOverviewBarTicks(songRhythm(st.song));
  const int firstPart = 3 * strip + 1;
  const bool holdsSelected = st.SelectedPart >= firstPart && st.SelectedPart < firstPart + 3;
  int x = kOverviewFirstX;
  // The bar shown first may have begun before the view: its sharps count from its start.
  BarAccidentals accidentals;
  const int shownFrom = std::max(first, 0);
  for (int j = barTicks > 0 ? shownFrom - shownFrom % barTicks : shownFrom; j < shownFrom; ++j)
    notesAt(st, firstPart, j, [&](int, const NoteToken& c) { accidentals.take(c); });
  for (int j = shownFrom; j <= first + kOverviewTicksShown - 1 && j <= length; ++j) {
    if (barTicks > 0 && j % barTicks == 0) accidentals = BarAccidentals{};
    std::vector<Voice> notes, rests;
    for (int v = 0; v < 3; ++v) {
      const int part = firstPart + v;
      if (part > kPartCount) break;
      const NoteToken* c = cellAt(st.Timelines[static_cast<size_t>(part - 1)], j);
      if (!c) continue;
      Voice voice = readVoice(*c, part);
      if (voice.note) voice.natural = accidentals.take(*c);
      if (voice.tie) {
        const PartTimeline& t = st.Timelines[static_cast<size_t>(part - 1)];
        for (int k = j + 1; k <= j + 72 && k <= first + kOverviewTicksShown - 1; ++k)
          if (cellAt(t, k)) {
            voice.tieTo = k - first;
            break;
          }
      }
      (voice.note ? notes : rests).push_back(voice);
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Voice& a, const Voice& b) { return a.y < b.y; });
    int flagTop = 0, flagCount = 0;
    mergeFlags(notes, x, st.SelectedPart, plan, flagTop, flagCount);
    spreadHeads(notes, flagTop, flagCount);
    drawNotes(notes, x, st.SelectedPart, plan);
    if (notes.empty() && !rests.empty()) drawRest(rests, x, holdsSelected, plan);
    x += kOverviewTickWidth;
    if (barTicks > 0 && (j + 1) % barTicks == 0) plan.lines.push_back({x, 80, x, 112});
  }
  return plan;
}

}  // namespace nt
