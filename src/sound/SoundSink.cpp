/*
 * Turns a reason for missing sound into text: noSound fills the built-in wording and keeps key and
 * arguments, so reasonText can fill the same message later from another table.
 */
#include "sound/SoundSink.h"

#include "base/MessageTable.h"

namespace nt {

std::string fillPlaceholders(std::string_view text, const std::vector<std::string>& arguments) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A "%" that ends the text meets '\0' here and is copied.
    const char after = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '%' && after == '%') {
      out += '%';
      ++i;
    } else if (c == '%' && (after == 's' || after == 'd') && next < arguments.size()) {
      out += arguments[next++];
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

SoundStatus noSound(MessageKey key, std::vector<std::string> arguments) {
  SoundStatus s;
  s.ok = false;
  s.why = fillPlaceholders(MessageTable::builtInDefault(key), arguments);
  // Moved only now, since the line above still reads the arguments.
  s.reason = SoundReason{key, std::move(arguments)};
  return s;
}

std::string reasonText(const SoundReason& reason, const MessageTable& messages, const std::string& fallback) {
  if (!reason.key) return fallback;
  return fillPlaceholders(messages.text(*reason.key), reason.arguments);
}

}  // namespace nt
