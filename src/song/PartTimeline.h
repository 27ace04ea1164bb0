#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "song/NoteToken.h"

namespace nt {

// Ticks count in 64 bits: a long song's ticks times the phone's units would not fit
// in an int.
using Tick = std::int64_t;

// A token and the tick where it starts.
struct TimelineToken {
  Tick at = 0;
  NoteToken cell;  // an empty token (duration 0) is no token
};

// A part on the tick axis 0..length. Only the ticks where a token starts are kept, in
// order, so memory follows the tokens a part holds and not how long the song lasts.
class PartTimeline {
 public:
  Tick length = 0;

  const std::vector<TimelineToken>& tokens() const { return m_tokens; }

  // The token starting at tick, or null when none starts there.
  const NoteToken* at(Tick tick) const;
  // The same as a value: an empty cell where no token starts.
  NoteToken cell(Tick tick) const;

  void clear() {
    m_tokens.clear();
    length = 0;
  }
  // Grows to newLength (never shrinks).
  void extendTo(Tick newLength) {
    if (newLength > length) length = newLength;
  }
  // Puts a token at tick, replacing one that starts there; an empty cell removes it.
  void place(Tick tick, const NoteToken& cell);
  // Removes every token that starts at or after tick.
  void eraseFrom(Tick tick);
  // Room for n tokens, for a builder that knows how many come.
  void reserve(std::size_t n) { m_tokens.reserve(n); }

 private:
  std::vector<TimelineToken> m_tokens;  // ascending At, no two at one tick, none empty
};

}  // namespace nt
