/*
 * Converts melodies between in-memory steps and the byte layout of the phone's file, in both
 * directions. Writing masks each field to its bit width, then emits the header, the steps and an
 * end mark. Reading walks the same layout step by step, checks the remaining size before each
 * group of words and keeps the complete steps when data runs out. Names go through fixed-size
 * UTF-16 records both ways. Writer and reader spell out the bit positions separately, so a change
 * to one needs the same change in the other. The word count and total time are written as given,
 * not computed from the steps.
 */
#include "phone/PhoneFormat.h"

#include <algorithm>

#include "song/NoteTokens.h"

namespace nt {

namespace {

void putWord(std::string& out, int first, int second) {
  out += static_cast<char>(first & 0xFF);
  out += static_cast<char>(second & 0xFF);
}

// The bytes are taken by shifting, lowest first, so the result does not depend on the byte order
// of the machine.
void putLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putChannel(std::string& out, const ChannelEntry& c) {
  const int tone = c.toneCoefficient & 0x3FFF;
  // The low six bits of the tone sit above a two-bit tag of 01, the high eight fill the second
  // byte. Tone 1000 gives the bytes 161 and 15, and readStep turns them back into 15 * 64 + 40.
  putWord(out, (tone % 64) * 4 + 1, tone / 64);
  const int length = c.length & 0x3FF;
  // The two lowest length bits share their byte with the flags 32 and 16: length 6 with both flags
  // gives 176 and 1. The flags tell the reader which words follow, so the amplitude word must stay
  // before the envelope word.
  putWord(out, (length % 4) * 64 + (c.envelope ? 32 : 0) + (c.sound ? 16 : 0), length / 4);
  if (c.sound) {
    const int amplitude = c.amplitude & 0xFFF;
    putWord(out, amplitude % 256, (c.wave & 1) * 64 + amplitude / 256);
  }
  if (c.envelope) {
    const int a = c.attack & 3, d = c.decay & 127, r = c.release & 3, s = c.sustain & 31;
    // The decay is split over both bytes, its lowest bit on top of the first. Attack 1, decay 45,
    // release 2 and sustain 10 give 202 and 86; reading takes 2 * 22 + 1 = 45 again.
    putWord(out, (d % 2) * 128 + r * 32 + s, a * 64 + d / 2);
  }
}

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code points of a UTF-8 text; a malformed sequence gives U+FFFD.
std::vector<uint32_t> codePoints(std::string_view s) {
  // Indexed by the number of continuation bytes: the smallest code point that needs that many. A
  // lower value is an overlong form, such as C0 80 for zero, and counts as malformed.
  static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    uint32_t cp = b;
    if (b >= 0x80) {
      if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F;
      else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F;
      else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07;
      else extra = -1;
    }
    bool good = extra >= 0;
    for (int k = 1; good && k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
        good = false;
      else
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (good && (cp < kSmallest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      good = false;
    if (!good) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so sound text right after a broken sequence is still decoded.
      // Continuation bytes left behind each give a U+FFFD of their own.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

int byteAt(std::string_view bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }

// Reads one step at `at`; false when the data ends inside it.
bool readStep(std::string_view data, size_t& at, ForwardStep& step) {
  // The caller's position moves only after a complete step, so on false it still points at the
  // step's start; the step itself may then be half filled and must be dropped.
  if (at + 2 > data.size()) return false;
  const int first = byteAt(data, at), second = byteAt(data, at + 1);
  size_t pos = at + 2;
  step = ForwardStep{};
  step.delay = first & 0x7F;
  step.active[0] = (first & 0x80) != 0;
  for (int k = 1; k < kPartCount; ++k) step.active[k] = (second >> (k - 1)) & 1;
  for (int k = 0; k < kPartCount; ++k) {
    if (!step.active[k]) continue;
    ChannelEntry& c = step.channels[k];
    if (pos + 4 > data.size()) return false;
    c.toneCoefficient = byteAt(data, pos + 1) * 64 + ((byteAt(data, pos) >> 2) & 63);
    const int lengthFirst = byteAt(data, pos + 2);
    c.sound = (lengthFirst & 16) != 0;
    c.envelope = (lengthFirst & 32) != 0;
    c.length = byteAt(data, pos + 3) * 4 + (lengthFirst >> 6);
    pos += 4;
    // The length word's flags announce which words follow.
    if (c.sound) {
      if (pos + 2 > data.size()) return false;
      c.amplitude = byteAt(data, pos) + (byteAt(data, pos + 1) & 0x0F) * 256;
      c.wave = (byteAt(data, pos + 1) >> 6) & 1;
      pos += 2;
    }
    if (c.envelope) {
      if (pos + 2 > data.size()) return false;
      const int e1 = byteAt(data, pos), e2 = byteAt(data, pos + 1);
      c.attack = e2 / 64;
      c.decay = 2 * (e2 & 63) + e1 / 128;
      c.release = (e1 / 32) & 3;
      c.sustain = e1 & 31;
      pos += 2;
    }
  }
  at = pos;
  return true;
}

}  // namespace

bool isClosingStep(const ForwardStep& step) { return step.active[0] && step.channels[0].length == 1; }

bool ForwardStep::anyActive() const {
  return std::any_of(active.begin(), active.end(), [](bool a) { return a; });
}

int ForwardStep::words() const {
  int w = 1;
  for (int k = 0; k < kPartCount; ++k) {
    if (!active[k]) continue;
    // The tone and length words are present for each active channel. One channel with both flags
    // makes a step of 5 words, the 10 bytes that forwardFileBytes writes for it.
    w += 2 + (channels[k].sound ? 1 : 0) + (channels[k].envelope ? 1 : 0);
  }
  return w;
}

// The shift is stored with kMaxShift added, so the lowest shift becomes 0 and the byte needs no
// sign.
uint8_t shiftByteOf(int shift) { return static_cast<uint8_t>(std::clamp(shift, -kMaxShift, kMaxShift) + kMaxShift); }

uint8_t rhythmByteOf(int numerator, int denominator, int speed) {
  const int num = std::clamp(numerator, 1, 16);
  const int sp = std::clamp(speed, 1, 4);
  // The numerator less one fills the high four bits, the speed less one the lowest two, the
  // denominator's code goes between. Numerator 4 and speed 3 give 50 plus four times that code.
  return static_cast<uint8_t>((num - 1) * 16 + denominatorCode(denominator) * 4 + (sp - 1));
}

std::string nameRecord(std::string_view utf8) {
  std::string out;
  int units = 0;
  for (uint32_t cp : codePoints(utf8)) {
    if (cp >= 0x10000) {
      // The name ends at the first code point that does not fit, even if a shorter one follows.
      // With 19 units used, a pair is left out and the last unit stays zero.
      if (units + 2 > kNameUnits) break;  // a pair is never cut in half
      // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      const uint32_t v = cp - 0x10000;
      putLittle(out, 0xD800 + (v >> 10), 2);
      putLittle(out, 0xDC00 + (v & 0x3FF), 2);
      units += 2;
    } else {
      if (units + 1 > kNameUnits) break;
      putLittle(out, cp, 2);
      units += 1;
    }
  }
  out.resize(2 * kNameUnits, '\0');
  return out;
}

std::string nameFromRecord(std::string_view record) {
  std::vector<uint32_t> units;
  // A name of 20 units has no zero after it, so the count must end the loop as well. An odd last
  // byte is ignored.
  for (size_t i = 0; i + 1 < record.size() && units.size() < kNameUnits; i += 2) {
    const uint32_t u = static_cast<uint32_t>(byteAt(record, i)) | (static_cast<uint32_t>(byteAt(record, i + 1)) << 8);
    if (u == 0) break;
    units.push_back(u);
  }
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      // The low half was used up with the high one; without this step it would be read again as an
      // unpaired surrogate.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, 0xFFFD);
    } else if (u < 0x20 || u == 0x7F) {
      // A line break or other control in a name would break the song file it is saved to.
      out += '?';
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

std::string phoneKeptName(std::string_view utf8) { return nameFromRecord(nameRecord(utf8)); }

std::string forwardFileBytes(const ForwardFile& file) {
  std::string out = nameRecord(file.name);
  putLittle(out, file.totalTime, 4);
  putLittle(out, static_cast<uint32_t>(file.wordCount), 2);
  out += static_cast<char>(file.shiftByte);
  out += static_cast<char>(file.rhythmByte);
  for (const ForwardStep& step : file.steps) {
    int second = 0;
    for (int k = 1; k < kPartCount; ++k)
      if (step.active[k]) second |= 1 << (k - 1);
    // The delay shares its byte with the flag of channel 0, so without the mask a delay of 128
    // would switch that channel on.
    putWord(out, (step.active[0] ? 0x80 : 0) | (step.delay & 0x7F), second);
    for (int k = 0; k < kPartCount; ++k)
      if (step.active[k]) putChannel(out, step.channels[k]);
  }
  putWord(out, 0, 0);
  return out;
}

ForwardParseResult parseForwardFile(std::string_view bytes) {
  ForwardParseResult result;
  if (bytes.size() < kForwardHeaderSize) return result;
  ForwardFile& f = result.file;
  f.name = nameFromRecord(bytes.substr(0, 2 * kNameUnits));
  f.totalTime = 0;
  for (int i = 3; i >= 0; --i) f.totalTime = (f.totalTime << 8) | static_cast<uint32_t>(byteAt(bytes, 40 + i));
  f.wordCount = byteAt(bytes, 44) | (byteAt(bytes, 45) << 8);
  f.shiftByte = static_cast<uint8_t>(bytes[46]);
  f.rhythmByte = static_cast<uint8_t>(bytes[47]);

  // The count is one more than the words of step data: 6 announces 10 bytes. Zero is handled apart
  // because the unsigned subtraction would wrap around to a huge size.
  const size_t announced = f.wordCount > 0 ? 2 * static_cast<size_t>(f.wordCount) - 2 : 0;
  std::string_view data = bytes.substr(kForwardHeaderSize);
  result.status = ForwardParseStatus::Ok;
  // Data beyond the announced size is cut off, so the end mark is not taken for an empty step.
  // Shorter data is still read as far as it goes.
  if (data.size() < announced)
    result.status = ForwardParseStatus::Truncated;
  else
    data = data.substr(0, announced);

  // Every announced step is read: a real note of length 1 on channel 0 (a sixteenth
  // at speed 4 less its release) looks like the closing step, which is told only by
  // where it stands.
  size_t at = 0;
  while (at + 2 <= data.size()) {
    ForwardStep step;
    if (!readStep(data, at, step)) {
      result.status = ForwardParseStatus::Truncated;
      break;
    }
    f.steps.push_back(step);
  }
  // In truncated data the last step kept is not the song's end, whatever its shape, so the status
  // is asked first.
  if (result.status == ForwardParseStatus::Ok && at == data.size() && !f.steps.empty() &&
      isClosingStep(f.steps.back()))
    result.closingStep = static_cast<int>(f.steps.size()) - 1;
  return result;
}

}  // namespace nt
