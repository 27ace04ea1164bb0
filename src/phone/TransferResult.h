#pragma once

namespace nt {

// The numbers the transfer program leaves in RtnInf.rtn, which the program judges.
// 1..255: the phone refused the request (its reason).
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

}  // namespace nt
