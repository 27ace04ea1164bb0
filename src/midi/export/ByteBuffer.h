#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "midi/MidiValue.h"

namespace nt {

// A growable byte buffer that turns typed values into big-endian bytes.
class ByteBuffer {
 public:
  long count() const { return static_cast<long>(m_bytes.size()); }

  // index < 0: the whole content as a byte list; a valid index: that byte;
  // beyond the end: null.
  MidiValue value(long index) const;
  // index < 0: clears the buffer, then appends the value; otherwise writes it from
  // that index on, as update does.
  void setValue(long index, const MidiValue& value);

  void append(const MidiValue& value);
  // Raw bytes, as the track writes its events: no typed value is built per byte.
  void appendBytes(std::span<const std::uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
  void appendVarLen(std::uint32_t value) { nt::appendVarLen(m_bytes, value); }
  // Writes the value's bytes from index on, overwriting and growing as needed (a gap
  // is filled with zeros). A negative index writes nothing.
  void update(long index, const MidiValue& value);

  // Writes every byte, raw, at the stream's position.
  void writeTo(std::ostream& out) const;

  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  void clear() { m_bytes.clear(); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace nt
