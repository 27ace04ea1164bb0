#pragma once

#include <vector>

#include "editor/StaffEngraving.h"
#include "song/SongState.h"

namespace nt {

// What the overview score draws, without the pixels: the engraving of each strip's
// notes, which cut of which picture goes where for its rests, and its bar lines. The
// widget only carries the plan out.

enum class OverviewSheet { Black, Pink };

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

struct OverviewStripPlan {
  std::vector<OverviewBlit> blits;  // rests
  std::vector<OverviewLine> lines;  // bar lines
  EngravingPlan notes;              // the notes of the strip's three parts, voices 0..2
  int pinkVoice = -1;               // the voice of the selected part, if in this strip
};

// Sizes and places of the overview.
constexpr int kOverviewTicksShown = 111;   // ticks first .. first + 110
constexpr int kOverviewFirstX = 95;        // x of the first tick's glyph
constexpr int kOverviewHeadX = 107;        // centre of the first tick's note head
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

// The notes, rests and bar lines of strip s (parts 3s+1 .. 3s+3) from tick first. The
// parts are the strip's voices: of several, the highest (by its notes in view) has its
// stems up, the lowest down, one between them is free.
OverviewStripPlan planOverviewStrip(const SongState& st, int strip, int first);
// The staff that plan engraves: the strip's tokens in and around the view.
StaffInput overviewStaff(const SongState& st, int strip, int first);

}  // namespace nt
