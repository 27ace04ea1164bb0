#include "phone/emu/PhoneSong.h"

namespace nt {

namespace {

PhoneSongCheck refuse(std::string why) {
  PhoneSongCheck c;
  c.why = std::move(why);
  return c;
}

}  // namespace

PhoneSongCheck checkPhoneSong(std::string_view bytes) {
  if (bytes.size() < static_cast<size_t>(kForwardHeaderSize) + 2) return refuse("shorter than a song header");
  const ForwardParseResult parsed = parseForwardFile(bytes);
  const ForwardFile& f = parsed.file;
  if (f.wordCount < 2) return refuse("no step data");
  if (bytes.size() != static_cast<size_t>(kForwardHeaderSize) + 2 * static_cast<size_t>(f.wordCount))
    return refuse("size does not match the word count");
  if (bytes[bytes.size() - 2] != 0 || bytes[bytes.size() - 1] != 0) return refuse("no end mark");
  if (parsed.status != ForwardParseStatus::Ok || parsed.closingStep < 0)
    return refuse("the step data does not end with the closing step");
  if (f.name.empty()) return refuse("no name");
  if ((f.shiftByte & 0x7F) > 76) return refuse("shift out of range");
  if (f.steps.front().delay < 1) return refuse("the first step starts at once");
  // Written back, the file must come out byte for byte: this catches reserved bits,
  // a name that is not zero-filled and inactive steps.
  if (forwardFileBytes(f) != bytes) return refuse("reserved bits or padding are not as the format sets them");
  PhoneSongCheck ok;
  ok.ok = true;
  ok.song = f;
  return ok;
}

}  // namespace nt
