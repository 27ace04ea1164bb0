#include "song/NoteTokens.h"

#include <algorithm>
#include <array>
#include <vector>

// Malformed note strings are handled so that every operation here ends and its output
// is made only of well-formed tokens:
// - a trailing piece shorter than 8 characters is ignored;
// - a token whose duration field is not one of the six lasts 0 ticks; the layout drops
//   it and the timeline skips it (it cannot be placed on the tick axis);
// - an unknown octave prefix reads as octave 5, the octave the writer uses for
//   anything it does not know.

namespace nt {

namespace {

struct DurationEntry {
  int ticks;
  const char* text;  // duration field and dot
};

// Largest first: the decomposition takes the largest entry that still fits.
constexpr std::array<DurationEntry, 9> kDurationTable = {{{72, " 1."},
                                                          {48, " 1 "},
                                                          {36, " 2."},
                                                          {24, " 2 "},
                                                          {18, " 4."},
                                                          {12, " 4 "},
                                                          {9, " 8."},
                                                          {6, " 8 "},
                                                          {3, "16 "}}};
constexpr int kTripletTicks = 4;
constexpr const char* kTripletText = "12 ";
constexpr const char* kRestHead = "  R ";


size_t tokenCount(std::string_view notes) { return notes.size() / kTokenSize; }

std::string_view tokenAt(std::string_view notes, size_t i) {
  return notes.substr(i * kTokenSize, kTokenSize);
}

std::string decomposeMarked(std::string_view head, int ticks, char innerMark, char lastMark);

// R(n, c) of the rest runs: separate rests, no marks.
std::string restsFor(int n, int tripletCount) {
  std::string opening;
  if (tripletCount == 1 || tripletCount == 2) {
    for (int i = 0; i < 3 - tripletCount && n >= 1; ++i) {
      opening += std::string(kRestHead) + kTripletText + " ";
      n -= kTripletTicks;
    }
  }
  // Triplet rests until what is left is a multiple of 3 (1, 2 and 5 ticks come out
  // longer than asked: 4, 4 and 8).
  std::string closing;
  while (n > 0 && n % 3 != 0) {
    closing += std::string(kRestHead) + kTripletText + " ";
    n -= kTripletTicks;
  }
  std::string middle;
  if (n > 0) middle = decomposeMarked(kRestHead, n, ' ', ' ');
  return opening + middle + closing;
}

}  // namespace

int durationOf(std::string_view token) { return NoteToken::parse(token).duration; }

int tokenTicks(std::string_view token) { return NoteToken::parse(token).ticks(); }

int ticksPerBar(int numerator, int denominator) {
  int num = std::clamp(numerator, 1, 16);
  int den = denominator <= 2 ? 2 : denominator <= 4 ? 4 : denominator <= 8 ? 8 : 16;
  return num * kTicksPerWhole / den;
}

// Lengths that are not a multiple of 3 ticks (triplet eighths in an unfinished group)
// are written with triplet-eighth pieces until the rest is a multiple of 3. Only 1, 2
// and 5 ticks have no exact pieces; the layout never asks for them (see splitNote). For
// other callers 1 or 2 ticks left at the end become a sixteenth (5 ticks give 7).
std::string decomposeTicks(std::string_view head, int ticks, char lastMark) {
  return decomposeMarked(head, ticks, '|', lastMark);
}

namespace {

// True when the duration table and triplet eighths write exactly this many ticks.
bool writable(int ticks) { return ticks >= 0 && ticks != 1 && ticks != 2 && ticks != 5; }

std::string decomposeMarked(std::string_view head, int ticks, char innerMark, char lastMark) {
  struct Piece {
    int ticks;
    const char* text;
  };
  std::vector<Piece> pieces;
  int left = ticks;
  while (left >= kTripletTicks && left % 3 != 0) {
    pieces.push_back({kTripletTicks, kTripletText});
    left -= kTripletTicks;
  }
  for (const DurationEntry& entry : kDurationTable) {
    while (left >= entry.ticks) {
      pieces.push_back({entry.ticks, entry.text});
      left -= entry.ticks;
    }
  }
  if (left > 0) pieces.push_back({3, "16 "});
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const Piece& a, const Piece& b) { return a.ticks < b.ticks; });

  std::string h(head.substr(0, std::min<size_t>(head.size(), 4)));
  h.resize(4, ' ');
  std::string out;
  out.reserve(pieces.size() * kTokenSize);
  for (size_t i = 0; i < pieces.size(); ++i) {
    out += h;
    out += pieces[i].text;
    out += (i + 1 == pieces.size()) ? lastMark : innerMark;
  }
  return out;
}

// The pieces of a note of d ticks that starts `room` ticks before a bar line: cut at
// every bar line it crosses. A piece of 1, 2 or 5 ticks cannot be written exactly, so
// it keeps the largest length that can (0 or 4) and gives the 1 or 2 ticks left over
// to the next piece: the cut moves up to 2 ticks before the bar line, or drops away.
// At the note's end the left-over ticks join the pieces before until they can be
// written. The pieces always add up to d (which is never 1, 2 or 5: every token
// lasts 3 ticks or more), so a note never changes its length and laying the result
// out again finds the same pieces.
std::vector<int> splitNote(int d, int room, int bar) {
  std::vector<int> ideal;
  if (d <= room) {
    ideal.push_back(d);
  } else {
    ideal.push_back(room);
    int left = d - room;
    while (left > bar) {
      ideal.push_back(bar);
      left -= bar;
    }
    ideal.push_back(left);
  }
  std::vector<int> pieces;
  int carry = 0;
  for (int s : ideal) {
    s += carry;
    carry = 0;
    int w = s;
    while (!writable(w)) --w;
    if (w > 0) pieces.push_back(w);
    carry = s - w;
  }
  int tail = carry;
  while (tail > 0 && !writable(tail) && !pieces.empty()) {
    tail += pieces.back();
    pieces.pop_back();
  }
  if (tail > 0) pieces.push_back(tail);
  return pieces;
}

}  // namespace

// A triplet eighth that would start 3, 6 or 9 ticks before the bar line is moved to
// the next bar behind a filler rest. In a bar that has only just begun the filler would
// be a whole empty bar and the note would still not fit (bars of 3, 6 or 9 ticks), so
// the filler is made only inside a begun bar.
namespace {

// Counts what the layout writes instead of keeping it, and stops it past a limit.
struct CountingOut {
  size_t size = 0;
  size_t limit = 0;
  void operator+=(std::string_view s) { size += s.size(); }
  void operator+=(char) { ++size; }
  bool full() const { return size > limit; }
};

struct StringOut {
  std::string& text;
  void operator+=(std::string_view s) { text += s; }
  void operator+=(char c) { text += c; }
  bool full() const { return false; }
};

template <class Out>
void layoutBarsInto(std::string_view notes, int numerator, int denominator, Out& out) {
  const int bar = ticksPerBar(numerator, denominator);
  const size_t count = tokenCount(notes);
  int p = 0;
  for (size_t i = 0; i < count && !out.full(); ++i) {
    std::string_view t = tokenAt(notes, i);
    if (t[3] == '!') continue;
    int d = tokenTicks(t);
    char finalMark = t[7];
    bool merged = false;
    if (t[7] == '|') {
      // The pieces of a note split earlier, or a note the user ended with "|", join
      // into one; the absorbed tokens are skipped.
      for (size_t j = i + 1; j < count; ++j) {
        std::string_view next = tokenAt(notes, j);
        d += tokenTicks(next);
        finalMark = next[7];
        merged = true;
        i = j;
        if (next[7] != '|') break;
      }
    }
    if (d <= 0) continue;  // no token with a known duration: nothing to place

    int r = bar - p;
    if (d == kTripletTicks && p > 0 && (r == 3 || r == 6 || r == 9)) {
      out += "  R!";
      out += r == 3 ? "16 " : r == 6 ? " 8 " : " 8.";
      out += ' ';
      p = 0;
      r = bar;
    }
    p = static_cast<int>((static_cast<long long>(p) + d) % bar);

    std::string_view head = t.substr(0, 4);
    if (d <= r && !merged) {
      out += t;
      continue;
    }
    const std::vector<int> pieces = splitNote(d, r, bar);
    for (size_t k = 0; k < pieces.size() && !out.full(); ++k)
      out += decomposeTicks(head, pieces[k], k + 1 == pieces.size() ? finalMark : '|');
  }
}

}  // namespace

std::string layoutBars(std::string_view notes, int numerator, int denominator) {
  std::string text;
  text.reserve(notes.size());
  StringOut out{text};
  layoutBarsInto(notes, numerator, denominator, out);
  return text;
}

size_t laidOutBytes(std::string_view notes, int numerator, int denominator, size_t limit) {
  CountingOut out{0, limit};
  layoutBarsInto(notes, numerator, denominator, out);
  return out.size;
}

void buildTimeline(std::string_view notes, PartTimeline& timeline) {
  const size_t count = tokenCount(notes);
  timeline.clear();
  timeline.reserve(count);
  Tick s = 0;
  for (size_t i = 0; i < count; ++i) {
    std::string_view t = tokenAt(notes, i);
    const int ticks = tokenTicks(t);
    if (ticks <= 0) continue;
    timeline.place(s, NoteToken::parse(t));
    s += ticks;
  }
  timeline.length = s;
}

// A cell whose duration is not one of the six cannot be written as a token and is
// left out.
std::string notesFromTimeline(const PartTimeline& timeline) {
  std::string out;
  out.reserve(timeline.tokens().size() * kTokenSize);
  for (const TimelineToken& token : timeline.tokens()) {
    out += token.cell.text();
  }
  return out;
}

// A piece of 1, 2 or 5 ticks has no rests of its own (they would come out 4, 4 and 8
// ticks long and move what follows): where the run goes on, such a piece up to the
// first bar line, or left after the last one, joins the bar next to it.
std::string restRun(int total, int barTicks, int first, int tripletCount) {
  const bool join = tripletCount == 0 && barTicks > 0;
  if (join)
    while (!writable(first) && first < total) first = std::min(total, first + barTicks);
  int rest = total - first;
  int bars = 0;
  if (barTicks > 0 && rest > 0) {
    bars = rest / barTicks;
    rest -= bars * barTicks;
  }
  if (join) {
    while (bars > 0 && !writable(rest)) {
      --bars;
      rest += barTicks;
    }
    if (bars == 0 && !writable(rest)) {
      first += rest;
      rest = 0;
    }
  }
  std::string out = restsFor(first, tripletCount);
  const std::string fullBar = bars > 0 ? restsFor(barTicks, 0) : std::string();
  for (int i = 0; i < bars; ++i) out += fullBar;
  out += restsFor(rest, 0);
  return out;
}

PitchIndex pitchIndexOf(std::string_view token, int shift) {
  if (token.size() < 4) return {0, true};
  return NoteToken::parse(token).pitchIndex(shift);
}

// Speeds outside 1..4 are taken as the nearest one.
int phoneUnit(int speed) {
  int s = std::clamp(speed, 1, 4);
  return (1 << (4 - s)) * 60 / 20;
}

int noteUnits(int duration, char dot, int speed) {
  int u = phoneUnit(speed);
  int units;
  switch (duration) {
    case 1: units = 16 * u; break;
    case 2: units = 8 * u; break;
    case 4: units = 4 * u; break;
    case 8: units = 2 * u; break;
    case 12: units = 4 * u / 3; break;
    default: units = u; break;
  }
  if (dot == '.') units = units * 3 / 2;
  return units;
}

int denominatorCode(int denominator) {
  switch (denominator) {
    case 2: return 0;
    case 4: return 1;
    case 8: return 2;
    case 16: return 3;
    default: return 0;
  }
}

}  // namespace nt
