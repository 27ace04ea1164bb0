#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/MessageKey.h"
#include "base/Prompter.h"

namespace nt {

// The message texts of the interface, each with its built-in default where it has one.
class MessageTable {
 public:
  MessageTable();  // filled with the built-in defaults

  // The text of a message; the default when it was never set or set empty.
  std::string text(MessageKey key) const;
  // The same by the language files' key (MessageKey::TooManyNotes); empty for a key that names no message.
  std::string text(std::string_view languageKey) const;
  // Replaces a text; an empty text falls back to the default. A language key that
  // names no message is ignored.
  void set(MessageKey key, std::string value);
  void set(std::string_view languageKey, std::string value);

  // A message ready for a prompter: the text of key under the title of title.
  Message message(MessageKey key, MessageKey title) const;
  // The usual pairs: errors under the error title, questions under the question title.
  Message error(MessageKey key) const { return message(key, MessageKey::ErrorTitle); }
  Message question(MessageKey key) const { return message(key, MessageKey::QuestionTitle); }

  static std::string_view builtInDefault(MessageKey key);
  static std::string_view builtInDefault(std::string_view languageKey);

 private:
  std::array<std::string, kMessageKeyCount> m_texts;
};

}  // namespace nt
