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

// The part under x in the part selector (cells of 25 pixels, melodies 1 to 9).
int partAtX(int x);
std::string partToolTip(std::string_view melodyWord, int x);

// A filter text "Name (*.sng)|*.sng|..." as a file dialog's name filters.
std::vector<std::string> dialogFilters(std::string_view filter);

// The speed bar's level for a speed; -1 leaves the bar as it is (speed 1).
int speedBarLevel(int speed);

}  // namespace nt
