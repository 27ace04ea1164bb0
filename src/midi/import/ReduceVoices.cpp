/*
 * Reduces up to nine parallel voice lines to three, working from chord to chord. At each time mark
 * where three or more lines start a note together, the Reducer appends tokens since the previous
 * chord to three lists, and after the last mark it appends what is left. writePlaced then turns
 * each list into a line with one note at a time and rests between. The position of the last chord
 * links one section to the next, so the marks have to come in ascending order.
 */
#include "midi/import/ReduceVoices.h"

#include <algorithm>

#include "midi/import/ImportTokens.h"
#include "midi/import/LineWriter.h"
#include "song/NoteToken.h"

namespace nt {

namespace {

constexpr int kSlots = 9;

struct Candidate {
  std::string text;  // empty: no candidate
  std::int64_t index = 0;
  bool present() const { return !text.empty(); }
};

bool isNote(std::string_view token) { return token.size() >= 3 && token[2] != 'R'; }

// The duration number; dotted lengths count one and a half times.
int durationNumber(std::string_view token) {
  const NoteToken t = NoteToken::parse(token);
  return t.dot == '.' ? static_cast<int>(roundHalfEven(3 * t.duration, 2)) : t.duration;
}

class Reducer {
 public:
  Reducer(const std::vector<const VoiceLine*>& lines, ReducedOutputs& out, NotePicker& picker, const ChordClock& clock)
      : m_lines(lines), m_out(out), m_picker(picker), m_clock(clock) {}

  void position(std::int64_t t) {
    findCandidates(t);
    const int c = chordSize();
    // m_p stays where it is, so the tokens passed over here are left to the next section or to the
    // tails.
    if (c < 3) return;
    if (c > 3) thin(t);
    writeSection();
    // Moved only after writeSection, which still reads the previous chord's position and flag.
    m_p = t;
    m_chordWritten = true;
  }

  void tails() {
    int received = 0;
    std::int64_t a = 0;
    for (int i = 0; i < kSlots && received < 3; ++i) {
      const VoiceLine* line = i < static_cast<int>(m_lines.size()) ? m_lines[static_cast<size_t>(i)] : nullptr;
      if (!m_chordWritten) {
        a = 0;
      } else if (line) {
        // A line whose token covers P takes the value of the slot before it.
        if (const std::int64_t m = line->boundaryAt(m_p); m >= 0) a = m + 1;
      }
      // A line with nothing left uses up no output, so a later line moves into it. When no chord
      // was written, the first three lines that have tokens are copied whole.
      if (line && a < line->tokenCount()) {
        for (std::int64_t j = a; j < line->tokenCount(); ++j) place(m_out[static_cast<size_t>(received)], *line, j);
        ++received;
      }
    }
  }

 private:
  void findCandidates(std::int64_t t) {
    for (auto& c : m_cand) c = Candidate{};
    for (size_t i = 0; i < m_lines.size(); ++i) {
      const std::int64_t m = m_lines[i]->boundaryAt(t);
      if (m < 0) continue;
      const std::string_view tok = tokenAt(m_lines[i]->text, m);
      if (isNote(tok)) m_cand[i] = Candidate{std::string(tok), m};
    }
  }

  // Candidates on lines 0 upward without a gap; 0 when one stands above a gap.
  int chordSize() const {
    int c = 0;
    for (int i = 0; i < kSlots; ++i) {
      if (!m_cand[static_cast<size_t>(i)].present()) continue;
      if (c != i) return 0;
      ++c;
    }
    return c;
  }

  // Of two candidates of one pitch the one with the smaller duration number goes;
  // then the picker chooses among more than three.
  void thin(std::int64_t t) {
    for (int i = 0; i < kSlots; ++i) {
      if (!m_cand[static_cast<size_t>(i)].present()) continue;
      // Pitch and number are copied because slot i may be emptied inside the loop, which goes on
      // comparing with them. Numbers 4, 8, 8 on one pitch: the first goes, then of the equal two
      // the one on the lower line stays.
      const std::string pitch = m_cand[static_cast<size_t>(i)].text.substr(0, 4);
      const int number = durationNumber(m_cand[static_cast<size_t>(i)].text);
      for (int j = i + 1; j < kSlots; ++j) {
        Candidate& other = m_cand[static_cast<size_t>(j)];
        if (!other.present() || other.text.compare(0, 4, pitch) != 0) continue;
        if (number < durationNumber(other.text))
          m_cand[static_cast<size_t>(i)] = Candidate{};
        else
          other = Candidate{};
      }
    }
    int remaining = 0;
    for (const auto& c : m_cand) remaining += c.present() ? 1 : 0;
    if (remaining <= 3) return;
    NoteCandidates list;
    for (int i = 0; i < kSlots; ++i) list[static_cast<size_t>(i)] = m_cand[static_cast<size_t>(i)].text;
    m_picker.selectNotes(list, m_clock.at(t));
    for (int i = 0; i < kSlots; ++i) {
      Candidate& c = m_cand[static_cast<size_t>(i)];
      c.text = list[static_cast<size_t>(i)];
      if (c.text.empty()) c.index = 0;
    }
  }

  // The first note token at or after the start of a line's section, in units.
  static int firstNoteUnits(const VoiceLine& line, std::int64_t s) {
    for (std::int64_t j = std::max<std::int64_t>(s, 0); j < line.tokenCount(); ++j) {
      const std::string_view tok = tokenAt(line.text, j);
      if (isNote(tok)) return tokenUnits(tok);
    }
    return 0;
  }

  // A note of any line that starts where a rest starts and lasts as long.
  std::string_view noteForRest(std::int64_t at, std::string_view rest) const {
    for (const VoiceLine* line : m_lines) {
      const std::int64_t m = line->boundaryAt(at);
      if (m < 0) continue;
      const std::string_view tok = tokenAt(line->text, m);
      if (isNote(tok) && tok.substr(4, 3) == rest.substr(4, 3)) return tok;
    }
    return rest;
  }

  void writeSection() {
    struct Entry {
      int line;
      std::int64_t start;
      int first;
    };
    std::vector<Entry> entries;
    // Not reset between candidates: a line with no token starting at m_p takes the index of the
    // candidate before it, or 0 if it is the first.
    std::int64_t lastStart = 0;
    int longest = 0;
    for (int i = 0; i < kSlots; ++i) {
      if (!m_cand[static_cast<size_t>(i)].present()) continue;
      const VoiceLine& line = *m_lines[static_cast<size_t>(i)];
      if (m_p == 0) {
        lastStart = 0;
      } else if (const std::int64_t m = line.boundaryAt(m_p); m >= 0) {
        lastStart = m;
      }
      entries.push_back({i, lastStart, firstNoteUnits(line, lastStart)});
      longest = std::max(longest, entries.back().first);
    }
    bool filled = false;
    for (size_t e = 0; e < entries.size() && e < 3; ++e) {
      std::vector<PlacedToken>& out = m_out[e];
      const Entry& en = entries[e];
      if (en.first == longest)
        keepLongest(en.line, en.start, out, filled);
      else
        silenceUntilLongest(en.line, en.start, longest, out);
    }
  }

  // The line with the longest first note keeps its tokens; the first such line also
  // takes notes of other lines into its rests where they start and last alike.
  void keepLongest(int i, std::int64_t s, std::vector<PlacedToken>& out, bool& filled) {
    const VoiceLine& line = *m_lines[static_cast<size_t>(i)];
    const Candidate& cand = m_cand[static_cast<size_t>(i)];
    // The token at s counts as written with the previous chord. With s at 2 and the candidate at
    // 5, tokens 3 to 5 go out; the first section includes its token at s.
    const std::int64_t from = m_chordWritten ? s + 1 : s;
    const std::int64_t to = std::min(cand.index, line.tokenCount() - 1);
    if (from > to) return;
    // Claimed only past the return above, so a line with nothing to write leaves the filling to
    // the next one.
    const bool fill = !filled;
    filled = true;
    for (std::int64_t j = from; j <= to; ++j) {
      const std::string_view tok = tokenAt(line.text, j);
      const std::int64_t at = line.boundaries[static_cast<size_t>(j)];
      out.push_back({at, fill && j < cand.index && !isNote(tok) ? noteForRest(at, tok) : tok});
    }
  }

  // A shorter line is silent until the longest note has ended, then keeps its tokens.
  // The silence needs no tokens: an output's rests are written from its notes' places.
  void silenceUntilLongest(int i, std::int64_t s, int longest, std::vector<PlacedToken>& out) {
    const VoiceLine& line = *m_lines[static_cast<size_t>(i)];
    const Candidate& cand = m_cand[static_cast<size_t>(i)];
    // The sum is where token j ends, counted from s. With longest 24, lengths 12, 12, 6 end at 12,
    // 24, 30: the second sets the flag and the third is placed. Lengths 12, 18, 6 end at 12, 30,
    // 36: the second runs across the end, so it only sets the flag, unless its text is the
    // candidate's, which is placed at once.
    std::int64_t sum = 0;
    bool flag = false;
    for (std::int64_t j = std::max<std::int64_t>(s, 0); j <= cand.index && j < line.tokenCount(); ++j) {
      const std::string_view tok = tokenAt(line.text, j);
      sum += tokenUnits(tok);
      if (sum == longest) {
        flag = true;
      } else if (sum > longest) {
        if (flag || tok == cand.text)
          place(out, line, j);
        else
          flag = true;
      }
    }
  }

  static void place(std::vector<PlacedToken>& out, const VoiceLine& line, std::int64_t j) {
    out.push_back({line.boundaries[static_cast<size_t>(j)], tokenAt(line.text, j)});
  }

  const std::vector<const VoiceLine*>& m_lines;
  ReducedOutputs& m_out;
  NotePicker& m_picker;
  ChordClock m_clock;
  std::array<Candidate, kSlots> m_cand;
  std::int64_t m_p = 0;
  // Tells a chord written at 0 from no chord yet, as m_p is 0 in both cases.
  bool m_chordWritten = false;
};

}  // namespace

bool reduceVoicesPlaced(const std::vector<const VoiceLine*>& lines, const std::vector<std::int64_t>& timeMarks,
                        ReducedOutputs& out, NotePicker& picker, const ChordClock& clock) {
  // Cleared before the check, so a refused call leaves the outputs empty.
  for (auto& o : out) o.clear();
  if (lines.empty() || lines.size() > kSlots) return false;
  Reducer r(lines, out, picker, clock);
  for (std::int64_t t : timeMarks) r.position(t);
  r.tails();
  return true;
}

bool writePlaced(const std::vector<PlacedToken>& tokens, const LineGrid& grid, VoiceLine& out) {
  struct Note {
    std::int64_t start, end;
    std::string_view head;
  };
  std::vector<Note> notes;
  // True only right after a note was added, so notes.back() exists where it is read. Two tied
  // pieces of 12 units at 0 and 12 with one head become a note from 0 to 24; a rest between them
  // would break the tie.
  bool tied = false;
  for (const PlacedToken& p : tokens) {
    const int units = tokenUnits(p.token);
    if (!isNote(p.token) || units == 0) {
      tied = false;
      continue;
    }
    const std::string_view head = p.token.substr(0, 4);
    // A piece tied on from the one before it, where that one ends, goes on the same note.
    if (tied && notes.back().head == head && notes.back().end == p.position)
      notes.back().end += units;
    else
      notes.push_back({p.position, p.position + units, head});
    tied = p.token[7] == '=' || p.token[7] == '|';
  }
  // One output can hold tokens of several lines, so starts may step back in time. Being stable,
  // the sort leaves the first placed of equal starts in front, and that one is written.
  std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
  LineWriter writer(out, grid);
  for (size_t i = 0; i < notes.size(); ++i) {
    if (i > 0 && notes[i].start == notes[i - 1].start) continue;  // one note a place
    std::int64_t end = notes[i].end;
    for (size_t j = i + 1; j < notes.size(); ++j)
      if (notes[j].start > notes[i].start) {
        // A note from 0 to 48 ends at 24 when the next one starts there.
        end = std::min(end, notes[j].start);
        break;
      }
    if (!writer.restUpTo(notes[i].start) || !writer.noteUpTo(end, notes[i].head)) return false;
  }
  return true;
}

bool ReduceVoices(const std::vector<const VoiceLine*>& lines, const std::vector<std::int64_t>& timeMarks, int k,
                  WorkLines& work, NotePicker& picker, const ChordClock& clock, const LineGrid* given) {
  if (k < 0 || k > 6) return false;
  ReducedOutputs out;
  if (!reduceVoicesPlaced(lines, timeMarks, out, picker, clock)) return false;
  LineGrid ofLines;
  if (!given) {
    // Triplet beats are told from the lines themselves: in a quarter of 12 units, 4 and 8 are the
    // thirds. A boundary at 28 marks beat 2, while one at 30, half way through the beat, marks
    // none.
    std::vector<std::int64_t> beats;
    for (const VoiceLine* line : lines)
      for (const std::int32_t b : line->boundaries)
        if (b % 12 == 4 || b % 12 == 8) beats.push_back(b / 12);
    ofLines = LineGrid(std::move(beats), 0);
  }
  const LineGrid& grid = given ? *given : ofLines;
  bool fits = true;
  for (size_t i = 0; i < 3; ++i) {
    VoiceLine line;
    // The call stands left of && so that it runs even after an earlier output failed; work
    // receives all three lines also when the result is false.
    fits = writePlaced(out[i], grid, line) && fits;
    work[static_cast<size_t>(k) + i] = line.text;
  }
  return fits;
}

}  // namespace nt
