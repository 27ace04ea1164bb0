/*
 * Keeps songs by slot number, either as files in a folder or in memory, and builds the name list
 * from whichever store is used. Slot numbers are checked before storage is touched: a bad one
 * reads as empty and fails to write or remove.
 */
#include "phone/emu/SlotStore.h"

#include <cerrno>
#include <cstdio>

#include "base/AtomicFile.h"
#include "phone/PhoneFormat.h"
#include "phone/emu/PhoneSong.h"

namespace nt {

namespace {

bool validSlot(int slot) { return slot >= 1 && slot <= kSlotCount; }

}  // namespace

std::string SlotStore::nameFile() const {
  std::string out;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const std::optional<std::string> song = read(slot);
    // Empty slots are filled with zeros to keep the positions fixed: slot 3 starts at 2 *
    // kNameRecordSize.
    out += song ? song->substr(0, kNameRecordSize) : std::string(kNameRecordSize, '\0');
  }
  return out;
}

std::string FolderSlotStore::path(int slot) const {
  char name[16];
  std::snprintf(name, sizeof name, "slot%02d.ti", slot);
  return m_folder + "/" + name;
}

std::optional<std::string> FolderSlotStore::read(int slot) const {
  if (!validSlot(slot)) return std::nullopt;
  std::string bytes;
  if (!readWholeFile(path(slot), bytes) || !checkPhoneSong(bytes).ok) return std::nullopt;
  return bytes;
}

bool FolderSlotStore::write(int slot, std::string_view song) {
  return validSlot(slot) && writeFileAtomically(path(slot), song).ok();
}

bool FolderSlotStore::remove(int slot) {
  if (!validSlot(slot)) return false;
  // A file that is already gone counts as removed, so deleting twice succeeds.
  return std::remove(path(slot).c_str()) == 0 || errno == ENOENT;
}

std::optional<std::string> MemorySlotStore::read(int slot) const {
  if (!validSlot(slot)) return std::nullopt;
  return m_slots[static_cast<size_t>(slot - 1)];
}

bool MemorySlotStore::write(int slot, std::string_view song) {
  if (!validSlot(slot)) return false;
  // Stored unchecked, unlike the folder store, which tests a song when reading it; callers must
  // check first.
  m_slots[static_cast<size_t>(slot - 1)] = std::string(song);
  return true;
}

bool MemorySlotStore::remove(int slot) {
  if (!validSlot(slot)) return false;
  m_slots[static_cast<size_t>(slot - 1)].reset();
  return true;
}

}  // namespace nt
