#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nt {

// A frame on the line (docs/phone-protocol.md):
//   A5 | kind | sequence | length (4 bytes, little-endian) | payload | CRC-16 (LE)
// The CRC covers kind, sequence, length and payload.
constexpr uint8_t kFrameStart = 0xA5;
constexpr size_t kFrameHeaderSize = 7;
constexpr size_t kFrameTrailerSize = 2;
// The largest song of the melody format (a 16-bit word count) plus its slot byte.
constexpr uint32_t kMaxFramePayload = 1 + 48 + 2 * 65535;

// Requests of the transfer program.
enum class FrameKind : uint8_t {
  List = 0x01,      // -> Ok with the 400 bytes of Name.bin
  Send = 0x02,      // slot, song bytes
  PlaySong = 0x03,  // song bytes (the current song)
  PlaySlot = 0x04,  // slot
  Stop = 0x05,      // slot or 255
  Delete = 0x06,    // slot
  Load = 0x07,      // slot -> Ok with the song bytes
  // Replies of the phone.
  Ok = 0x80,
  Refused = 0x81,    // refusal code, then a UTF-8 text
  Malformed = 0x82,  // reason, then a UTF-8 text
};

// Why the phone refused a well-formed request. The transfer program writes the code
// into its result file, so each is above 0.
enum class Refusal : uint8_t {
  EmptySlot = 1,
  BadSong = 2,
  BadSlot = 3,
  BadRequest = 4,  // unknown kind, or a payload of the wrong size
  StorageFailed = 5,
};

// Why a frame could not be read.
enum class FrameFault : uint8_t {
  Checksum = 1,
  Length = 2,      // announced payload above kMaxFramePayload
  Incomplete = 3,  // the line went quiet inside a frame
  Garbage = 4,     // bytes that start neither a frame nor an AT command
  NotBinary = 5,   // a frame before AT-SGBP=2
};

struct Frame {
  uint8_t kind = 0;
  uint8_t sequence = 0;
  std::string payload;
  bool operator==(const Frame&) const = default;
};

uint16_t frameCrc(std::string_view bytes, uint16_t crc = 0xFFFF);
std::string encodeFrame(const Frame& frame);
std::string encodeFrame(FrameKind kind, uint8_t sequence, std::string_view payload = {});

// Reads one frame byte by byte, starting at its start byte.
class FrameDecoder {
 public:
  enum class State { NeedMore, Done, Bad };
  State feed(uint8_t byte);
  // Feeds bytes until the frame is done or bad; `used` tells how many were taken.
  State feed(std::string_view bytes, size_t& used);
  const Frame& frame() const { return m_frame; }
  FrameFault fault() const { return m_fault; }
  bool started() const { return m_count > 0; }
  // The header has been read (the sequence number is known).
  bool headerRead() const { return m_count >= kFrameHeaderSize; }
  void reset();

 private:
  State m_state = State::NeedMore;
  size_t m_count = 0;  // bytes taken so far
  uint32_t m_length = 0;
  std::string m_header;
  Frame m_frame;
  uint16_t m_crc = 0;
  FrameFault m_fault = FrameFault::Checksum;
};

// Human words for the log and error texts.
const char* frameKindName(uint8_t kind);
const char* frameFaultName(FrameFault fault);
const char* refusalName(Refusal refusal);

// How many characters of a text from the phone a message shows.
constexpr size_t kShownTextLimit = 60;

// A text from the other end as one harmless line: printable ASCII and well-formed
// UTF-8 stay, a backslash doubles, and every other byte (controls, line ends, escape
// sequences, invisible format characters, broken UTF-8) is written as \xNN. At most
// `limit` characters are shown (an escape counts by its length); a longer text ends
// in "...".
std::string shownText(std::string_view bytes, size_t limit = kShownTextLimit);

}  // namespace nt
