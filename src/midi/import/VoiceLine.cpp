/*
 * Keeps a line's token text, boundaries and position in step, so that a time can be looked up as a
 * token index.
 */
#include "midi/import/VoiceLine.h"

#include <algorithm>

#include "midi/import/ImportTokens.h"

namespace nt {

bool VoiceLine::endsWithTriplet() const {
  return !text.empty() && isTripletToken(std::string_view(text).substr(text.size() - 8));
}

// Expects whole tokens of eight characters; a remainder would enter the text without a boundary.
void VoiceLine::append(std::string_view tokens) {
  for (size_t i = 0; i + 8 <= tokens.size(); i += 8) {
    position += tokenUnits(tokens.substr(i, 8));
    boundaries.push_back(position);
  }
  text.append(tokens);
}

std::int64_t VoiceLine::boundaryAt(std::int64_t pos) const {
  // Token lengths are positive, so the boundaries ascend strictly.
  auto it = std::lower_bound(boundaries.begin(), boundaries.end(), pos);
  if (it == boundaries.end() || *it != pos) return -1;
  return it - boundaries.begin();
}

}  // namespace nt
