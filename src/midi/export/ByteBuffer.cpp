/*
 * Holds bytes that can be appended or patched in place; typed values pass through MidiValue, which
 * decides how many bytes each takes.
 */
#include "midi/export/ByteBuffer.h"

namespace nt {

MidiValue ByteBuffer::value(long index) const {
  if (index < 0) return MidiValue(m_bytes);
  if (index < count()) return MidiValue(m_bytes[static_cast<size_t>(index)]);
  return {};
}

void ByteBuffer::setValue(long index, const MidiValue& value) {
  if (index >= 0) {
    update(index, value);
    return;
  }
  m_bytes.clear();
  append(value);
}

void ByteBuffer::append(const MidiValue& value) { value.appendTo(m_bytes); }

void ByteBuffer::update(long index, const MidiValue& value) {
  if (index < 0) return;
  const std::vector<std::uint8_t> data = value.bytes();
  const size_t at = static_cast<size_t>(index);
  // Grows only when the value passes the end: with 3 bytes held, two bytes at index 5 give size 7
  // and zeros at 3 and 4.
  if (m_bytes.size() < at + data.size()) m_bytes.resize(at + data.size(), 0);
  for (size_t i = 0; i < data.size(); ++i) m_bytes[at + i] = data[i];
}

void ByteBuffer::writeTo(std::ostream& out) const {
  out.write(reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
}

}  // namespace nt
