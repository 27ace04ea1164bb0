/*
 * Packs requests and replies into checksummed frames and reads them back one byte at a time.
 * encodeFrame() builds the body, computes its CRC and puts the start byte in front. FrameDecoder
 * uses its byte count to tell which field a byte belongs to, and updates the CRC as header and
 * payload arrive, so the check at the end needs no second pass. Done and Bad are final until
 * reset(). The name functions at the end give words for codes.
 */
#include "phone/link/PhoneFrame.h"

namespace nt {

// Passing an earlier result as `crc` continues the sum, so feeding single bytes gives the same
// value as one call over all of them.
uint16_t frameCrc(std::string_view bytes, uint16_t crc) {
  // CRC-16/CCITT-FALSE: polynomial 0x1021, no reflection.
  for (char ch : bytes) {
    // The char may be negative; going through uint8_t keeps sign bits out of the shift.
    crc ^= static_cast<uint16_t>(static_cast<uint8_t>(ch) << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

std::string encodeFrame(const Frame& frame) {
  std::string body;
  body += static_cast<char>(frame.kind);
  body += static_cast<char>(frame.sequence);
  const auto n = static_cast<uint32_t>(frame.payload.size());
  for (int i = 0; i < 4; ++i) body += static_cast<char>((n >> (8 * i)) & 0xFF);
  body += frame.payload;
  const uint16_t crc = frameCrc(body);
  std::string out;
  // The 3 extra bytes are the start byte and the two of the CRC.
  out.reserve(body.size() + 3);
  out += static_cast<char>(kFrameStart);
  out += body;
  out += static_cast<char>(crc & 0xFF);
  out += static_cast<char>(crc >> 8);
  return out;
}

std::string encodeFrame(FrameKind kind, uint8_t sequence, std::string_view payload) {
  return encodeFrame(Frame{static_cast<uint8_t>(kind), sequence, std::string(payload)});
}

void FrameDecoder::reset() { *this = FrameDecoder(); }

FrameDecoder::State FrameDecoder::feed(uint8_t byte) {
  // After Done or Bad further bytes are ignored, so the frame or the fault stays as it was.
  if (m_state != State::NeedMore) return m_state;
  const size_t at = m_count++;
  if (at == 0) {
    if (byte != kFrameStart) {
      m_fault = FrameFault::Garbage;
      return m_state = State::Bad;
    }
    // The sum starts after the start byte, which the CRC does not cover.
    m_crc = 0xFFFF;
    return m_state;
  }
  if (at < kFrameHeaderSize) {
    m_header += static_cast<char>(byte);
    m_crc = frameCrc(std::string_view(reinterpret_cast<const char*>(&byte), 1), m_crc);
    if (at == kFrameHeaderSize - 1) {
      m_frame.kind = static_cast<uint8_t>(m_header[0]);
      m_frame.sequence = static_cast<uint8_t>(m_header[1]);
      m_length = 0;
      // The length sits in m_header[2] to [5], lowest byte first, so the loop runs from the top:
      // 2C 01 00 00 gives 300.
      for (int i = 3; i >= 0; --i) m_length = (m_length << 8) | static_cast<uint8_t>(m_header[2 + i]);
      // The limit is tested before the reserve, so a damaged length cannot ask for a huge buffer.
      if (m_length > kMaxFramePayload) {
        m_fault = FrameFault::Length;
        return m_state = State::Bad;
      }
      m_frame.payload.reserve(m_length);
    }
    return m_state;
  }
  // With a payload of 3 bytes, positions 7 to 9 are payload, 10 is the low CRC byte and 11 the
  // high one. An empty payload goes straight to the CRC at position 7.
  const size_t payloadEnd = kFrameHeaderSize + m_length;
  if (at < payloadEnd) {
    m_frame.payload += static_cast<char>(byte);
    m_crc = frameCrc(std::string_view(reinterpret_cast<const char*>(&byte), 1), m_crc);
    return m_state;
  }
  if (at == payloadEnd) {
    m_header += static_cast<char>(byte);  // low byte of the CRC
    return m_state;
  }
  // The low CRC byte was parked at the end of m_header; this byte is the high one.
  const uint16_t got = static_cast<uint16_t>(static_cast<uint8_t>(m_header.back()) | (byte << 8));
  if (got != m_crc) {
    m_fault = FrameFault::Checksum;
    return m_state = State::Bad;
  }
  return m_state = State::Done;
}

// Bytes behind the end of the frame are not taken: the caller goes on from `used`, after a
// reset(). On a decoder already done or bad, `used` is 0.
FrameDecoder::State FrameDecoder::feed(std::string_view bytes, size_t& used) {
  used = 0;
  while (used < bytes.size() && m_state == State::NeedMore) feed(static_cast<uint8_t>(bytes[used++]));
  return m_state;
}

// Takes the raw byte because a received frame may carry a kind outside the enum; such a value
// falls through to "unknown".
const char* frameKindName(uint8_t kind) {
  switch (static_cast<FrameKind>(kind)) {
    case FrameKind::List: return "list";
    case FrameKind::Send: return "send";
    case FrameKind::PlaySong: return "play song";
    case FrameKind::PlaySlot: return "play slot";
    case FrameKind::Stop: return "stop";
    case FrameKind::Delete: return "delete";
    case FrameKind::Load: return "load";
    case FrameKind::Ok: return "ok";
    case FrameKind::Refused: return "refused";
    case FrameKind::Malformed: return "malformed";
  }
  return "unknown";
}

const char* frameFaultName(FrameFault fault) {
  switch (fault) {
    case FrameFault::Checksum: return "checksum mismatch";
    case FrameFault::Length: return "payload too long";
    case FrameFault::Incomplete: return "frame cut short";
    case FrameFault::Garbage: return "bytes outside a frame";
    case FrameFault::NotBinary: return "frame before AT-SGBP=2";
  }
  return "unknown fault";
}

const char* refusalName(Refusal refusal) {
  switch (refusal) {
    case Refusal::EmptySlot: return "empty slot";
    case Refusal::BadSong: return "bad song data";
    case Refusal::BadSlot: return "no such slot";
    case Refusal::BadRequest: return "bad request";
    case Refusal::StorageFailed: return "storage failed";
  }
  return "refused";
}

}  // namespace nt
