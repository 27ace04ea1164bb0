#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "base/MessageTable.h"

namespace nt {

enum class FontRole { Information = 0, Other = 1, Button = 2 };

// One of the three interface fonts: a face name and the size as the language file
// gives it (applied only when it reads as a positive number).
struct FontSetting {
  std::string name = "Arial";
  std::string size;
};

// The interface texts a window takes when it loads: the values of the language file
// by section and key, the message table and the three fonts.
class UiTexts {
 public:
  // The value, empty when missing. Sections and keys match without regard to case.
  std::string text(std::string_view section, std::string_view key) const;
  void set(std::string_view section, std::string_view key, std::string value);
  // "Ok" and "Cancel" of "Button-Caption" with their defaults "OK" and "Cancel".
  std::string button(std::string_view key) const;

  const FontSetting& font(FontRole role) const { return m_fonts[static_cast<size_t>(role)]; }
  void setFont(FontRole role, FontSetting f);

  MessageTable messages;

 private:
  std::map<std::string, std::string, std::less<>> m_values;  // "section\nkey", lower case
  std::array<FontSetting, 3> m_fonts;
};

}  // namespace nt
