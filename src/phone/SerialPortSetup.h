#pragma once

#include <string>
#include <string_view>

namespace nt {

// The search's port settings: 115200 baud, no parity, 8 data bits, 1 stop bit, with
// RTS/CTS handshake.
constexpr int kSearchBaudRate = 115200;

// One exchange: the command is sent, the reply given 0.2 s to arrive, then taken as
// soon as any bytes wait, for up to 2 s; nothing at all sends the command again, four
// times at most.
constexpr int kReplySettleMs = 200;
constexpr int kReplyWaitMs = 2000;
constexpr int kExchangeAttempts = 4;

// The two AT exchanges that tell a phone from anything else, and the exact replies
// (the echo of the command, then the answer).
inline constexpr std::string_view kAtProbe = "AT\r";
inline constexpr std::string_view kAtProbeReply = "AT\r\r\nOK\r\n";
inline constexpr std::string_view kAtQuery = "AT-SGBP=?\r";
inline constexpr std::string_view kAtQueryReply = "AT-SGBP=?\r\r\n0-2\r\n\r\nOK\r\n";

// The search's verdict on the bytes received after each command. The window sends the
// command of `step` (0: probe, 1: query), collects the reply and asks here.
enum class AtVerdict { SendQuery, PhoneFound, NotAPhone };
AtVerdict judgeAtReply(int step, std::string_view reply);
// The command of a step of the check.
std::string_view atCommand(int step);

// The port number typed into the box: the number at the start of the text rounded to
// an integer (halves to even; 0 when there is none), then clamped to 1..16.
int portFromText(std::string_view text);

// ComInf.ini in a folder: section "Setting", key "ComPort".
std::string comInfPath(const std::string& folder);
// The stored text ("" when there is no file or key).
std::string readComPort(const std::string& folder);
// Writes the port number; false when the file cannot be written.
bool writeComPort(const std::string& folder, int port);

}  // namespace nt
