/*
 * Stores interface texts in one map under a key joined from section and key, which both set() and
 * text() build with lookupKey, so the two agree on case.
 */
#include "dialogs/ui/UiTexts.h"

#include <cctype>
#include <utility>

namespace nt {

namespace {

// Button-Caption and Ok give "button-caption\nok"; the line break keeps the pairs (ab, c) and (a,
// bc) apart.
std::string lookupKey(std::string_view section, std::string_view key) {
  std::string k;
  k.reserve(section.size() + key.size() + 1);
  for (char c : section) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  k += '\n';
  for (char c : key) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

}  // namespace

std::string UiTexts::text(std::string_view section, std::string_view key) const {
  auto it = m_values.find(lookupKey(section, key));
  return it == m_values.end() ? std::string() : it->second;
}

void UiTexts::set(std::string_view section, std::string_view key, std::string value) {
  m_values[lookupKey(section, key)] = std::move(value);
}

std::string UiTexts::button(std::string_view key) const {
  std::string t = text("Button-Caption", key);
  if (!t.empty()) return t;
  // These defaults compare the key exactly, unlike the lookup above: a missing "ok" gives an empty
  // text.
  if (key == "Ok") return "OK";
  if (key == "Cancel") return "Cancel";
  return t;
}

void UiTexts::setFont(FontRole role, FontSetting f) {
  if (f.name.empty()) f.name = "Arial";
  m_fonts[static_cast<size_t>(role)] = std::move(f);
}

}  // namespace nt
