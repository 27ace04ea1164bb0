#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nt {

// The file name of the command line: surrounding double quotes are removed when the
// text is longer than 4 characters and both begins and ends with one.
std::string commandLineFile(std::string_view commandLine);

// The main window's title: the caption, then " - " and the file title when there is one.
std::string windowTitle(std::string_view caption, std::string_view fileTitle);

// The current file after a file dialog (or the command line): the path as chosen (names
// that differ only in case are different files here) and the title with its last three
// characters in lower case; the title is the part of the path after the last folder
// separator when the dialog gives none.
struct CurrentFile {
  std::string path;
  std::string title;
  std::string folder;  // the path without the title: the dialog's next initial folder
};
CurrentFile takeCurrentFile(std::string_view dialogPath, std::string_view dialogTitle);

bool endsWithMid(std::string_view path);  // "mid" in any case
// Save of an untitled or MIDI song: the path up to its last "." followed by "sng";
// empty when the path has no ".".
std::string saveFileName(std::string_view path);
// Save As and Export: the title up to its first "." followed by "mid" or "sng";
// empty when the title has no ".".
std::string saveAsFileName(std::string_view title, bool midi);

// The file name proposed for a song loaded from the phone: its name and ".sng", with
// every folder separator, control character and leading dot made "_" so that the
// name cannot lead out of the folder the user chooses.
std::string phoneSongFileName(std::string_view songName);

// The part under x in the part selector (cells of 25 pixels, melodies 1 to 9).
int partAtX(int x);
std::string partToolTip(std::string_view melodyWord, int x);

// A filter text "Name (*.sng)|*.sng|..." as a file dialog's name filters.
std::vector<std::string> dialogFilters(std::string_view filter);

// The speed bar's level for a speed; -1 leaves the bar as it is (speed 1).
int speedBarLevel(int speed);

}  // namespace nt
