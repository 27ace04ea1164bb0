/*
 * Converts between note tokens and clipboard text, which is a prefix followed by tokens of 8
 * characters. Text from the clipboard may come from elsewhere, so clipTokens() passes every token
 * through isValidToken(), while clipText() adds the prefix without checking.
 */
#include "editor/ClipText.h"

#include "song/NoteToken.h"

namespace nt {

namespace {

// Durations fill two characters, so single digits carry a leading space.
bool validDuration(std::string_view d) {
  return d == " 1" || d == " 2" || d == " 4" || d == " 8" || d == "12" || d == "16";
}

}  // namespace

// For example, "  C# 4. " is a blank prefix, C, sharp, duration 4, dotted, no mark.
bool isValidToken(std::string_view t) {
  if (t.size() != 8) return false;
  const std::string_view prefix = t.substr(0, 2);
  const char letter = t[2];
  const char accidental = t[3];
  const std::string_view duration = t.substr(4, 2);
  const char dot = t[6];
  const char mark = t[7];
  if (letter == 'R') {
    if (prefix != "  " || (accidental != ' ' && accidental != '!')) return false;
  } else {
    if (std::string_view("CDEFGAB").find(letter) == std::string_view::npos) return false;
    if (!isOctavePrefix(prefix)) return false;
    if (accidental != ' ' && accidental != '#') return false;
  }
  if (!validDuration(duration)) return false;
  // Only whole to eighth values can be dotted.
  if (dot != ' ' && !(dot == '.' && duration != "12" && duration != "16")) return false;
  return mark == ' ' || mark == '=' || mark == '|';
}

std::optional<std::string> clipTokens(std::string_view text) {
  if (!text.starts_with(kClipPrefix)) return std::nullopt;
  text.remove_prefix(kClipPrefix.size());
  std::string tokens;
  // Steps stay at 8 even after an invalid token; of 20 characters, the last 4 are dropped.
  for (size_t at = 0; at + 8 <= text.size(); at += 8) {
    const std::string_view token = text.substr(at, 8);
    if (isValidToken(token)) tokens.append(token);
  }
  return tokens;
}

std::string clipText(std::string_view tokens) {
  std::string text(kClipPrefix);
  text.append(tokens);
  return text;
}

}  // namespace nt
