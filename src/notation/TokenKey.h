#pragma once

#include <string_view>

namespace nt {

// The key of a note token as the MIDI import reads keys: "  C " (octave 5) is key 60,
// "< A " key 57, the lowest the phone plays. The token's octave prefix and letter only;
// the rest of the token is not looked at.
int tokenKey(std::string_view token);

}  // namespace nt
