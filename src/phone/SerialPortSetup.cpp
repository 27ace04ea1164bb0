/*
 * Holds the decisions of the phone search and the stored port setting, without touching the serial
 * port itself. The caller sends the command for a step, passes the reply to judgeAtReply and goes
 * on to step 1 only on SendQuery.
 */
#include "phone/SerialPortSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/PrivateProfile.h"
#include "phone/PortMapping.h"

namespace nt {

AtVerdict judgeAtReply(int step, std::string_view reply) {
  // The whole reply must match, echo included; extra or absent bytes mean no phone.
  if (step == 0) return reply == kAtProbeReply ? AtVerdict::SendQuery : AtVerdict::NotAPhone;
  if (step == 1) return reply == kAtQueryReply ? AtVerdict::PhoneFound : AtVerdict::NotAPhone;
  return AtVerdict::NotAPhone;
}

std::string_view atCommand(int step) { return step == 0 ? kAtProbe : kAtQuery; }

int portFromText(std::string_view text) {
  // The leading number as a decimal reads it: blanks, a sign, digits, a fraction.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number.size() < 32) number += text[i++], ++digits;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number.size() < 48) number += text[i++], ++digits;
  }
  // Text without digits gives 0, which the last clamp turns into port 1.
  double value = digits > 0 ? std::strtod(number.c_str(), nullptr) : 0.0;
  // Clamping first keeps the later conversion to int within range, however long the number. 2.5
  // becomes 2 and 3.5 becomes 4.
  value = std::nearbyint(std::clamp(value, -1e6, 1e6));  // the default rounding: halves to even
  return std::clamp(static_cast<int>(value), kFirstPort, kLastPort);
}

std::string comInfPath(const std::string& folder) { return folder + "/ComInf.ini"; }

std::string readComPort(const std::string& folder) {
  return readProfileText("Setting", "ComPort", comInfPath(folder));
}

bool writeComPort(const std::string& folder, int port) {
  return writeProfileText("Setting", "ComPort", std::to_string(port), comInfPath(folder)) != 0;
}

}  // namespace nt
