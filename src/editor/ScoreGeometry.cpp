#include "editor/ScoreGeometry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "song/NoteToken.h"
#include "song/PitchTables.h"

namespace nt::score {

int visibleCellAt(double x) { return static_cast<int>(std::nearbyint((x - 110) / 8)); }

int noteTop(const EditCell& cell) {
  if (std::string_view("CDEFGAB").find(cell.note) == std::string_view::npos)
    return 81;  // rests sit in the middle of the staff
  return nStaffNoteTop(cell.note, octaveOfPrefix(std::string_view(cell.octave.data(), 2)));
}

std::vector<int> ledgerLines(int top) {
  const int n = (top - 85) / 8;  // truncated toward zero
  if (n >= 2) return {128, 120};
  if (n == 1) return {120};
  std::vector<int> lines;
  if (n < -4)
    for (int i = 0; i < -(n + 4); ++i) lines.push_back(72 - 8 * i);
  return lines;
}

bool needsNatural(const EditGrid& grid, int cell) {
  if (!EditGrid::contains(cell)) return false;
  const EditCell& c = grid[cell];
  if (!c.hasToken() || c.isRest() || c.sharp == '#') return false;
  for (int i = cell - 1; i >= 0; --i) {
    const EditCell& e = grid[i];
    if (e.hasToken() && !e.isRest() && e.note == c.note && e.octave == c.octave) return e.sharp == '#';
    if (e.barTop == 1) break;  // the bar begins here; an earlier sharp does not reach
  }
  return false;
}

int nextTokenCell(const EditGrid& grid, int cell) {
  for (int i = cell + 1; i <= EditGrid::kLastCell; ++i)
    if (grid[i].hasToken()) return i;
  return -1;
}

int durationOfKind(int kind) {
  static const int kDurations[] = {1, 2, 4, 8, 12, 16};
  const int code = kind >= 10 ? kind / 10 : kind;
  return code >= 1 && code <= 6 ? kDurations[code - 1] : 0;
}

StaffInput staffInput(const EditGrid& grid, int topCell, int endCell, int numerator, int denominator) {
  StaffInput in;
  in.beats = BeatPattern::of(numerator, denominator);
  in.view = {topCell, 97, cellCentreX(0), 8, kTieClipLeft, kWidth};
  // A token lasts at most 72 ticks: a tie into the view starts no further back, and
  // one out of it ends no further on; beams and triplet groups are shorter.
  const int from = std::max(0, topCell - 72);
  const int to = std::min(EditGrid::kLastCell, topCell + 96 + 72);
  int last = -1;
  for (int c = from; c <= to; ++c) {
    const EditCell& cell = grid[c];
    if (!cell.hasToken()) continue;
    const int duration = durationOfKind(cell.kind);
    if (duration == 0) continue;
    if (last >= 0) in.tokens.back().ticks = c - last;
    StaffToken t;
    t.at = c;
    t.duration = duration;
    t.dotted = cell.dot == '.';
    t.rest = cell.isRest();
    t.line = noteTop(cell) + 27;
    t.sharp = !t.rest && cell.sharp == '#';
    t.natural = !t.rest && needsNatural(grid, c);
    t.tied = !t.rest && (cell.mark == '=' || cell.mark == '|');
    t.triplet = cell.tripletNumber;
    t.ticks = std::max(1, (endCell > c ? endCell : c + 12) - c);
    in.tokens.push_back(t);
    last = c;
  }
  return in;
}

SheetRect glyphFor(int kind, bool dotted) {
  const bool rest = kind >= 10;
  const int code = rest ? kind / 10 : kind;
  if (code < 1 || code > 6 || (rest && kind % 10 != 0)) return {0, 0, 0, 0};
  // The triplet eighth is drawn as an eighth under its triplet mark.
  static const int kNoteX[] = {1, 27, 53, 79, 79, 105};
  static const int kRestX[] = {0, 27, 53, 79, 79, 105};
  const int x = (rest ? kRestX : kNoteX)[code - 1] + (dotted ? 130 : 0);
  return {x, rest ? 33 : 0, kGlyphWidth, kGlyphHeight};
}

HandleMove handleMove(int startTop, int d) {
  const int r = d % 4;  // keeps the sign of d
  HandleMove m;
  m.top = startTop + (d - r);
  if (m.top <= kHandleTopMin - 1) {
    m.top = kHandleTopMin;
    m.held = true;
    return m;
  }
  if (m.top >= kHandleTopMax + 1) {
    m.top = kHandleTopMax;
    m.held = true;
    return m;
  }
  // E and B have no sharp of their own on this keyboard.
  static const int kNoSharp[] = {13, 29, 41, 57, 69, 85, 97};
  bool eOrB = false;
  for (int t : kNoSharp) eOrB = eOrB || t == m.top;
  m.sharp = (r == 1 || r == 2 || r == -2 || r == -3) && !eOrB;
  return m;
}

}  // namespace nt::score
