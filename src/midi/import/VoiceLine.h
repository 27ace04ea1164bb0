#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nt {

// One monophonic line of a channel's conversion: its tokens and where each starts.
struct VoiceLine {
  static constexpr int kMaxTokens = 1000;

  std::string text;
  // Boundary m is the position (units) where token m starts; one entry more than tokens.
  std::vector<std::int32_t> boundaries{0};
  std::int32_t position = 0;
  int soundingKey = -1;  // -1 when silent (key 0 is a key like any other)
  std::int64_t soundingTicks = 0;
  bool used = false;

  bool sounding() const { return soundingKey >= 0; }
  std::int64_t tokenCount() const { return static_cast<std::int64_t>(text.size() / 8); }
  std::int64_t room() const { return kMaxTokens - tokenCount(); }
  bool endsWithTriplet() const;
  // Appends tokens, moving the position on by each one's units.
  void append(std::string_view tokens);
  // Index of the boundary at a position, -1 when no token starts or ends there.
  std::int64_t boundaryAt(std::int64_t position) const;
};

}  // namespace nt
