#pragma once

#include <string>
#include <string_view>

#include "base/AtomicFile.h"
#include "base/UserFile.h"
#include "song/SongState.h"

namespace nt {

// Reads song text into the song (the reader appends to the note strings, which the
// caller has emptied with newSong). Never fails: malformed content is ignored or
// fitted into range. Lines may end with CR LF, CR or LF; the text is CP932 unless it
// starts with a UTF-8 byte order mark or is UTF-8 that cannot be CP932.
void readSongText(Song& song, std::string_view bytes);
// The exact text the writer produces (CP932, CR LF), note strings laid out by bars.
std::string songText(const Song& song);
// songText(song).size() without making the text; once past limit it counts no further.
size_t songTextBytes(const Song& song, size_t limit);

// Song files are text. Bytes with a NUL among them are another kind of file (a picture,
// a MIDI or WAV file): read as a song they would give an empty one, which a Save would
// then write over them.
bool isSongText(std::string_view bytes);

// The bytes of a song file of at most kMaxSongFileBytes; WrongKind (NotASong) for bytes
// that are no song text.
ReadResult readSongBytes(const std::string& path, std::string& bytes);
// Reads a song file of at most kMaxSongFileBytes into the song; on failure (WrongKind
// for bytes that are no song text) the song is not touched.
ReadResult readSongFile(SongState& st, const std::string& path);
// Writes safely (temporary file renamed over the target); clears songChanged on
// success. A song whose file would exceed kMaxSongFileBytes is refused (TooLarge). On failure the old file stays whole and songChanged stays set.
WriteResult writeSongFile(SongState& st, const std::string& path);

}  // namespace nt
