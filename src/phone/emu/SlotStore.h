#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "phone/InterchangeFiles.h"

namespace nt {

// The phone's ten song slots.
class SlotStore {
 public:
  virtual ~SlotStore() = default;
  // The song bytes of slot 1..10; nothing when the slot is empty.
  virtual std::optional<std::string> read(int slot) const = 0;
  // False when the song could not be stored; the slot then holds what it held.
  virtual bool write(int slot, std::string_view song) = 0;
  virtual bool remove(int slot) = 0;

  // Name.bin: the ten names, an empty record for an empty slot.
  std::string nameFile() const;
};

// Slots as files slot01.ti .. slot10.ti in a folder, written whole or not at all, so
// they survive a restart and never hold half a song. A file that is not a song the
// phone would take counts as an empty slot.
class FolderSlotStore : public SlotStore {
 public:
  explicit FolderSlotStore(std::string folder) : m_folder(std::move(folder)) {}
  std::string path(int slot) const;
  std::optional<std::string> read(int slot) const override;
  bool write(int slot, std::string_view song) override;
  bool remove(int slot) override;

 private:
  std::string m_folder;
};

// Slots in memory, for tests and the fuzzer.
class MemorySlotStore : public SlotStore {
 public:
  std::optional<std::string> read(int slot) const override;
  bool write(int slot, std::string_view song) override;
  bool remove(int slot) override;

 private:
  std::array<std::optional<std::string>, kSlotCount> m_slots;
};

}  // namespace nt
