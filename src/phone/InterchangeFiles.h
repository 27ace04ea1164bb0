#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/AtomicFile.h"
#include "phone/PhoneFormat.h"

namespace nt {

constexpr int kSlotCount = 10;
constexpr int kNameRecordSize = 40;

// What the windows show for an empty slot. Only shown: a song may bear this name.
constexpr const char* kNoFileName = "NoFile";

// The ten slot names of the phone, slot 1 first, as Name.bin has them: an empty name
// is an empty slot (the phone takes no song without a name).
using PhoneSlotNames = std::array<std::string, kSlotCount>;

// The files shared with the transfer program, all in the application folder.
struct PhoneFiles {
  std::string folder;

  std::string program() const { return folder + "/Comport"; }
  std::string nameFile() const { return folder + "/Name.bin"; }
  std::string forwardFile() const { return folder + "/Forward.ti"; }
  std::string resultFile() const { return folder + "/RtnInf.rtn"; }
};

// Name.bin: ten records of 40 bytes. Bytes beyond the tenth record are ignored.
struct NameFileResult {
  bool ok = false;      // false: fewer than 400 bytes
  PhoneSlotNames names; // as stored; empty for an empty slot
};
NameFileResult parseNameFile(std::string_view bytes);
// What a list shows for a slot: its name, kNoFileName for an empty slot.
std::string slotLabel(const std::string& stored);
PhoneSlotNames slotNamesForDisplay(const PhoneSlotNames& stored);

// RtnInf.rtn: one 32-bit decimal integer, blanks and line breaks around it allowed.
struct ResultFileResult {
  bool ok = false;  // false: empty, not a number, or out of range
  int32_t value = 0;
};
ResultFileResult parseResultFile(std::string_view bytes);

// Writes Forward.ti at any path, safely (the old file stays whole on failure).
WriteResult writeForwardFile(const std::string& path, const ForwardFile& file);
// Writes the interchange Forward.ti; an old RtnInf.rtn goes first so that no earlier
// result is judged for the next operation.
WriteResult sbWriteForwardFile(const PhoneFiles& files, const ForwardFile& file);
// Before a conversion: Forward.ti and RtnInf.rtn removed where they exist.
void removeForwardFiles(const PhoneFiles& files);
// After the phone windows close: Forward.ti, RtnInf.rtn and Name.bin removed.
void deleteInterchangeFiles(const PhoneFiles& files);

}  // namespace nt
