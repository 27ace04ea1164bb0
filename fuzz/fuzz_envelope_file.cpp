// The envelope file reader over arbitrary bytes: nothing may crash, every value that
// passes the boxes' rule lies in its range, and writing the values and reading the
// line back gives them again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/EnvelopeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::array<std::string, 4> fields = nt::envelopeFields(bytes);

  std::array<std::string, 4> shown;
  for (int i = 0; i < 4; ++i) {
    const nt::EnvelopeValue v = nt::envelopeValue(i, fields[static_cast<size_t>(i)]);
    if (v.value < 1 || v.value > nt::kEnvelopeLimits[static_cast<size_t>(i)].maximum) std::abort();
    if (v.text != std::to_string(v.value)) std::abort();
    // The rule is settled: the text it shows passes it unchanged.
    if (nt::envelopeValue(i, v.text).text != v.text) std::abort();
    shown[static_cast<size_t>(i)] = v.text;
  }
  if (nt::envelopeFields(nt::envelopeFileText(shown)) != shown) std::abort();
  return 0;
}
