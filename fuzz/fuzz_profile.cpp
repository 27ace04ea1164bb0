// The INI reader and writer and the interface texts over arbitrary bytes: nothing may
// crash, and a key that was set must read back as written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "texts/MessageFormat.h"
#include "texts/UiTexts.h"
#include "base/PrivateProfile.h"

namespace {

// Values the round trip can expect verbatim: printable ASCII without escapes, quotes
// or blanks at the ends.
bool plainValue(std::string_view v) {
  if (!v.empty() && (v.front() == ' ' || v.back() == ' ')) return false;
  for (char c : v)
    if (c < 0x20 || c > 0x7E || c == '\\' || c == '"' || c == '\'') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nt::PrivateProfile profile = nt::PrivateProfile::parse(bytes);

  nt::UiTexts texts;
  texts.load(profile);
  (void)texts.messages().text("Information4");

  // The last line of the input becomes a value to store, and a message to format.
  size_t cut = bytes.rfind('\n');
  std::string_view tail = cut == std::string_view::npos ? bytes : bytes.substr(cut + 1);
  (void)nt::formatMessage(tail, {"1.0", "255", std::string(tail)});

  std::string value(tail.substr(0, 200));
  if (!profile.set("Setting", "ComPort", value)) __builtin_trap();
  nt::PrivateProfile again = nt::PrivateProfile::parse(nt::profileBytes(profile));
  if (plainValue(value) && again.read("Setting", "ComPort") != value) __builtin_trap();
  if (!again.contains("Setting", "ComPort")) __builtin_trap();
  return 0;
}
