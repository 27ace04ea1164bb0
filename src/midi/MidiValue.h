#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nt {

// A value of free type as the MIDI writer takes it. Its bytes follow one rule:
// a list gives its elements in order, text its bytes in the legacy code page (no
// terminator, no length), a 32-bit integer 4 bytes and a 16-bit integer 2 bytes, most
// significant first, a byte 1 byte, and null nothing.
class MidiValue {
 public:
  enum class Kind { Null, List, Text, Int32, Int16, Byte };

  MidiValue() = default;  // null
  MidiValue(std::uint8_t b) : m_kind(Kind::Byte), m_int(b) {}
  MidiValue(std::int16_t v) : m_kind(Kind::Int16), m_int(v) {}
  MidiValue(std::int32_t v) : m_kind(Kind::Int32), m_int(v) {}
  // Text is UTF-8 here; it is stored as it will be written, in the legacy code page.
  MidiValue(std::string_view utf8Text);
  MidiValue(const char* utf8Text) : MidiValue(std::string_view(utf8Text)) {}
  MidiValue(const std::string& utf8Text) : MidiValue(std::string_view(utf8Text)) {}
  MidiValue(std::vector<MidiValue> items) : m_kind(Kind::List), m_items(std::move(items)) {}
  // A list of bytes.
  MidiValue(const std::vector<std::uint8_t>& bytes);
  MidiValue(char) = delete;  // a char would silently become a 32-bit integer

  // Text whose bytes are already in the legacy code page (read from a file).
  static MidiValue legacyText(std::string bytes);

  Kind kind() const { return m_kind; }
  bool isNull() const { return m_kind == Kind::Null; }
  bool isText() const { return m_kind == Kind::Text; }
  // The text's legacy bytes (empty unless Text).
  const std::string& textBytes() const { return m_text; }
  const std::vector<MidiValue>& items() const { return m_items; }
  std::int32_t intValue() const { return m_int; }

  // Appends the value's bytes by the rule above.
  void appendTo(std::vector<std::uint8_t>& out) const;
  std::vector<std::uint8_t> bytes() const;

 private:
  Kind m_kind = Kind::Null;
  std::int32_t m_int = 0;
  std::string m_text;
  std::vector<MidiValue> m_items;
};

// Standard MIDI File variable-length quantity of the low 28 bits of a value: 7 bits a
// byte, most significant group first, bit 7 set on every byte but the last.
void appendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value);

}  // namespace nt
