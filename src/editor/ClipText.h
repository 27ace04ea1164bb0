#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nt {

// Copied notes on the clipboard: this prefix followed directly by 8-character tokens.
constexpr std::string_view kClipPrefix = "Melody";

// True for a well-formed note token as the editor writes it.
bool isValidToken(std::string_view token);

// The tokens of clipboard text: nothing when it does not begin with the prefix,
// otherwise each valid whole token after it (invalid and cut-off ones are left out).
std::optional<std::string> clipTokens(std::string_view clipboardText);

// The clipboard text for tokens.
std::string clipText(std::string_view tokens);

}  // namespace nt
