/*
 * Checks on a song's name, size, volumes and pitches; bShiftOutOfRange and bPitchRange return true
 * for trouble, the others that return bool return true for a pass.
 */
#pragma once

#include <string>
#include <string_view>

#include "base/MessageTable.h"
#include "base/Prompter.h"
#include "song/SongState.h"

namespace nt {

constexpr int kMaxSongNotes = 340;
// Counted in CP932, so ten double-byte characters fill it.
constexpr int kMaxNameBytes = 20;

// Where the checks show their messages.
struct CheckContext {
  const MessageTable& texts;
  Prompter& prompter;
};

bool bValidateSongName(SongState& st, std::string& name, CheckContext ctx);
int lNoteCount(std::string_view notes);
bool bCheckSongSize(const SongState& st, CheckContext ctx);
bool bCheckVolumes(SongState& st, CheckContext ctx);
bool bShiftOutOfRange(const SongState& st);
bool bPitchRange(const SongState& st, int& highest, int& lowest);
bool bCheckSongForSave(SongState& st, CheckContext ctx);

}  // namespace nt
