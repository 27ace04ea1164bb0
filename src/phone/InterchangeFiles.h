#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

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

// The files shared with the transfer program. With only a folder, everything is in it
// (the application folder); the program gives its run's private folder, its settings
// folder and where the transfer program is installed.
struct PhoneFiles {
  PhoneFiles() = default;
  explicit PhoneFiles(std::string interchange, std::string settings = {}, std::string program = {})
      : folder(std::move(interchange)), settingsFolder(std::move(settings)), transferProgram(std::move(program)) {}

  std::string folder;          // the interchange files
  std::string settingsFolder;  // ComInf.ini; empty: folder
  std::string transferProgram; // empty: Comport in folder

  std::string program() const { return transferProgram.empty() ? folder + "/Comport" : transferProgram; }
  std::string settings() const { return settingsFolder.empty() ? folder : settingsFolder; }
  // Whether the transfer program must be told the folders (it defaults to its own).
  bool apart() const { return !settingsFolder.empty() || !transferProgram.empty(); }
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
WriteResult writeForwardFile(const PhoneFiles& files, const ForwardFile& file);
// Before a conversion: Forward.ti and RtnInf.rtn removed where they exist.
void removeForwardFiles(const PhoneFiles& files);
// After the phone windows close: Forward.ti, RtnInf.rtn and Name.bin removed.
void deleteInterchangeFiles(const PhoneFiles& files);

}  // namespace nt
