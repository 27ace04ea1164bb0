#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/MessageTable.h"
#include "base/Prompter.h"
#include "phone/PhoneFormat.h"
#include "song/SongState.h"

namespace nt {

// Volume levels 1..5 from the normalised volumes found in a song (0 stays 0).
std::array<int, kPartCount> volumeLevelsFromVolumes(const std::array<int, kPartCount>& volumes);

// Replaces the current song with a parsed Forward.ti: header, waves, envelopes, volume
// levels, and the nine timelines. Note strings are not touched (see
// notesFromTimelines).
void applyForwardFile(SongState& st, const ForwardParseResult& parsed);

// Applies the parsed file to `st` as applyForwardFile does and fills the note strings
// (notesFromTimelines); false, with `st` half built, when the song would be saved as a
// file of more than limit bytes (Open reads kMaxSongFileBytes at most). Builds at most
// that much, so a caller builds into a copy and keeps it only on success.
bool buildForwardSong(SongState& st, const ForwardParseResult& parsed, size_t limit);
// The same check alone, on a song of its own.
bool forwardSongFits(const ForwardParseResult& parsed, size_t limit);

// Reads a Forward.ti into the current song; true when the song was replaced. A missing
// file shows Err3, one that is no regular file or larger than the format allows Err19,
// a file too short to be one, cut inside its steps or without the closing step at the
// end of its data Err11, as does one whose song would be too large to save (with Err10's
// text); the song is then unchanged.
bool readForwardFile(SongState& st, const std::string& path, const MessageTable& texts,
                      Prompter& prompter);

// After a load: every part's note string rebuilt from its timeline.
void notesFromTimelines(SongState& st);

}  // namespace nt
