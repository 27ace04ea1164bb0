#pragma once

#include <cstdint>
#include <map>

namespace nt {

// Tells a key held down, which the system repeats, from the same key pressed again
// quickly. X11 marks a press as a repeat when the key's release and that press carry
// the same time: so are its own repeats, but so are two presses less than a millisecond
// apart, as scripts and input tools send them. A real repeat comes only after the key
// has been held for the system's repeat delay, so a press marked as a repeat that comes
// sooner after the last press taken is a new press. Times are the events' milliseconds.
class KeyRepeatFilter {
 public:
  // Shorter than any repeat delay a desktop offers, far longer than a burst's presses.
  static constexpr std::int64_t kShortestRepeatDelayMs = 50;

  // A press of key: true when it repeats the key held down (the caller ignores it).
  bool isRepeat(int key, bool markedRepeat, std::uint64_t timeMs);

 private:
  std::map<int, std::uint64_t> m_lastPress;  // of each key, the time of the press taken
};

}  // namespace nt
