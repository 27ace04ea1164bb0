/*
 * Writes and reads the frames of the phone link, and makes codes and foreign text readable for
 * messages. A frame is a start byte, kind, sequence number, four length bytes, payload and two
 * checksum bytes, with the low byte first in both numbers. The checksum covers everything between
 * the start byte and itself. The decoder takes one byte at a time and stays in its final state
 * after a good or bad frame, so it must be reset before the next one.
 */
#include "phone/link/PhoneFrame.h"

namespace nt {

// Passing in an earlier result continues the checksum, which lets the decoder update it byte by
// byte and get the same value as over the whole body.
uint16_t frameCrc(std::string_view bytes, uint16_t crc) {
  // CRC-16/CCITT-FALSE: polynomial 0x1021, no reflection.
  for (char ch : bytes) {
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
  // A length of 300 (0x12C) goes out as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) body += static_cast<char>((n >> (8 * i)) & 0xFF);
  body += frame.payload;
  const uint16_t crc = frameCrc(body);
  std::string out;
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
  // Bytes after the end of a frame or after a fault change nothing until the reset.
  if (m_state != State::NeedMore) return m_state;
  const size_t at = m_count++;
  if (at == 0) {
    if (byte != kFrameStart) {
      m_fault = FrameFault::Garbage;
      return m_state = State::Bad;
    }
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
      // Read from the highest byte down, which undoes the low-byte-first order: 2C 01 00 00 gives
      // 300 again.
      for (int i = 3; i >= 0; --i) m_length = (m_length << 8) | static_cast<uint8_t>(m_header[2 + i]);
      // Checked before any memory is reserved, so a damaged length neither allocates a huge buffer
      // nor keeps the decoder waiting for a payload that never comes.
      if (m_length > kMaxFramePayload) {
        m_fault = FrameFault::Length;
        return m_state = State::Bad;
      }
      m_frame.payload.reserve(m_length);
    }
    return m_state;
  }
  // With an empty payload this equals the header size, and the next byte is already the
  // checksum's.
  const size_t payloadEnd = kFrameHeaderSize + m_length;
  if (at < payloadEnd) {
    m_frame.payload += static_cast<char>(byte);
    m_crc = frameCrc(std::string_view(reinterpret_cast<const char*>(&byte), 1), m_crc);
    return m_state;
  }
  if (at == payloadEnd) {
    // Parked at the end of the header text until the high byte arrives, and left out of the
    // running checksum.
    m_header += static_cast<char>(byte);  // low byte of the CRC
    return m_state;
  }
  const uint16_t got = static_cast<uint16_t>(static_cast<uint8_t>(m_header.back()) | (byte << 8));
  if (got != m_crc) {
    m_fault = FrameFault::Checksum;
    return m_state = State::Bad;
  }
  return m_state = State::Done;
}

FrameDecoder::State FrameDecoder::feed(std::string_view bytes, size_t& used) {
  // Reports how many bytes were taken. Feeding stops at the end of a frame, so the caller can go
  // on with the rest after a reset.
  used = 0;
  while (used < bytes.size() && m_state == State::NeedMore) feed(static_cast<uint8_t>(bytes[used++]));
  return m_state;
}

const char* frameKindName(uint8_t kind) {
  // The kind comes straight from the wire; a value without a case falls out of the switch to the
  // last return.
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

namespace nt {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code
// point; 0 when it is not one (overlong forms and surrogates included).
size_t utf8Sequence(std::string_view bytes, char32_t& point) {
  // Needs at least one byte, which the loop in shownText provides.
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  size_t n = 0;
  char32_t min = 0;
  // Leads C0 and C1 could only begin overlong forms, and those above F4 would pass the last code
  // point, so they are left out.
  if (b0 >= 0xC2 && b0 <= 0xDF) n = 2, point = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3, point = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4, point = b0 & 0x07, min = 0x10000;
  else return 0;
  if (bytes.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    point = (point << 6) | (b & 0x3F);
  }
  // The minimum catches the overlong forms that the lead byte lets through: E0 80 80 gives 0,
  // which is below 0x800.
  if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return n;
}

// Characters that show nothing or move the text around: C1 controls, zero-width and
// direction marks, line and paragraph separators, the byte order mark, annotations.
bool invisible(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

}  // namespace

// Makes bytes from elsewhere fit for a log line or message: printable ASCII and visible,
// well-formed UTF-8 pass, and the rest becomes hexadecimal escapes.
std::string shownText(std::string_view bytes, size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t shown = 0;  // characters so far, an escape counted by its length
  for (size_t at = 0; at < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    char32_t point = 0;
    size_t n = b < 0x80 ? 1 : utf8Sequence(bytes.substr(at), point);
    std::string piece;
    if (b >= 0x20 && b < 0x7F) {
      // A backslash is doubled, so text that already contains "\x41" cannot be mistaken for an
      // escape made here.
      piece = b == '\\' ? "\\\\" : std::string(1, static_cast<char>(b));
    } else if (n > 1 && !invisible(point)) {
      piece = bytes.substr(at, n);
    } else {
      // Only one byte is escaped per round. The remaining bytes of an invisible character cannot
      // start a sequence, so they are escaped in turn: E2 80 8B comes out as \xE2\x80\x8B.
      n = 1;
      piece = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    }
    // A multi-byte character counts as 1, a doubled backslash as 2 and an escape as 4.
    const size_t width = n > 1 ? 1 : piece.size();
    // A piece is shown whole or not at all, and the dots come on top of the limit.
    if (shown + width > limit) {
      out += "...";
      break;
    }
    out += piece;
    shown += width;
    at += n;
  }
  return out;
}

}  // namespace nt
