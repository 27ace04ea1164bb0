#pragma once

#include <array>
#include <string>

#include "base/UndoHistory.h"
#include "song/SongState.h"

namespace nt {

// The song's settings the main window changes: name, speed, shift, rhythm and the
// volumes (the levels shown and the parts' own). Notes are not part of them.
struct SongSettings {
  std::string Name;
  int Speed = 0;
  int Shift = 0;
  int RhythmNumerator = 0;
  int RhythmDenominator = 0;
  std::array<int, kPartCount> VolumeLevels{};
  std::array<int, kPartCount> PartVolumes{};

  bool operator==(const SongSettings&) const = default;
};

SongSettings sCaptureSettings(const SongState& st);
// Puts settings back into the song, with what shows them; a different rhythm lays the
// parts out for it again.
void sbApplySettings(SongState& st, const SongSettings& settings);

// Undo and Redo over the settings: a command takes the settings before it runs and
// records them when it changed something.
class SettingsHistory {
 public:
  static constexpr std::size_t kSteps = 128;

  // The settings now, to give to record() after a command.
  SongSettings before(const SongState& st) const { return sCaptureSettings(st); }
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
