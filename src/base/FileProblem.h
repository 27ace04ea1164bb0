#pragma once

#include <string>

namespace nt {

// Why a file could not be read or written, in the terms a message gives the user.
enum class FileProblem {
  None,
  Missing,            // the file does not exist
  NoPermission,       // this user may not read it, or may not replace it
  Folder,             // the name is a folder
  NotAFile,           // a device, a pipe or a socket
  TooLarge,           // larger than any file of its kind can be
  NotASong,           // read, but its bytes are no song text
  FolderMissing,      // the folder it should go into does not exist
  FolderNotWritable,  // no file can be made in its folder
  DiskFull,
  ReadOnlyDisk,
  Other,              // the system's words say it
};

// The problem an errno of opening or reading an existing file means.
FileProblem problemOfReadError(int error);
// The problem an errno of making a file in a folder, writing it or renaming it
// over the target means.
FileProblem problemOfWriteError(int error);
// What kind of thing other than a regular file a stat mode is: Folder or NotAFile.
FileProblem problemOfFileType(unsigned mode);

// A short English phrase for the problem, for the command-line tool and for details;
// the windows take their words from the language file.
std::string describeProblem(FileProblem problem);

}  // namespace nt
