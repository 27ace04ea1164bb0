#pragma once

#include <vector>

#include "song/SongState.h"

namespace nt {

// What the overview score draws, without the pixels: which cut of which picture goes
// where, and which lines. The widget only carries the plan out.

enum class OverviewSheet { Black, Pink, Flag };

// A cut of a picture (source rectangle) copied to (dx, dy) of a strip by AND.
struct OverviewBlit {
  OverviewSheet sheet;
  int sx, sy, w, h;
  int dx, dy;
  bool operator==(const OverviewBlit&) const = default;
};

struct OverviewLine {
  int x1, y1, x2, y2;
  bool operator==(const OverviewLine&) const = default;
};

// A tie under the heads from x1 to x2, its ends at y; pink for the selected part.
struct OverviewArc {
  int x1, x2, y;
  bool pink;
  bool operator==(const OverviewArc&) const = default;
};

// A natural sign left of a head whose centre is at y.
struct OverviewNatural {
  int x, y;
  bool pink;
  bool operator==(const OverviewNatural&) const = default;
};

struct OverviewStripPlan {
  std::vector<OverviewBlit> blits;
  std::vector<OverviewLine> lines;  // ledger lines and bar lines, black
  std::vector<OverviewArc> arcs;    // ties
  std::vector<OverviewNatural> naturals;
};

// Sizes and places of the overview.
constexpr int kOverviewTicksShown = 111;   // ticks first .. first + 110
constexpr int kOverviewFirstX = 95;        // x of the first tick's glyph
constexpr int kOverviewTickWidth = 8;      // pixels per tick
constexpr int kOverviewRestTop = 81;

// Sheet x of the glyph for a duration and dot (1, 27, 53, 79, 105; dotted 131 .. 209);
// a triplet eighth uses the eighth glyph.
int nOverviewGlyphX(int duration, bool dotted);
// Ticks of a glyph, used to pick the shortest rest: x 1 48, 27 24, ... 209 9.
int nOverviewGlyphTicks(int glyphX);
// Top of a note glyph for a cell: C 93 .. B 69 in octave 5, 28 pixels per octave.
int nOverviewNoteTop(const NoteToken& cell);
// Ticks of a bar of the overview: (16 / denominator) * numerator * 3.
int nOverviewBarTicks(const Rhythm& rhythm);
// The scroll bar's maximum for the timelines' common length L (quarter steps).
int nOverviewScrollMax(Tick length);
// The common length of the laid-out song.
Tick nOverviewLength(const SongState& st);

// The notes, rests, ledger and bar lines of strip s (parts 3s+1 .. 3s+3) from tick first.
OverviewStripPlan planOverviewStrip(const SongState& st, int strip, int first);

}  // namespace nt
