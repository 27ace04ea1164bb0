#include "midi/import/ChannelLines.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

#include "midi/import/ImportTokens.h"
#include "midi/import/LineWriter.h"
#include "midi/import/ReduceVoices.h"
#include "midi/import/VoiceLine.h"

namespace nt {

namespace {

constexpr int kLines = 10;
constexpr std::int64_t kQuarter = 480;

bool onThird(std::int64_t tick) {
  const std::int64_t r = tick % kQuarter;
  return r == 160 || r == 320;
}

// A note as its line writes it: on lines of the grid, in units from the lines' start.
struct Placed {
  std::int64_t start = 0, end = 0;  // units
  std::int64_t release = 0;        // ticks: where the normalised file ends it
  int key = 0;
  int line = -1;  // -1: found ten lines sounding
  bool endless = false;
};

// Which line each note takes: the lowest line that is silent when it starts. Ends come
// before starts of the same instant; a note that never ends holds its line.
void assignLines(std::vector<Placed>& notes, std::span<const TimedNote> source, int& dropped) {
  struct Event {
    std::int64_t time;
    int order;  // ends first, then starts in the notes' order
    size_t note;
  };
  std::vector<Event> events;
  events.reserve(2 * notes.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    events.push_back({source[i].start, 1, i});
    if (!notes[i].endless) events.push_back({notes[i].release, 0, i});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.time != b.time ? a.time < b.time : a.order < b.order;
  });
  std::array<bool, kLines> busy{};
  for (const Event& e : events) {
    Placed& n = notes[e.note];
    if (e.order == 0) {
      if (n.line >= 0) busy[static_cast<size_t>(n.line)] = false;
      continue;
    }
    const auto free = std::find(busy.begin(), busy.end(), false);
    if (free == busy.end()) {
      ++dropped;
      continue;
    }
    *free = true;
    n.line = static_cast<int>(free - busy.begin());
  }
}

// Distinct places and pitches of the notes a set of lines holds.
std::set<std::pair<std::int64_t, std::string>> noteStarts(const std::vector<const VoiceLine*>& lines) {
  std::set<std::pair<std::int64_t, std::string>> starts;
  for (const VoiceLine* line : lines) {
    bool tied = false;
    for (std::int64_t j = 0; j < line->tokenCount(); ++j) {
      const std::string_view t = tokenAt(line->text, j);
      const bool note = t[2] != 'R';
      if (note && !tied) starts.insert({line->boundaries[static_cast<size_t>(j)], std::string(t.substr(0, 4))});
      tied = note && t[7] == '=';
    }
  }
  return starts;
}

}  // namespace

std::vector<std::int64_t> tripletBeatsOf(std::span<const TimedNote> notes) {
  std::vector<std::int64_t> beats;
  for (const TimedNote& n : notes) {
    if (onThird(n.start)) beats.push_back(n.start / kQuarter);
    if (n.length > 0 && onThird(n.start + n.length)) beats.push_back((n.start + n.length) / kQuarter);
  }
  std::sort(beats.begin(), beats.end());
  beats.erase(std::unique(beats.begin(), beats.end()), beats.end());
  return beats;
}

ChannelLines reduceToThreeLines(std::span<const TimedNote> source, NotePicker& picker, const ChordClock& clock,
                                const ChannelLinesOptions& options) {
  ChannelLines result;
  const LineGrid grid(tripletBeatsOf(source), std::max<std::int64_t>(options.leaveOut, 0));
  const std::int64_t origin = grid.tickOf(0);

  // Every note on lines of the grid; its release as the normalised file plays it.
  std::vector<Placed> notes(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    const TimedNote& s = source[i];
    Placed& p = notes[i];
    p.key = s.key + options.keyShift;
    p.endless = s.length <= 0;
    p.release = s.start + s.length - s.length / 10;
    const std::int64_t start = grid.lineAtOrBefore(s.start);
    p.start = grid.unitsOf(std::max(start, origin));
    p.end = std::max(p.start, grid.unitsOf(std::max(grid.lineAtOrBefore(s.start + std::max<std::int64_t>(s.length, 0)), origin)));
  }
  assignLines(notes, source, result.counts.dropped);

  // Each line's notes in order, each cut where the next of its line starts.
  std::array<std::vector<size_t>, kLines> byLine;
  for (size_t i = 0; i < notes.size(); ++i)
    if (notes[i].line >= 0) byLine[static_cast<size_t>(notes[i].line)].push_back(i);
  for (auto& list : byLine)
    for (size_t j = 0; j + 1 < list.size(); ++j)
      notes[list[j]].end = std::min(notes[list[j]].end, notes[list[j + 1]].start);

  // Written at their releases, as the conversion reads the normalised file: a line that
  // would pass 1000 tokens stops the channel there.
  std::vector<size_t> order;
  for (size_t i = 0; i < notes.size(); ++i)
    if (notes[i].line >= 0 && !notes[i].endless && source[i].start >= origin) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return notes[a].release < notes[b].release; });
  std::array<VoiceLine, kLines> lines;
  std::vector<std::int64_t> marks{0};
  for (size_t i : order) {
    const Placed& n = notes[i];
    VoiceLine& line = lines[static_cast<size_t>(n.line)];
    LineWriter writer(line, grid);
    const std::string head = noteHeadOfKey(n.key);
    if (n.end <= n.start) continue;
    if (!writer.restUpTo(n.start) || !writer.noteUpTo(n.end, head)) {
      result.counts.cut = true;
      result.complete = false;
      break;
    }
    if (head[2] == 'R') ++result.counts.outOfRange;
    line.used = true;
    marks.push_back(n.start);
  }

  std::vector<const VoiceLine*> used;
  std::int32_t end = 0;
  for (const auto& line : lines)
    if (line.used) {
      used.push_back(&line);
      end = std::max(end, line.position);
    }
  // The used lines end together, as the reduction expects of them.
  for (auto& line : lines)
    if (line.used) LineWriter(line, grid).restUpTo(end);

  if (used.size() <= 3) {
    for (size_t i = 0; i < used.size(); ++i) {
      result.lines[i] = used[i]->text;
      dropTiesIntoRests(result.lines[i]);  // a note off the phone is a rest, never tied
    }
    return result;
  }
  if (used.size() > 9) {
    result.complete = false;
    return result;
  }
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  WorkLines work;
  if (!ReduceVoices(used, marks, 0, work, picker, clock, &grid)) result.complete = false;
  std::vector<const VoiceLine*> outputs;
  std::array<VoiceLine, 3> reduced;
  for (size_t i = 0; i < 3; ++i) {
    result.lines[i] = work[i];
    reduced[i].append(work[i]);
    outputs.push_back(&reduced[i]);
  }
  const auto before = noteStarts(used), after = noteStarts(outputs);
  for (const auto& s : before)
    if (!after.count(s)) ++result.counts.droppedFromChords;
  return result;
}

}  // namespace nt
