#include "midi/export/ByteCounter.h"

#include <cstdint>

namespace nt {

void ByteCounter::sbCountStart() {
  if (counting()) return;
  m_lengthAt = m_data.Count();
  m_data.Append(std::int32_t{0});
  m_startAt = m_data.Count();
}

void ByteCounter::sbCountEnd() {
  if (!counting()) return;
  m_data.Update(m_lengthAt, static_cast<std::int32_t>(m_data.Count() - m_startAt));
  m_lengthAt = -1;
  m_startAt = -1;
}

}  // namespace nt
