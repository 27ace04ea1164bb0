#pragma once

#include <cstddef>
#include <string>

#include "base/FileProblem.h"

namespace nt {

// Every file the program reads is read through readUserFile with the limit of its kind,
// far above any real one: a device or a runaway file is refused before it fills the
// memory.
constexpr std::size_t kMaxSongFileBytes = std::size_t{16} << 20;
// Envelope, language and settings files are smaller still than songs.
constexpr std::size_t kMaxUserFileBytes = kMaxSongFileBytes;
// MIDI files to import: a long piece with many tracks is a few MiB.
constexpr std::size_t kMaxMidiFileBytes = std::size_t{64} << 20;
// Pictures of the installation and the readme.
constexpr std::size_t kMaxDataFileBytes = kMaxSongFileBytes;

enum class ReadStatus {
  Ok,
  Missing,     // no such file
  Unreadable,  // exists but cannot be opened or read
  NotAFile,    // a folder, a device, a pipe: not a regular file
  TooLarge,    // more bytes than the limit
  WrongKind,   // read, but not a file of the kind asked for
};

struct ReadResult {
  ReadStatus status = ReadStatus::Ok;
  std::string detail;  // the system's words, or what was refused, for the message
  FileProblem problem = FileProblem::None;  // the reason, for the user
  bool ok() const { return status == ReadStatus::Ok; }
  // Not a file of any kind the program reads.
  bool refused() const { return status == ReadStatus::NotAFile || status == ReadStatus::TooLarge; }
};

// Reads a whole regular file of at most maxBytes bytes. Never blocks on a pipe and never
// holds more than maxBytes bytes, even of a file that grows; on failure bytes is empty.
ReadResult readUserFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

// Reads at most the first maxBytes bytes of a regular file of any size: for a look at
// what a file is without reading all of it.
ReadResult readUserFileHead(const std::string& path, std::size_t maxBytes, std::string& bytes);

}  // namespace nt
