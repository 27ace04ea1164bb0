/*
 * Appends a zero length field, remembers where it and the counted bytes start, and later
 * overwrites it with the distance.
 */
#include "midi/export/ByteCounter.h"

#include <cstdint>

namespace nt {

void ByteCounter::startCount() {
  if (counting()) return;
  m_lengthAt = m_data.count();
  m_data.append(std::int32_t{0});
  m_startAt = m_data.count();
}

void ByteCounter::endCount() {
  if (!counting()) return;
  m_data.update(m_lengthAt, static_cast<std::int32_t>(m_data.count() - m_startAt));
  m_lengthAt = -1;
  m_startAt = -1;
}

}  // namespace nt
