/*
 * Sorts system error numbers and file modes into the few problems a user can be told about, and
 * gives each a short phrase. Reading and writing have separate tables because the same number
 * points at a different culprit.
 */
#include "base/FileProblem.h"

#include <sys/stat.h>

#include <cerrno>

namespace nt {

FileProblem problemOfReadError(int error) {
  switch (error) {
    case ENOENT:
    // A part of the path that should be a folder is something else, so the file cannot exist. When
    // writing, the same error is blamed on the folder.
    case ENOTDIR: return FileProblem::Missing;
    case EACCES:
    case EPERM: return FileProblem::NoPermission;
    case EISDIR: return FileProblem::Folder;
    case EFBIG:
    case EOVERFLOW: return FileProblem::TooLarge;
    default: return FileProblem::Other;
  }
}

FileProblem problemOfWriteError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return FileProblem::FolderMissing;
    // Writing makes a new file in the folder, so a denial concerns the folder and not the old
    // file. EPERM is kept apart: Linux gives it, for example, for a rename over another user's
    // file in a sticky folder.
    case EACCES: return FileProblem::FolderNotWritable;
    case EPERM: return FileProblem::NoPermission;
    case EISDIR: return FileProblem::Folder;
    case ENOSPC:
    case EDQUOT: return FileProblem::DiskFull;
    case EROFS: return FileProblem::ReadOnlyDisk;
    case EFBIG: return FileProblem::TooLarge;
    default: return FileProblem::Other;
  }
}

FileProblem problemOfFileType(unsigned mode) {
  // Call it only for a mode known not to be a regular file, which would come out as NotAFile.
  return S_ISDIR(mode) ? FileProblem::Folder : FileProblem::NotAFile;
}

std::string describeProblem(FileProblem problem) {
  switch (problem) {
    case FileProblem::None: return {};
    case FileProblem::Missing: return "the file does not exist";
    case FileProblem::NoPermission: return "no permission";
    case FileProblem::Folder: return "it is a folder";
    case FileProblem::NotAFile: return "it is a device, a pipe or a socket, not a file";
    case FileProblem::TooLarge: return "it is larger than any file of its kind can be";
    case FileProblem::NotASong: return "it is not a song file";
    case FileProblem::FolderMissing: return "its folder does not exist";
    case FileProblem::FolderNotWritable: return "its folder cannot be written";
    case FileProblem::DiskFull: return "the disk is full";
    case FileProblem::ReadOnlyDisk: return "the disk is read-only";
    case FileProblem::Other: return "the system refused it";
  }
  return {};
}

}  // namespace nt
