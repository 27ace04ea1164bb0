#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nt {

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

// A name the program reads and writes as MIDI: ending in "mid", ".midi" or ".kar" (a
// karaoke file is a Standard MIDI File), in any case.
bool isMidiFileName(std::string_view path);
// Save of an untitled or MIDI song: the path up to its last "." followed by "sng";
// empty when the path has no ".".
std::string saveFileName(std::string_view path);
// Save As and Export: the title up to its first "." followed by "mid" or "sng";
// empty when the title has no ".".
std::string saveAsFileName(std::string_view title, bool midi);

// The song file proposed for an imported file: its title with the ending ".sng" in
// place of its own ("Tune.musicxml" gives "Tune.sng").
std::string songFileNameFor(std::string_view title);

// The file name an export proposes: the title up to its last "." with the export's
// ending ("Tune.sng" gives "Tune.musicxml"; "Untitled" gives "Untitled.musicxml"; no
// name before the "." gives none). When
// that names the file the song was imported from (isSource), which the export must not
// replace, it is "Tune (Ninetone).musicxml", or the first of "Tune (Ninetone 2).musicxml",
// "Tune (Ninetone 3).musicxml", ... that does not exist yet.
std::string exportFileName(std::string_view title, std::string_view ending,
                           const std::function<bool(const std::string&)>& isSource,
                           const std::function<bool(const std::string&)>& exists);

// The file name proposed for a song loaded from the phone: its name and ".sng", with
// every folder separator, control character and leading dot made "_" so that the
// name cannot lead out of the folder the user chooses.
std::string phoneSongFileName(std::string_view songName);

}  // namespace nt
