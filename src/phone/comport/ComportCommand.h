#pragma once

#include <string>
#include <vector>

namespace nt {

// The numbers the transfer program writes into RtnInf.rtn.
namespace rtn {
constexpr int kOk = 0;
// -1..-499: the command line or the files around it.
constexpr int kBadArguments = -1;   // wrong count, unknown operation or mode
constexpr int kBadSlot = -2;        // a slot number the operation does not take
constexpr int kNoDataPath = -3;     // the operation needs a file path
constexpr int kCannotReadData = -4; // Forward.ti to send cannot be read
constexpr int kDataTooLarge = -5;   // Forward.ti larger than any song of the format
constexpr int kCannotWriteData = -6;// Name.bin or Forward.ti cannot be written
// Below -499: the phone could not be reached or answered wrongly.
constexpr int kNoAnswer = -500;
constexpr int kCannotOpenPort = -501;
constexpr int kBrokenAnswer = -502;
constexpr int kHungUp = -503;
constexpr int kNotAPhone = -504;
constexpr int kNoPermission = -505;  // the device is there but this user may not open it
constexpr int kNoPortSetting = -510;
}  // namespace rtn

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
