#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/MessageTable.h"
#include "base/PrivateProfile.h"

namespace nt {

// A face and a size in points, as a window applies them to its controls.
struct FontSetting {
  std::string name = "Arial";
  double size = 9;
};

// One key of the language file.
struct TextKey {
  std::string section;
  std::string key;
};

// Every text of the interface, read once from the active language file. Window
// texts without a default read empty (the control keeps its own caption); messages
// fall back to the built-in defaults.
class UiTexts {
 public:
  static constexpr double kDefaultFontSize = 9;
  static constexpr std::string_view kVersion = "1.0";

  UiTexts();  // the defaults alone, as with an empty language file

  // Reads the fonts and every key of keys() from the profile, then fills the defaults.
  void load(const PrivateProfile& profile);

  // A window text ("Form-Zizodir", "Form") or a button caption ("Button-Caption",
  // "Ok"); message sections give the message table's text. Empty when unknown.
  std::string text(std::string_view section, std::string_view key) const;
  std::string button(std::string_view key) const { return text("Button-Caption", key); }

  const MessageTable& messages() const { return m_messages; }
  // False when the language file gave none of the known texts (missing, empty or not
  // a language file at all): every text is then a built-in one.
  bool hasLanguageTexts() const { return m_hasLanguageTexts; }

  // The locale the file's texts are in ("ja"), from [Language] Locale; empty when the
  // file does not say.
  const std::string& locale() const { return m_locale; }

  const FontSetting& informationFont() const { return m_informationFont; }
  const FontSetting& otherFont() const { return m_otherFont; }
  const FontSetting& buttonFont() const { return m_buttonFont; }

  // Every section and key a language file may give, messages and fonts included.
  static const std::vector<TextKey>& keys();
  // The window sections (all but the message and font sections).
  static bool isMessageSection(std::string_view section);

 private:
  void fillDefaults();

  std::map<std::pair<std::string, std::string>, std::string, std::less<>> m_texts;
  MessageTable m_messages;
  FontSetting m_informationFont, m_otherFont, m_buttonFont;
  bool m_hasLanguageTexts = false;
  std::string m_locale;
};

}  // namespace nt
