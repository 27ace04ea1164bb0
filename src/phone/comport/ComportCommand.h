#pragma once

#include <string>
#include <vector>

#include "phone/TransferResult.h"

namespace nt {

enum class ComportOp { List, Send, PlaySong, PlaySlot, Stop, Delete, Load };

constexpr int kComportMode = 2;  // the binary mode of AT-SGBP, the first argument

struct ComportCommand {
  ComportOp op = ComportOp::List;
  int slot = 0;      // 1..10, 255 for the current song, 0 for the list
  std::string path;  // Name.bin or Forward.ti
};

struct ComportCommandResult {
  int code = rtn::kOk;  // 0, or one of -1..-3
  std::string error;    // why, for the diagnostic line
  ComportCommand command;
};

// The arguments after the program name, as the program passes them (2 3 3 PATH). A
// single argument holding the whole text (" 2 3 3 \"PATH\"") is split at blanks
// outside double quotes. Empty arguments are ignored.
ComportCommandResult parseComportArguments(const std::vector<std::string>& args);

}  // namespace nt
