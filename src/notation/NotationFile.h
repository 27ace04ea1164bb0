#pragma once

#include <string_view>

namespace nt {

// What a file for File > Import holds, told by its bytes, not by its name.
enum class ImportKind { Midi, MusicXml, Rtttl, Unknown };

ImportKind importKindOf(std::string_view bytes);

// Export by the name's ending (any case): .musicxml and .xml, .rtttl and .txt.
enum class ExportKind { Midi, MusicXml, Rtttl, Other };

ExportKind exportKindOf(std::string_view path);

}  // namespace nt
