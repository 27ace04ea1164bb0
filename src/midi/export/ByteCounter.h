#pragma once

#include "midi/export/ByteBuffer.h"

namespace nt {

// A byte buffer that opens a 4-byte big-endian length field and fills it in when the
// counted stretch ends (chunk lengths). One count at a time; counts do not nest.
class ByteCounter {
 public:
  ByteBuffer& byteData() { return m_data; }
  const ByteBuffer& byteData() const { return m_data; }

  // Appends a zero length field and starts counting after it; nothing while a count runs.
  void startCount();
  // Writes the bytes counted since startCount into the length field; nothing when idle.
  void endCount();

  bool counting() const { return m_lengthAt >= 0; }

 private:
  ByteBuffer m_data;
  long m_lengthAt = -1;
  long m_startAt = -1;
};

}  // namespace nt
