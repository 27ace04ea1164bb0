#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "song/Song.h"

namespace nt {

// The phone's melody format as it stands in Forward.ti: a 48-byte header, then steps
// of 16-bit words, then the end mark 00 00.
constexpr int kForwardHeaderSize = 48;
constexpr int kNameUnits = 20;  // UTF-16 code units of a name
constexpr int kMaxDelay = 127;
constexpr int kMaxLength = 1023;
// The largest Forward.ti: the header, a 16-bit word count's worth of words and the end mark.
constexpr int kMaxForwardWords = 0xFFFF;
constexpr std::size_t kMaxForwardFileBytes = kForwardHeaderSize + 2 * std::size_t{kMaxForwardWords};

// One channel (melody part) of a step.
struct ChannelEntry {
  bool sound = false;     // an amplitude word follows the length word
  bool envelope = false;  // an envelope word follows
  int toneCoefficient = 0;  // 14 bits
  int length = 0;           // units, 10 bits
  int amplitude = 0;        // 12 bits
  int wave = 0;             // 0 sine, 1 square
  int attack = 0, decay = 0, release = 0, sustain = 0;

  bool operator==(const ChannelEntry&) const = default;
};

// One step: the notes that start together, after a delay from the previous step.
struct ForwardStep {
  int delay = 0;  // units, 7 bits
  std::array<bool, kPartCount> active{};
  std::array<ChannelEntry, kPartCount> channels;

  bool anyActive() const;
  // Words of the step: the header word and the words of each active channel.
  int words() const;
  bool operator==(const ForwardStep&) const = default;
};

// The content of Forward.ti.
struct ForwardFile {
  std::string name;        // UTF-8
  uint32_t totalTime = 0;  // units
  int wordCount = 1;       // W: words of step data plus 1
  uint8_t shiftByte = kMaxShift;  // shift 0
  uint8_t rhythmByte = 0;
  std::vector<ForwardStep> steps;

  bool operator==(const ForwardFile&) const = default;
};

// Byte 46 and byte 47 from the song's header fields.
uint8_t shiftByteOf(int shift);
uint8_t rhythmByteOf(int numerator, int denominator, int speed);

// The bytes of Forward.ti. Fields are masked to their bit widths; the caller has
// refused delays and lengths that do not fit.
std::string forwardFileBytes(const ForwardFile& file);

enum class ForwardParseStatus {
  Ok,          // header and every announced step read
  Truncated,   // the step data ends early; the complete steps are kept
  TooShort,    // not even the 48-byte header
};

// A step shaped like the closing step: channel 0 active with length 1. Only the step
// that ends the announced step data is the closing step (parseForwardFile).
bool isClosingStep(const ForwardStep& step);

struct ForwardParseResult {
  ForwardParseStatus status = ForwardParseStatus::TooShort;
  ForwardFile file;
  // Index of the closing step in file.steps: the last step, when the step data is
  // complete, ends exactly where W says and that step is shaped like the closing
  // step; -1 otherwise. The program, the transfer program and the phone all judge
  // the end of a song by this.
  int closingStep = -1;
  bool ok() const { return status != ForwardParseStatus::TooShort; }
};

// Reads Forward.ti: the header, then every step of the 2W - 2 bytes of step data (the
// end mark is not read). Never reads beyond the bytes given.
ForwardParseResult parseForwardFile(std::string_view bytes);

// Names in the phone's files: UTF-16 little-endian, zero-filled to 40 bytes.
std::string nameRecord(std::string_view utf8);
// The name as the phone keeps it: cut to 20 UTF-16 units (a pair is never split) and
// read back from its record. Sent names are compared with slot names in this form.
std::string phoneKeptName(std::string_view utf8);
// The text before the first zero unit (all 20 units when there is none), as UTF-8;
// an unpaired surrogate becomes U+FFFD and a control character "?".
std::string nameFromRecord(std::string_view record);

}  // namespace nt
