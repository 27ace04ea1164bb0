#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/Prompter.h"

namespace nt {

// The message texts of the interface: Err0..Err19, Information0..4, Confirm0..6,
// Title0..5 and the system's own System0..20, each with its built-in default where it
// has one.
class MessageTable {
 public:
  MessageTable();  // filled with the built-in defaults

  // The text of a key; the default when it was never set or set empty.
  std::string text(std::string_view key) const;
  // Replaces a text; an empty text falls back to the default.
  void set(std::string_view key, std::string value);

  // A message ready for a prompter: text of key, title of titleKey.
  Message message(std::string_view key, std::string_view titleKey) const;
  // The usual pairs: errors under Title0, questions under Title1.
  Message error(std::string_view key) const { return message(key, "Title0"); }
  Message question(std::string_view key) const { return message(key, "Title1"); }

  static std::string_view builtInDefault(std::string_view key);

 private:
  std::map<std::string, std::string, std::less<>> m_texts;
};

}  // namespace nt
