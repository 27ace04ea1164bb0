/*
 * Turns the repeat marks of a row of measures into the measure indexes in playing order. A cursor
 * walks forward, jumps back to the section start at a repeat and steps over endings whose numbers
 * lack the current pass. With a forward repeat on 0, a first ending with a backward repeat played
 * twice on 2 and a second ending on 3, the result is 0, 1, 2, 0, 1, 3.
 */
#include "notation/RepeatUnfolder.h"

#include <algorithm>

namespace nt {

namespace {

class Unfolder {
 public:
  Unfolder(const std::vector<MeasureRepeats>& m, int maxPlayed)
      : m_m(m), m_max(maxPlayed), m_jumps(m.size(), 0), m_n(static_cast<int>(m.size())) {}

  std::optional<std::vector<int>> run() {
    enter(0);
    while (m_i < m_n) {
      const MeasureRepeats& here = at(m_i);
      if (skipsThisPass(here)) {
        skipEnding();
        continue;
      }
      m_order.push_back(m_i);
      if (static_cast<int>(m_order.size()) > m_max) return std::nullopt;
      // After a jump back the loop goes on without enter(), which would set the pass to 1 again at
      // a forward repeat and replay the first ending.
      if (here.backwardTimes > 0 && repeatAgain()) continue;
      if (here.endingStop && here.backwardTimes == 0) closeSection();  // the last volta was played
      enter(m_i + 1);
    }
    return m_order;
  }

 private:
  const MeasureRepeats& at(int i) const { return m_m[static_cast<size_t>(i)]; }

  bool skipsThisPass(const MeasureRepeats& r) const {
    if (!r.endingStart || r.endingNumbers.empty()) return false;
    return std::find(r.endingNumbers.begin(), r.endingNumbers.end(), m_pass) == r.endingNumbers.end();
  }

  // To the measure after the volta's end, or to the next volta that begins before it.
  void skipEnding() {
    int j = m_i;
    while (j < m_n && !at(j).endingStop && !(j > m_i && at(j).endingStart)) ++j;
    if (j < m_n && at(j).endingStop && !(j > m_i && at(j).endingStart))
      enter(j + 1);
    else
      m_i = j;
  }

  bool repeatAgain() {
    int& jumps = m_jumps[static_cast<size_t>(m_i)];
    // backwardTimes counts playings, not jumps: a value of 2 allows one jump.
    if (jumps < at(m_i).backwardTimes - 1) {
      ++jumps;
      ++m_pass;
      m_i = m_sectionStart;
      return true;
    }
    jumps = 0;
    closeSection();
    return false;
  }

  void closeSection() {
    m_pass = 1;
    // A later backward repeat with no forward one before it returns to this measure.
    m_sectionStart = m_i + 1;
  }

  // Reaching a measure in order (not by a jump back): a forward repeat opens a section.
  void enter(int i) {
    m_i = i;
    if (i < m_n && at(i).forward) {
      m_sectionStart = i;
      m_pass = 1;
    }
  }

  const std::vector<MeasureRepeats>& m_m;
  int m_max;
  std::vector<int> m_jumps;
  int m_n;
  int m_i = 0;
  int m_pass = 1;
  int m_sectionStart = 0;
  std::vector<int> m_order;
};

}  // namespace

std::optional<std::vector<int>> playOrder(const std::vector<MeasureRepeats>& measures, int maxPlayed) {
  return Unfolder(measures, maxPlayed).run();
}

}  // namespace nt
