/*
 * Turns typed values into the bytes of a MIDI file. A constructor or legacyText fixes the kind,
 * and appendTo picks the byte form by it, calling itself for list elements, so nested lists come
 * out flat.
 */
#include "midi/MidiValue.h"

#include "base/LegacyText.h"

namespace nt {

MidiValue::MidiValue(std::string_view utf8Text) : m_kind(Kind::Text), m_text(toLegacy(utf8Text)) {}

MidiValue::MidiValue(const std::vector<std::uint8_t>& bytes) : m_kind(Kind::List) {
  m_items.reserve(bytes.size());
  for (std::uint8_t b : bytes) m_items.emplace_back(b);
}

MidiValue MidiValue::legacyText(std::string bytes) {
  MidiValue v;
  v.m_kind = Kind::Text;
  v.m_text = std::move(bytes);
  return v;
}

void MidiValue::appendTo(std::vector<std::uint8_t>& out) const {
  // Shifting the unsigned form keeps two's complement: an Int16 of -2 gives FF FE.
  const auto u = static_cast<std::uint32_t>(m_int);
  switch (m_kind) {
    case Kind::List:
      for (const auto& item : m_items) item.appendTo(out);
      break;
    case Kind::Text:
      out.insert(out.end(), m_text.begin(), m_text.end());
      break;
    // The cases fall through from high byte to low, so 0x01020304 gives 01 02 here, 03 below and
    // 04 last.
    case Kind::Int32:
      out.push_back(static_cast<std::uint8_t>(u >> 24));
      out.push_back(static_cast<std::uint8_t>(u >> 16));
      [[fallthrough]];
    case Kind::Int16:
      out.push_back(static_cast<std::uint8_t>(u >> 8));
      [[fallthrough]];
    case Kind::Byte:
      out.push_back(static_cast<std::uint8_t>(u));
      break;
    case Kind::Null:
      break;
  }
}

std::vector<std::uint8_t> MidiValue::bytes() const {
  std::vector<std::uint8_t> out;
  appendTo(out);
  return out;
}

void appendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
  value &= 0x0FFFFFFFu;
  std::uint8_t groups[4];
  int n = 0;
  // Groups are taken lowest first and written in reverse: 200 gives 0x48 and 1, written 81 48.
  do {
    groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0 && n < 4);
  while (n > 1) out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

}  // namespace nt
