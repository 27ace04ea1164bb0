/*
 * Keeps a part's tokens sorted by start tick, so lookups and edits find their position by binary
 * search. Placing and erasing leave length alone; the caller keeps it in step.
 */
#include "song/PartTimeline.h"

#include <algorithm>

namespace nt {

namespace {

auto firstAtOrAfter(const std::vector<TimelineToken>& tokens, Tick tick) {
  return std::lower_bound(tokens.begin(), tokens.end(), tick,
                          [](const TimelineToken& t, Tick at) { return t.at < at; });
}

}  // namespace

// The pointer goes into the vector, so a later place or erase can invalidate it.
const NoteToken* PartTimeline::at(Tick tick) const {
  auto it = firstAtOrAfter(m_tokens, tick);
  return it != m_tokens.end() && it->at == tick ? &it->cell : nullptr;
}

NoteToken PartTimeline::cell(Tick tick) const {
  const NoteToken* c = at(tick);
  return c ? *c : NoteToken{};
}

void PartTimeline::place(Tick tick, const NoteToken& cell) {
  // Builders place tokens in order: appending is the usual case.
  if (m_tokens.empty() || m_tokens.back().at < tick) {
    // An empty cell beyond the last token has nothing to remove.
    if (!cell.empty()) m_tokens.push_back({tick, cell});
    return;
  }
  auto it = firstAtOrAfter(m_tokens, tick);
  // The search returns a const iterator; the overwrite below needs a mutable one.
  const auto pos = m_tokens.begin() + (it - m_tokens.cbegin());
  if (it != m_tokens.end() && it->at == tick) {
    if (cell.empty())
      m_tokens.erase(pos);
    else
      pos->cell = cell;
  } else if (!cell.empty()) {
    m_tokens.insert(pos, {tick, cell});
  }
}

void PartTimeline::eraseFrom(Tick tick) {
  auto it = firstAtOrAfter(m_tokens, tick);
  m_tokens.erase(m_tokens.begin() + (it - m_tokens.cbegin()), m_tokens.end());
}

}  // namespace nt
