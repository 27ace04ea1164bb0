#include "base/MessageTable.h"

#include <array>
#include <utility>

namespace nt {

namespace {

struct Default {
  std::string_view key;
  std::string_view text;
};

const std::array<Default, 26>& defaults() {
  static const std::array<Default, 26> table = {{
      {"Err0", "<Language.ini> File Setting is not correct !!\r\nSome menus are displayed in the early stages."},
      {"Err1", "Already Open."},
      {"Err2", "Not existence a forwarding data."},
      {"Err3", "File is not existence."},
      {"Err4", "Over the sphere of Shift! Please, set it again."},
      {"Err5", "It exceeds the permission quantity of the note\r\nwhich it is possible to input."},
      {"Err6", "The interval of the sound opens too much.\r\nAdjust in the way of quickening a speed, \r\nor shorting a Stop Note, and so on."},
      {"Err7", "There is a sound to continue in the sounding for the long time.\r\nMake it correct."},
      {"Err8", "The music name which contained a symbol and space can not be specified."},
      {"Err9", "No Song!"},
      {"Err10", "Music size exceeds!"},
      {"Err11", "Communication Error!"},
      {"Err19", "This file cannot be opened: it is not a regular file,\r\nor it is far larger than a file of its kind can be."},
      {"Information0", "Because the standard volume didn't exist, it was adjusted."},
      {"Information1", "Input a Music Name."},
      {"Information2", "Input a Envelop Name."},
      {"Confirm1", "Contents are changed. Is it reflected?"},
      {"Confirm2", "Contents are changed. Does it save?"},
      {"Confirm3", "exists already. Does it overwrite?"},
      {"Confirm4", "When the note doesn't exist in the melody data,\r\nit makes volume 0."},
      {"Title0", "Error Message"},
      {"Title1", "Verification"},
      {"Title2", "Information"},
      {"Title3", "The Music Name Input"},
      {"Title4", "Save as"},
      {"Title5", "Open File"},
  }};
  return table;
}

}  // namespace

std::string_view MessageTable::builtInDefault(std::string_view key) {
  for (const auto& d : defaults())
    if (d.key == key) return d.text;
  return {};
}

MessageTable::MessageTable() = default;

std::string MessageTable::text(std::string_view key) const {
  auto it = m_texts.find(key);
  if (it != m_texts.end() && !it->second.empty()) return it->second;
  return std::string(builtInDefault(key));
}

void MessageTable::set(std::string_view key, std::string value) {
  m_texts[std::string(key)] = std::move(value);
}

Message MessageTable::message(std::string_view key, std::string_view titleKey) const {
  return Message{std::string(key), text(titleKey), text(key)};
}

}  // namespace nt
