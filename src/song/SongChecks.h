/*
 * Checks a song's name, volumes, pitches and size; checkSongForSave takes volumes, then shift,
 * then size, and stops at the first refusal.
 */
#pragma once

#include <string>
#include <string_view>

#include "base/MessageTable.h"
#include "base/Prompter.h"
#include "song/SongState.h"

namespace nt {


// Where the checks show their messages.
struct CheckContext {
  const MessageTable& texts;
  Prompter& prompter;
};

bool validateSongName(SongState& st, std::string& name, CheckContext ctx);
int noteCount(std::string_view notes);
bool checkSongSize(const SongState& st, CheckContext ctx);
bool checkVolumes(SongState& st, CheckContext ctx);
bool shiftOutOfRange(const SongState& st);
// True when a note lies outside the table before any shift; without sounding notes, highest is 0
// and lowest kHighestPitch.
bool findPitchRange(const SongState& st, int& highest, int& lowest);
bool checkSongForSave(SongState& st, CheckContext ctx);

}  // namespace nt
