/*
 * Undo and redo trade whole snapshots: the song's present settings are captured and handed to the
 * history, and the snapshot it returns is applied to the song.
 */
#include "song/SettingsHistory.h"

#include <utility>

namespace nt {

bool SettingsHistory::record(const SongState& st, SongSettings before) {
  if (sCaptureSettings(st) == before) return false;
  m_history.record(std::move(before));
  return true;
}

void SettingsHistory::undo(SongState& st) {
  if (!m_history.canUndo()) return;
  sbApplySettings(st, m_history.undo(sCaptureSettings(st)));
}

void SettingsHistory::redo(SongState& st) {
  if (!m_history.canRedo()) return;
  sbApplySettings(st, m_history.redo(sCaptureSettings(st)));
}

}  // namespace nt
