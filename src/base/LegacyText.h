#pragma once

#include <string>
#include <string_view>

namespace nt {

// Texts inside the program are UTF-8. Song files, song names sent to the phone and
// MIDI names use the legacy code page 932 (Shift-JIS).
//
// toLegacy: UTF-8 to CP932; a character the code page cannot hold becomes "?".
// fromLegacy: CP932 to UTF-8; a byte sequence that is not CP932 becomes "?".
std::string toLegacy(std::string_view utf8);
std::string fromLegacy(std::string_view cp932);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code
// points above U+10FFFF).
bool isValidUtf8(std::string_view bytes);
// True when every byte sequence is a character of CP932.
bool isValidLegacy(std::string_view bytes);

}  // namespace nt
