#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "phone/link/PhoneFrame.h"
#include "phone/link/SerialLine.h"

namespace nt {

// The bounds of every wait on the line. Tests shorten them. Each is measured from
// the start of what it bounds, so bytes that keep coming never stretch it.
struct ComportTimings {
  std::chrono::milliseconds atReply{1000};    // first byte of an AT reply
  std::chrono::milliseconds quiet{150};       // an AT reply is complete after this silence
  int atAttempts = 3;
  std::chrono::milliseconds frameReply{3000}; // first byte of a reply frame
  std::chrono::milliseconds frameGap{1000};   // longest silence inside a frame
  int frameAttempts = 3;                      // sends of a request the phone found damaged
  int baud = 115200;                          // to allow for the time bytes take on the line
};

// One exchange's outcome: code 0 with the Ok payload, a refusal code above 0, or a
// communication code below -499.
struct ExchangeResult {
  int code = 0;
  std::string payload;
  std::string detail;  // for the diagnostic line
  // A broken answer that a second send cannot mend: the reply was still coming when
  // its time was up, or more stray bytes came than any frame holds.
  bool giveUp = false;
};

// The transfer program's side of the protocol over a line.
class ComportClient {
 public:
  explicit ComportClient(Line& line, ComportTimings timings = {}) : m_line(line), m_timings(timings) {}

  // AT, AT-SGBP=? (the replies the port search expects), then AT-SGBP=2 (binary mode).
  ExchangeResult handshake();
  // One request and its reply; a request the phone reports damaged is sent again.
  ExchangeResult request(FrameKind kind, std::string_view payload);

 private:
  ExchangeResult atExchange(std::string_view command, std::string_view expected);
  ExchangeResult readReply(uint8_t sequence, size_t expectedBytes);
  std::chrono::milliseconds lineTime(size_t bytes) const;

  Line& m_line;
  ComportTimings m_timings;
  uint8_t m_sequence = 0;
};

}  // namespace nt
