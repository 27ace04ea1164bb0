#pragma once

#include <atomic>

#include "phone/emu/PhoneSession.h"

namespace nt {

// Serves a session on the master side of a pseudo-terminal until `stop` is set.
// With `baud` above 0, bytes are taken and sent no faster than a serial line of that
// speed carries them, so that a transfer takes as long as on a real port.
void servePhone(int master, PhoneSession& session, const std::atomic<bool>& stop, int baud = 0);

}  // namespace nt
