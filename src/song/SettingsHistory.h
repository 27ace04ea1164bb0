#pragma once

#include <cstddef>

#include "base/UndoHistory.h"
#include "song/SongSettings.h"

namespace nt {

// Undo and Redo over the settings: a command takes the settings before it runs and
// records them when it changed something.
class SettingsHistory {
 public:
  static constexpr std::size_t kSteps = 128;

  // The settings now, to give to record() after a command.
  SongSettings before(const SongState& st) const { return captureSettings(st); }
  // Records a step when the command changed the settings; true when it did.
  bool record(const SongState& st, SongSettings before);
  bool canUndo() const { return m_history.canUndo(); }
  bool canRedo() const { return m_history.canRedo(); }
  void undo(SongState& st);
  void redo(SongState& st);
  // A new or opened song starts a new history.
  void clear() { m_history.clear(); }

 private:
  UndoHistory<SongSettings> m_history{kSteps};
};

}  // namespace nt
