#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nt::cli {

// import of a MusicXML score (--parts A,B,C) or of ringtone text (--tune N); nothing when
// the input is neither, so that the MIDI import takes it.
std::optional<int> runNotationImport(const std::vector<std::string>& args);

// export to .musicxml/.xml or .rtttl/.txt (--part N); nothing for any other ending.
std::optional<int> runNotationExport(const std::vector<std::string>& args);

}  // namespace nt::cli
