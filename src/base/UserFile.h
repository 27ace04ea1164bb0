#pragma once

#include <cstddef>
#include <string>

namespace nt {

// Files the user names are read whole, so each kind has a size far above any real one:
// a device or a runaway file is refused before it fills the memory.
constexpr std::size_t kMaxSongFileBytes = std::size_t{16} << 20;
// Envelope, language, settings and MIDI files are smaller still than songs.
constexpr std::size_t kMaxUserFileBytes = kMaxSongFileBytes;

enum class ReadStatus {
  Ok,
  Missing,     // no such file
  Unreadable,  // exists but cannot be opened or read
  NotAFile,    // a folder, a device, a pipe: not a regular file
  TooLarge,    // more bytes than the limit
};

struct ReadResult {
  ReadStatus status = ReadStatus::Ok;
  std::string detail;  // the system's words, or what was refused, for the message
  bool ok() const { return status == ReadStatus::Ok; }
  // Not a file of any kind the program reads: the user is told so (Err19).
  bool refused() const { return status == ReadStatus::NotAFile || status == ReadStatus::TooLarge; }
};

// Reads a whole regular file of at most maxBytes bytes. Never blocks on a pipe and never
// reads more than maxBytes + 1 bytes; on failure bytes is empty.
ReadResult readUserFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

}  // namespace nt
