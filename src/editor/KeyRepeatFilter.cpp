#include "editor/KeyRepeatFilter.h"

namespace nt {

bool KeyRepeatFilter::isRepeat(int key, bool markedRepeat, std::uint64_t timeMs) {
  const auto last = m_lastPress.find(key);
  if (markedRepeat) {
    // A repeat of a key pressed before this window saw it: held down, not pressed now.
    if (last == m_lastPress.end()) return true;
    const std::int64_t since = static_cast<std::int64_t>(timeMs - last->second);
    if (since >= kShortestRepeatDelayMs) return true;
  }
  m_lastPress[key] = timeMs;
  return false;
}

}  // namespace nt
