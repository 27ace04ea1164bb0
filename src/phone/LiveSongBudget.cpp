/*
 * Works out how much of the phone's limits a song uses while one part is being edited, without
 * converting the whole song at each change. The other parts are measured once and merged into one
 * set of figures, with a table that finds the longest gap in any run of their starts. The edited
 * part is measured when its text changes, and join combines the two sets into notes, pitch range,
 * longest wait and longest note. measure decides which of these steps are due, and must set
 * m_settings before the others run, as they read it.
 */
#include "phone/LiveSongBudget.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "phone/ForwardConversion.h"
#include "phone/PhoneFormat.h"
#include "song/NoteToken.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"
#include "song/SongChecks.h"

namespace nt {

namespace {

// The first index from `from` on whose value is past t (after it when `after`, else
// at it or after it); galloping, so a short step costs a few comparisons.
size_t firstPast(const std::vector<Tick>& v, size_t from, Tick t, bool after) {
  auto before = [&](Tick x) { return after ? x <= t : x < t; };
  if (from >= v.size() || !before(v[from])) return from;
  // v[lo] is before t throughout. The steps double, so the probes fall 1, 3, 7, 15 places past
  // from; the answer then lies after lo and no later than lo + step, and a binary search of that
  // stretch finds it.
  size_t lo = from, step = 1;
  while (lo + step < v.size() && before(v[lo + step])) {
    lo += step;
    step <<= 1;
  }
  const auto first = v.begin() + static_cast<std::ptrdiff_t>(lo + 1);
  const auto last = v.begin() + static_cast<std::ptrdiff_t>(std::min(lo + step, v.size()));
  return static_cast<size_t>((after ? std::upper_bound(first, last, t) : std::lower_bound(first, last, t)) -
                             v.begin());
}

// The largest of a few figures and where it begins, the first of equal ones: the
// order in which the conversion judges its steps.
struct Longest {
  Tick value = 0;
  Tick at = 0;
  void offer(Tick v, Tick tick) {
    // Strictly greater, so an equal figure offered later does not move the tick. Callers must
    // therefore offer in time order.
    if (v > value) {
      value = v;
      at = tick;
    }
  }
};

}  // namespace

void LiveSongBudget::measurePart(const PartTimeline& timeline, std::string_view notes, int release, int speed,
                                 int shift, PartFigures& out) {
  out.notes = noteCount(notes);
  out.countedTicks.clear();
  countedNoteTicks(notes, out.countedTicks);
  // Highest and lowest start at the opposite ends, so that the first note sets both and a part
  // without notes changes nothing when figures are merged.
  out.highest = 0;
  out.lowest = kHighestPitch;
  out.outsideWithShift = false;
  out.firstOutside = -1;
  out.starts.clear();
  out.longest = 0;
  out.longestAt = 0;
  out.length = timeline.length;

  // A note of the phone runs from where the part starts it through the notes tied on
  // at the same tone; a rest ends the tie.
  bool open = false;
  int openTone = 0;
  bool chain = false;
  int chainLength = 0;
  Tick chainAt = 0;
  auto closeChain = [&] {
    if (!chain) return;
    // The release comes off once for the whole chain, not for each tied token: 12 + 12 units with
    // a release of 5 count as 19. A chain of 1 unit keeps its length.
    const int length = chainLength > 1 ? chainLength - release : chainLength;
    if (length > out.longest) {
      out.longest = length;
      out.longestAt = chainAt;
    }
  };
  for (const TimelineToken& token : timeline.tokens()) {
    const NoteToken& c = token.cell;
    if (c.empty()) continue;
    const PitchIndex shifted = c.pitchIndex(shift);
    if (c.note != 'R' && c.sharp != '!') {
      const int index = c.pitchIndex(0).index;
      out.highest = std::max(out.highest, index);
      out.lowest = std::min(out.lowest, index);
      if (shifted.outside) {
        out.outsideWithShift = true;
        // A cell with a blank note letter still counts for the range and the outside flag but
        // gives no tick, so outsideWithShift can be true while firstOutside stays -1.
        if (c.note != ' ' && out.firstOutside < 0) out.firstOutside = token.at;
      }
    }
    const bool sounding = c.note != 'R' && c.note != ' ' && c.sharp != '!';
    if (!sounding) {
      // Only the tie ends here. The chain itself is closed by the next note that starts or by the
      // call after the loop.
      open = false;
      continue;
    }
    const int tone = toneCoefficientTable()[static_cast<size_t>(shifted.index)];
    const int length = noteUnits(c.duration, c.dot, speed);
    const bool tied = c.mark == '=' || c.mark == '|';
    // Tones are compared after the shift. A tied note at the same tone lengthens the chain and
    // adds no start, as the phone gets no new step for it; its own mark decides whether the chain
    // goes on.
    if (open && tone == openTone) {
      chainLength = std::min(chainLength + length, kHeldUnits);
      open = tied;
      continue;
    }
    closeChain();
    chain = true;
    chainLength = length;
    chainAt = token.at;
    open = tied;
    openTone = tone;
    // join searches these starts by bisection and the edited part's are not sorted again, so the
    // timeline's tokens must come in ascending ticks.
    out.starts.push_back(token.at);
  }
  closeChain();
}

LiveSongBudget::Settings LiveSongBudget::settingsOf(const SongState& st) {
  Settings s;
  s.part = std::clamp(st.selectedPart, 1, kPartCount) - 1;
  s.rhythm = st.edit.editRhythm;
  s.speed = st.song.speed;
  s.shift = st.song.shift;
  // The edited part's release is taken from the edit state, the others' from the song.
  for (int k = 0; k < kPartCount; ++k) s.releases[k] = k == s.part ? st.edit.editRelease : st.song.parts[k].release;
  return s;
}

bool LiveSongBudget::othersChanged(const SongState& st) const {
  // The edited part is skipped because its current text is in st.edit, not in the song.
  // m_settings.part must be the selected part already; measure makes sure of it by comparing the
  // settings first.
  for (int k = 0; k < kPartCount; ++k)
    if (k != m_settings.part && st.song.parts[k].notes != m_otherNotes[k]) return true;
  return false;
}

void LiveSongBudget::measureOthers(const SongState& st) {
  const Settings& s = m_settings;
  PartFigures& o = m_others.figures;
  o = PartFigures{};
  std::vector<Tick> starts;
  PartTimeline timeline;
  PartFigures part;
  for (int k = 0; k < kPartCount; ++k) {
    m_otherNotes[k].clear();
    if (k == s.part) continue;
    const std::string& notes = st.song.parts[k].notes;
    m_otherNotes[k] = notes;
    buildTimeline(layoutBars(notes, s.rhythm.numerator, s.rhythm.denominator), timeline);
    measurePart(timeline, notes, s.releases[k], s.speed, s.shift, part);
    o.notes += part.notes;
    o.countedTicks.insert(o.countedTicks.end(), part.countedTicks.begin(), part.countedTicks.end());
    o.highest = std::max(o.highest, part.highest);
    o.lowest = std::min(o.lowest, part.lowest);
    o.outsideWithShift = o.outsideWithShift || part.outsideWithShift;
    if (part.firstOutside >= 0 && (o.firstOutside < 0 || part.firstOutside < o.firstOutside))
      o.firstOutside = part.firstOutside;
    // Parts are visited by number, not by time, so of equally long notes the one with the earlier
    // tick has to be picked here.
    if (part.longest > o.longest || (part.longest == o.longest && part.longest > 0 && part.longestAt < o.longestAt)) {
      o.longest = part.longest;
      o.longestAt = part.longestAt;
    }
    o.length = std::max(o.length, part.length);
    starts.insert(starts.end(), part.starts.begin(), part.starts.end());
  }
  std::sort(o.countedTicks.begin(), o.countedTicks.end());
  std::sort(starts.begin(), starts.end());
  // Notes of several parts on the same tick share one step, so the tick is kept once.
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  o.starts = std::move(starts);

  // For each level k, the index of the longest of the 2^k gaps from each index.
  const std::vector<Tick>& u = o.starts;
  const size_t n = u.size() < 2 ? 0 : u.size() - 1;
  m_others.gapCount = n;
  m_others.gapMaxima.clear();
  if (n == 0) return;
  // Five gaps need three levels, for runs of 1, 2 and 4 gaps. Level k begins at k * n; the entries
  // at its end, where 2^k gaps no longer fit, stay 0 and are not read.
  const int levels = std::bit_width(n);
  m_others.gapMaxima.resize(static_cast<size_t>(levels) * n);
  auto gap = [&](size_t i) { return u[i + 1] - u[i]; };
  for (size_t i = 0; i < n; ++i) m_others.gapMaxima[i] = static_cast<int>(i);
  for (int k = 1; k < levels; ++k) {
    const size_t half = size_t{1} << (k - 1);
    const int* below = &m_others.gapMaxima[static_cast<size_t>(k - 1) * n];
    int* level = &m_others.gapMaxima[static_cast<size_t>(k) * n];
    for (size_t i = 0; i + (size_t{1} << k) <= n; ++i) {
      const int a = below[i], b = below[i + half];
      // Equal gaps keep the earlier one, as Longest does.
      level[i] = gap(static_cast<size_t>(b)) > gap(static_cast<size_t>(a)) ? b : a;
    }
  }
}

size_t LiveSongBudget::longestGap(size_t i, size_t j) const {
  const std::vector<Tick>& u = m_others.figures.starts;
  const size_t n = m_others.gapCount;
  // Covers the gaps from i up to but not including j, which must be greater than i. Two runs of
  // 2^k gaps, which may overlap, span them: for i = 2 and j = 7, k is 2 and the runs are gaps 2 to
  // 5 and 3 to 6.
  const int k = std::bit_width(j - i) - 1;
  const size_t a = static_cast<size_t>(m_others.gapMaxima[static_cast<size_t>(k) * n + i]);
  const size_t b = static_cast<size_t>(m_others.gapMaxima[static_cast<size_t>(k) * n + j - (size_t{1} << k)]);
  return u[b + 1] - u[b] > u[a + 1] - u[a] ? b : a;
}

void LiveSongBudget::measureEdit(const SongState& st) {
  const Settings& s = m_settings;
  buildTimeline(layoutBars(st.edit.noteText, s.rhythm.numerator, s.rhythm.denominator), m_editTimeline);
  measurePart(m_editTimeline, st.edit.noteText, s.releases[s.part], s.speed, s.shift, m_edit);
}

void LiveSongBudget::join(const SongState& st) {
  const Settings& s = m_settings;
  const PartFigures& o = m_others.figures;
  const PartFigures& e = m_edit;
  const int numerator = s.rhythm.numerator, denominator = s.rhythm.denominator;
  SongBudget b;
  m_lastWhole = false;

  b.noteLimit = kMaxSongNotes;
  b.notes = o.notes + e.notes;
  b.notesOver = b.notes > kMaxSongNotes;
  const size_t limit = static_cast<size_t>(kMaxSongNotes);
  // The second test guards the merge below, which reads limit + 1 ticks from the two lists
  // together.
  if (b.notesOver && o.countedTicks.size() + e.countedTicks.size() > limit) {
    // The first note past the limit, by time over all parts.
    size_t i = 0, j = 0;
    int tick = 0;
    // Merges the two sorted lists and stops at the note numbered limit + 1, the first one too
    // many.
    for (size_t n = 0; n <= limit; ++n) {
      const bool fromOthers = j >= e.countedTicks.size() ||
                              (i < o.countedTicks.size() && o.countedTicks[i] <= e.countedTicks[j]);
      tick = fromOthers ? o.countedTicks[i++] : e.countedTicks[j++];
    }
    b.notesOverBar = barOfTick(tick, numerator, denominator);
  }

  b.hasNotes = b.notes > 0;
  b.shift = s.shift;
  b.highest = std::max(o.highest, e.highest);
  b.lowest = std::min(o.lowest, e.lowest);
  // The shifts that keep every note in the table: with notes from 5 to 30 and a highest pitch of
  // 38, from -5 to 8.
  b.shiftMin = -b.lowest;
  b.shiftMax = kHighestPitch - b.highest;
  b.pitchOver = b.hasNotes && (o.outsideWithShift || e.outsideWithShift);
  if (b.pitchOver) {
    Tick first = o.firstOutside;
    if (e.firstOutside >= 0 && (first < 0 || e.firstOutside < first)) first = e.firstOutside;
    if (first >= 0) b.pitchOverBar = barOfTick(first, numerator, denominator);
  }

  b.waitLimit = kMaxDelay;
  b.noteLengthLimit = kMaxLength;
  if (b.hasNotes) {
    // Units in one tick; the ticks of the figures are multiplied by it to give waits.
    const Tick slot = phoneUnit(s.speed) / 3;
    const Tick length = std::max(o.length, e.length);
    // Past this the conversion holds waits at their ceiling; it is left to measure.
    if ((length + 1) * slot + 1 >= kHeldUnits) {
      m_budget = editedSongBudget(st);
      m_lastWhole = true;
      return;
    }
    // The waits between the steps the phone is sent, in the order it is sent them: the
    // first step counts one unit more, the closing step one less.
    const std::vector<Tick>& u = o.starts;
    const std::vector<Tick>& v = e.starts;
    Longest wait;
    auto gap = [&](Tick from, Tick to) { wait.offer((to - from) * slot, from); };
    if (u.empty() && v.empty()) {
      // With no note the closing step is also the first, so its extra unit and its missing unit
      // cancel out.
      wait.offer((length + 1) * slot, 0);
    } else {
      const Tick first = u.empty() ? v.front() : v.empty() ? u.front() : std::min(u.front(), v.front());
      const Tick last = u.empty() ? v.back() : v.empty() ? u.back() : std::max(u.back(), v.back());
      wait.offer(first * slot + 1, 0);
      // The others' starts between two of the edited part's count only through their
      // longest gap.
      auto others = [&](size_t i, size_t j) {
        // Starts i to j - 1 enclose the gaps i to j - 2, hence j - 1 as the end below; fewer than
        // two starts enclose none.
        if (j - i < 2) return;
        const size_t g = longestGap(i, j - 1);
        gap(u[g], u[g + 1]);
      };
      if (v.empty()) {
        others(0, u.size());
      } else {
        // The other parts' starts before the edited part's first note, then the gap leading up to
        // that note.
        size_t next = firstPast(u, 0, v.front(), false);
        if (next > 0) {
          others(0, next);
          gap(u[next - 1], v.front());
        }
        for (size_t i = 0; i < v.size(); ++i) {
          // Skips a start of the others on the same tick as v[i], since both are one step. With
          // others at 0, 12, 24, 60 and edited starts at 12, 48, the gaps offered are 0-12, 12-24,
          // 24-48 and 48-60, so the longest is 24 ticks from tick 24.
          const size_t from = firstPast(u, next, v[i], true);
          const bool lastStart = i + 1 == v.size();
          const size_t to = lastStart ? u.size() : firstPast(u, from, v[i + 1], false);
          if (from < to) {
            gap(v[i], u[from]);
            others(from, to);
            if (!lastStart) gap(u[to - 1], v[i + 1]);
          } else if (!lastStart) {
            gap(v[i], v[i + 1]);
          }
          // Both lists only move forward, so each search resumes where the last one ended.
          next = to;
        }
      }
      wait.offer((length + 1 - last) * slot - 1, last);
    }
    b.longestWait = static_cast<int>(wait.value);
    b.waitBar = barOfTick(wait.at, numerator, denominator);
    b.waitOver = b.longestWait > kMaxDelay;

    Longest note;
    note.offer(o.longest, o.longestAt);
    if (e.longest > 0 && e.longest == note.value)
      note.at = std::min(note.at, e.longestAt);  // equal notes: the one the phone gets first
    else
      note.offer(e.longest, e.longestAt);
    // Counts only when no part has a note of at least 1 unit left after its release.
    note.offer(1, length + 1);  // the closing step's note
    b.longestNote = static_cast<int>(note.value);
    b.noteLengthBar = barOfTick(note.at, numerator, denominator);
    b.noteLengthOver = b.longestNote > kMaxLength;
  }
  m_budget = b;
}

const SongBudget& LiveSongBudget::measure(const SongState& st) {
  const Settings s = settingsOf(st);
  // The order matters: othersChanged relies on a valid earlier measurement made with the same
  // settings.
  const bool others = !m_valid || s != m_settings || othersChanged(st);
  if (others) {
    m_settings = s;
    measureOthers(st);
    m_valid = true;
    // Rhythm, speed, shift and release enter the edited part's figures too, so they are measured
    // again even if its text is the same.
    m_editValid = false;
  }
  if (!m_editValid || st.edit.noteText != m_editNotes) {
    m_editNotes = st.edit.noteText;
    measureEdit(st);
    m_editValid = true;
  } else if (!others) {
    // Nothing changed, so the last result stands. The reference returned is to a member that a
    // later call may overwrite.
    return m_budget;
  }
  join(st);
  return m_budget;
}

}  // namespace nt
