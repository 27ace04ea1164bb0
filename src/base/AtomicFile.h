#pragma once

#include <string>
#include <string_view>

namespace nt {

// TooLarge: the writer refused the content before anything was written.
enum class WriteStatus { Ok, CannotCreate, WriteFailed, CannotReplace, TooLarge };

struct WriteResult {
  WriteStatus status = WriteStatus::Ok;
  std::string detail;  // the system's words for the failure, for the message
  bool ok() const { return status == WriteStatus::Ok; }
};

// Writes bytes to a temporary file beside the target and renames it over the target
// only when every byte is on disk. A failed write leaves the old file untouched and
// no temporary file behind. A symlink is followed and the file it names is replaced;
// that file keeps its permission bits (and owner where allowed). A file with other
// hard links is rewritten in place after the complete copy, so all its names agree.
WriteResult writeFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole regular file; false when it cannot be opened or read, or is no
// regular file. Files the user names are read with readUserFile and its limits.
bool readWholeFile(const std::string& path, std::string& bytes);

// For tests: makes the next writes fail after this many bytes (-1: never).
void injectWriteFailureAfter(long long bytes);

}  // namespace nt
