#include "notation/PartLines.h"

#include <algorithm>
#include <map>
#include <optional>

#include "midi/import/ChannelLines.h"
#include "midi/import/ImportTokens.h"
#include "midi/import/VoiceLine.h"
#include "notation/TickGrid.h"
#include "song/NoteTokens.h"

namespace nt {

namespace {

constexpr int kMaxLines = 9;  // what the reduction takes
// The reduction counts 480 ticks a quarter.
constexpr std::int64_t kReductionTicks = 480 / TickGrid::kTicksPerQuarter;
constexpr std::string_view kRestHead = "  R ";

// A note on the song's grid: ticks from the song's start.
struct GridNote {
  std::int64_t start = 0;
  std::int64_t end = 0;
  int key = 0;
  int voice = 0;
  std::vector<std::int64_t> ties;  // inside (start, end)
};

ScoreTime ticksOf(ScoreTime quarters, ScoreTime offset) {
  const ScoreTime t = quarters.plus(offset).value_or(quarters);
  return ScoreTime::of(t.num() * TickGrid::kTicksPerQuarter, t.den()).value_or(t);
}

// Writes one line's tokens, choosing where tied pieces take "|" (the layout may join
// and split them again) and where "=" (a tie the score writes inside a bar, and every
// tie next to a triplet eighth, which the layout's durations cannot join).
class LineWriter {
 public:
  explicit LineWriter(const TickGrid& grid) : m_grid(grid) {}

  std::int64_t position() const { return m_pos; }
  const std::string& text() const { return m_text; }
  std::int64_t tokens() const { return static_cast<std::int64_t>(m_text.size() / 8); }

  void rest(std::int64_t end, const std::vector<std::int64_t>& edges) {
    auto it = std::upper_bound(edges.begin(), edges.end(), m_pos);
    while (m_pos < end) {
      const std::int64_t stop = (it != edges.end() && *it < end) ? *it++ : end;
      piece(stop, kRestHead, false);
    }
  }

  void note(const GridNote& n) {
    const std::string head = noteHeadOfKey(n.key);
    for (std::int64_t tie : n.ties) piece(tie, head, true);
    piece(n.end, head, false);
  }

 private:
  // From the position up to end as one written value, tied on when tiedOn.
  void piece(std::int64_t end, std::string_view head, bool tiedOn) {
    const bool rest = head == kRestHead;
    while (m_pos < end) {
      std::string tokens;
      std::int64_t stop;
      if (m_grid.tripletAt(m_pos)) {
        stop = m_pos + 4;
        tokens = std::string(head) + "12  ";
      } else {
        stop = m_grid.nextTripletBeat(m_pos, end);
        tokens = decomposeTicks(head, static_cast<int>(stop - m_pos), ' ');
      }
      const bool triplet = tokens.size() == 8 && isTripletToken(tokens);
      join(triplet, rest);
      if (rest) std::replace(tokens.begin(), tokens.end(), '|', ' ');
      m_text += tokens;
      m_pos = stop;
      m_lastTriplet = triplet;
      m_open = !rest && (stop < end || tiedOn);
      m_openAtBar = m_open && stop == end && m_grid.barLineAt(stop) && !triplet;
    }
  }

  // The mark of the token before a piece that goes on the same note.
  void join(bool nextTriplet, bool rest) {
    if (!m_open || rest || m_text.empty()) return;
    char& mark = m_text.back();
    mark = (m_openAtBar && !nextTriplet && !m_lastTriplet) ? '|' : '=';
    m_open = false;
  }

  const TickGrid& m_grid;
  std::string m_text;
  std::int64_t m_pos = 0;
  bool m_open = false;       // the last token's note goes on
  bool m_openAtBar = false;  // ... across a bar line
  bool m_lastTriplet = false;
};

class PartConverter {
 public:
  PartConverter(const ScorePart& part, const PartPlacement& placement)
      : m_part(part), m_place(placement), m_grid(placement.barTicks) {}

  PartLinesResult run(int k, WorkLines& work, NotePicker& picker, const ChordClock& clock) {
    markGrid();
    std::vector<GridNote> notes = gridNotes();
    std::vector<std::vector<GridNote>> lines = assign(notes, true);
    if (lines.size() > 3) {
      reduce(lines, k, work, picker, clock);
      return m_result;
    }
    std::int64_t end = m_grid.snap(ticksOf(m_place.length, m_place.offset));
    std::vector<LineWriter> written;
    // A line past the token limit cuts the part where that line reaches the limit.
    for (int attempt = 0; attempt < 8; ++attempt) {
      if (attempt > 0) lines = assign(notes, false);
      for (const auto& line : lines)
        if (!line.empty()) end = std::max(end, line.back().end);
      written = write(lines, end);
      const std::int64_t cutAt = limitReached(written);
      if (cutAt < 0) break;
      m_result.counts.cut = true;
      end = cutAt;
      notes = clipped(notes, cutAt);
    }
    finish(written, lines, k, work);
    return m_result;
  }

 private:
  void markGrid() {
    for (const ScoreNote& n : m_part.notes) {
      m_grid.mark(ticksOf(n.start, m_place.offset));
      m_grid.mark(ticksOf(n.end, m_place.offset));
      for (ScoreTime t : n.ties) m_grid.mark(ticksOf(t, m_place.offset));
    }
    for (ScoreTime t : m_part.restEdges) m_grid.mark(ticksOf(t, m_place.offset));
    m_grid.settle();
    for (ScoreTime t : m_part.restEdges) {
      const std::int64_t s = m_grid.snap(ticksOf(t, m_place.offset));
      if (m_restEdges.empty() || m_restEdges.back() != s) m_restEdges.push_back(s);
    }
  }

  std::int64_t snapExact(ScoreTime quarters, bool& exact) const {
    const ScoreTime t = ticksOf(quarters, m_place.offset);
    const std::int64_t s = m_grid.snap(t);
    exact = exact && t == ScoreTime::whole(s);
    return s;
  }

  // Starts move back to their line. Where notes of one voice that start at different
  // times fall on one line, the first keeps it and the others are dropped; an end moves
  // back to its line too, but a note keeps at least one step of the grid and ends where
  // the next start of its voice is.
  std::vector<GridNote> gridNotes() {
    std::map<int, std::vector<const ScoreNote*>> byVoice;
    for (const ScoreNote& n : m_part.notes) byVoice[n.voice].push_back(&n);
    std::vector<GridNote> out;
    for (auto& [voice, notes] : byVoice) voiceNotes(notes, out);
    std::stable_sort(out.begin(), out.end(), [](const GridNote& a, const GridNote& b) {
      return a.start != b.start ? a.start < b.start : a.key > b.key;
    });
    return out;
  }

  void voiceNotes(const std::vector<const ScoreNote*>& notes, std::vector<GridNote>& out) {
    // Groups of notes that start together (chords), in order.
    std::vector<std::pair<std::int64_t, std::vector<const ScoreNote*>>> groups;
    std::optional<ScoreTime> groupStart;
    for (const ScoreNote* n : notes) {
      bool exact = true;
      const std::int64_t start = snapExact(n->start, exact);
      if (groupStart && n->start == *groupStart) {
        groups.back().second.push_back(n);
        continue;
      }
      groupStart = n->start;
      if (!groups.empty() && groups.back().first == start) {
        ++m_result.counts.tooShort;
        continue;
      }
      groups.push_back({start, {n}});
    }
    for (size_t g = 0; g < groups.size(); ++g) {
      const std::int64_t start = groups[g].first;
      const std::int64_t next = g + 1 < groups.size() ? groups[g + 1].first : -1;
      for (const ScoreNote* n : groups[g].second) out.push_back(gridNote(*n, start, next));
    }
  }

  GridNote gridNote(const ScoreNote& n, std::int64_t start, std::int64_t nextStart) {
    bool exact = ticksOf(n.start, m_place.offset) == ScoreTime::whole(start);
    GridNote g{start, snapExact(n.end, exact), n.key + m_place.keyShift, n.voice, {}};
    const std::int64_t step = m_grid.tripletAt(start) ? 4 : 3;
    if (g.end < start + step) g.end = start + step;
    if (nextStart > start && g.end > nextStart) g.end = nextStart;
    for (ScoreTime t : n.ties) {
      const std::int64_t s = snapExact(t, exact);
      if (s > g.start && s < g.end && (g.ties.empty() || g.ties.back() != s)) g.ties.push_back(s);
    }
    if (!exact) ++m_result.counts.inexact;
    return g;
  }

  // Each note takes the line its voice used last when that one is free, else the lowest
  // free line; with nine lines sounding it is dropped.
  std::vector<std::vector<GridNote>> assign(const std::vector<GridNote>& notes, bool count) {
    std::vector<std::vector<GridNote>> lines;
    // The lines of each voice's last chord, top first, and of the chord being placed.
    std::map<int, std::vector<size_t>> lastChord, thisChord;
    std::map<int, std::int64_t> chordStart;
    for (const GridNote& n : notes) {
      if (chordStart.count(n.voice) == 0 || chordStart[n.voice] != n.start) {
        if (!thisChord[n.voice].empty()) lastChord[n.voice] = thisChord[n.voice];
        thisChord[n.voice].clear();
        chordStart[n.voice] = n.start;
      }
      auto free = [&](size_t i) { return lines[i].empty() || lines[i].back().end <= n.start; };
      std::optional<size_t> chosen;
      const auto& last = lastChord[n.voice];
      const size_t rank = thisChord[n.voice].size();
      if (rank < last.size() && free(last[rank])) chosen = last[rank];
      for (size_t i = 0; !chosen && i < lines.size(); ++i)
        if (free(i)) chosen = i;
      if (!chosen && lines.size() < kMaxLines) {
        lines.emplace_back();
        chosen = lines.size() - 1;
      }
      if (!chosen) {
        if (count) ++m_result.counts.dropped;
        continue;
      }
      lines[*chosen].push_back(n);
      thisChord[n.voice].push_back(*chosen);
    }
    return lines;
  }

  std::vector<LineWriter> write(const std::vector<std::vector<GridNote>>& lines, std::int64_t end) const {
    std::vector<LineWriter> out;
    for (const auto& line : lines) {
      LineWriter w(m_grid);
      for (const GridNote& n : line) {
        w.rest(n.start, m_restEdges);
        w.note(n);
      }
      w.rest(end, m_restEdges);
      out.push_back(std::move(w));
    }
    return out;
  }

  // The earliest tick at which a line holds the most tokens a line may; -1 when none does.
  static std::int64_t limitReached(const std::vector<LineWriter>& lines) {
    std::int64_t at = -1;
    for (const LineWriter& w : lines) {
      if (w.tokens() <= VoiceLine::kMaxTokens) continue;
      VoiceLine v;
      v.append(std::string_view(w.text()).substr(0, VoiceLine::kMaxTokens * 8));
      if (at < 0 || v.position < at) at = v.position;
    }
    return at;
  }

  static std::vector<GridNote> clipped(const std::vector<GridNote>& notes, std::int64_t at) {
    std::vector<GridNote> out;
    for (GridNote n : notes) {
      if (n.start >= at) continue;
      n.end = std::min(n.end, at);
      std::erase_if(n.ties, [&](std::int64_t t) { return t >= n.end; });
      out.push_back(std::move(n));
    }
    return out;
  }

  void finish(const std::vector<LineWriter>& written, const std::vector<std::vector<GridNote>>& lines, int k,
              WorkLines& work) {
    for (const auto& line : lines)
      for (const GridNote& n : line)
        if (noteHeadOfKey(n.key)[2] == 'R') ++m_result.counts.outOfRange;
    for (int i = 0; i < 3; ++i) work[static_cast<size_t>(k + i)].clear();
    for (size_t i = 0; i < written.size(); ++i) work[static_cast<size_t>(k) + i] = written[i].text();
  }

  // A place the reduction's grid holds: a sixteenth line, or a third of a beat (a triplet
  // group that starts off the beat has none there).
  static bool onReductionGrid(std::int64_t units) {
    const std::int64_t inBeat = units % TickGrid::kTicksPerQuarter;
    return units % 3 == 0 || inBeat == 4 || inBeat == 8;
  }

  // More than three lines: every note they hold, top first where several start together,
  // goes to the reduction. A cut there is reported as a cut, as in a part that needs none.
  void reduce(const std::vector<std::vector<GridNote>>& lines, int k, WorkLines& work, NotePicker& picker,
              const ChordClock& clock) {
    std::vector<TimedNote> notes;
    for (const auto& line : lines)
      for (const GridNote& n : line) {
        notes.push_back({kReductionTicks * n.start, kReductionTicks * (n.end - n.start), n.key});
        if (!onReductionGrid(n.start) || !onReductionGrid(n.end)) ++m_result.counts.inexact;
      }
    std::stable_sort(notes.begin(), notes.end(), [](const TimedNote& a, const TimedNote& b) {
      return a.start != b.start ? a.start < b.start : a.key > b.key;
    });
    const ChannelLines reduced = reduceToThreeLines(notes, picker, clock);
    for (size_t i = 0; i < 3; ++i) work[static_cast<size_t>(k) + i] = reduced.lines[i];
    m_result.counts.outOfRange = reduced.counts.outOfRange;
    m_result.counts.droppedFromChords = reduced.counts.droppedFromChords;
    m_result.counts.cut = reduced.counts.cut;
    m_result.complete = reduced.complete || reduced.counts.cut;
  }

  const ScorePart& m_part;
  PartPlacement m_place;
  TickGrid m_grid;
  std::vector<std::int64_t> m_restEdges;
  PartLinesResult m_result;
};

}  // namespace

PartLinesResult writePartLines(const ScorePart& part, const PartPlacement& placement, int k, WorkLines& work,
                               NotePicker& picker, const ChordClock& clock) {
  if (k < 0 || k > 6) return {false, {}};
  return PartConverter(part, placement).run(k, work, picker, clock);
}

}  // namespace nt
