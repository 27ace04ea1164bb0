#pragma once

#include <string>
#include <string_view>

#include "base/FileProblem.h"

namespace nt {

// NotAFile: the target is a folder, a device, a pipe or a socket, refused before
// anything was written. TooLarge: the writer refused the content before anything was
// written.
enum class WriteStatus { Ok, NotAFile, CannotCreate, WriteFailed, CannotReplace, TooLarge };

struct WriteResult {
  WriteStatus status = WriteStatus::Ok;
  std::string detail;  // what failed, in the system's words, for the message
  FileProblem problem = FileProblem::None;  // the reason, for the user
  // Written: how many other names (hard links) the replaced file had. They keep the
  // old content, and the user is told so.
  unsigned long otherNames = 0;
  bool ok() const { return status == WriteStatus::Ok; }
};

// Writes bytes to a temporary file ".NAME.XXXXXX" beside the target, syncs it and renames
// it over the target, then syncs the folder: every name shows the old content or the
// new, complete and on disk, whenever the program stops. A failed write leaves the old
// file untouched and no temporary file behind; temporaries that killed saves of the
// same name left are removed. A symlink is followed and the file it names is replaced,
// keeping its permission bits (and owner where allowed). A target that exists and is no
// regular file is refused.
WriteResult writeFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole regular file of at most kMaxUserFileBytes; false when it cannot be read
// or is refused. Readers that tell the user why use readUserFile.
bool readWholeFile(const std::string& path, std::string& bytes);

// For tests: makes the next writes fail after this many bytes (-1: never).
void injectWriteFailureAfter(long long bytes);

}  // namespace nt
