// The Name.bin reader over arbitrary bytes: ten names or a refusal, never a name that
// would show garbage or break a song file, and every name writes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "phone/InterchangeFiles.h"
#include "phone/PhoneFormat.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const nt::NameFileResult parsed = nt::parseNameFile(bytes);
  check(parsed.ok == (size >= nt::kSlotCount * nt::kNameRecordSize));
  if (!parsed.ok) return 0;
  const nt::PhoneSlotNames shown = nt::slotNamesForDisplay(parsed.names);
  for (size_t i = 0; i < parsed.names.size(); ++i) {
    const std::string& name = parsed.names[i];
    for (char c : name) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    check(nt::nameFromRecord(nt::nameRecord(name)) == name);
    check(!shown[i].empty());
  }
  return 0;
}
