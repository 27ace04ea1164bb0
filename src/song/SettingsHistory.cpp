/*
 * Compares and swaps whole settings snapshots of a song, so recording needs the one captured
 * before the command ran.
 */
#include "song/SettingsHistory.h"

#include <utility>

namespace nt {

bool SettingsHistory::record(const SongState& st, SongSettings before) {
  if (captureSettings(st) == before) return false;
  m_history.record(std::move(before));
  return true;
}

void SettingsHistory::undo(SongState& st) {
  if (!m_history.canUndo()) return;
  applySettings(st, m_history.undo(captureSettings(st)));
}

void SettingsHistory::redo(SongState& st) {
  // With no step to redo, the song stays untouched.
  if (!m_history.canRedo()) return;
  applySettings(st, m_history.redo(captureSettings(st)));
}

}  // namespace nt
