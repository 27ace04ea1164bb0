#pragma once

// A development build (cmake -DNT_DEBUG_MODE=ON) turns on the debugging aids of the
// windows; the delivered program is built without it, so MODE is false there.
#ifndef NT_DEBUG_MODE
#define NT_DEBUG_MODE 0
#endif

namespace nt {

class SI0DebugMode {
 public:
  static constexpr bool MODE = NT_DEBUG_MODE != 0;
};

}  // namespace nt
