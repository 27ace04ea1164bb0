// The RtnInf.rtn reader over arbitrary bytes: a number is read only when the file is
// one, and it is the number written there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "phone/InterchangeFiles.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const nt::ResultFileResult parsed = nt::parseResultFile(bytes);
  if (!parsed.ok) return 0;
  const std::string written = std::to_string(parsed.value);
  const nt::ResultFileResult again = nt::parseResultFile(written);
  check(again.ok && again.value == parsed.value);
  // What was read holds that number's digits, blanks around them allowed.
  check(bytes.find(written.substr(written[0] == '-' ? 1 : 0)) != std::string_view::npos);
  return 0;
}
