#pragma once

#include <string>
#include <string_view>

namespace nt {

// The one rule for every name that enters the song (typed, a MIDI track name, a song
// loaded from the phone, a song or envelope file) and for every name written: "]"
// would end the name's brackets in the song file and a line break would end its line,
// so "]", CR, LF and every other control character (C0, DEL, C1) become "?". Bytes
// that are not UTF-8 become "?" too, so the result is always clean UTF-8.
std::string cleanName(std::string_view name);

}  // namespace nt
