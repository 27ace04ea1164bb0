#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "phone/emu/PhonePlayer.h"
#include "phone/emu/SlotStore.h"
#include "phone/link/PhoneFrame.h"
#include "phone/link/SerialLine.h"

namespace nt {

// Misbehaviours the phone can be told to show, for tests of the other side.
enum class PhoneFault {
  None,
  AtOnly,   // a plain modem: OK to "AT", ERROR to everything else
  Silent,   // the AT handshake works, frames get no reply
  Garbage,  // frames get stray bytes for a reply
  Corrupt,  // replies carry a wrong checksum
  Hostile,  // refuses every request with a text made to harm a terminal or a message
  Babble,   // after the first frame, sends replies to another request for ever
};

struct PhoneSessionOptions {
  PhoneFault fault = PhoneFault::None;
  std::chrono::milliseconds frameGap{1000};  // silence that cuts a frame short
  std::chrono::milliseconds quiet{50};       // silence that ends the discarding of junk
};

// The phone's side of the line, without the line: bytes in, bytes out, with the time
// they arrived. It answers the AT commands of the port search, enters binary mode on
// AT-SGBP=2, and serves framed requests from its slot store.
class PhoneSession {
 public:
  using Log = std::function<void(const std::string&)>;
  PhoneSession(SlotStore& slots, PhonePlayer& player, Log log, PhoneSessionOptions options = {});

  // Bytes that arrived at `now`; returns what to send back.
  std::string receive(std::string_view bytes, LineClock::time_point now);
  // No bytes until `now`: a frame cut short is answered, a discard ends.
  std::string tick(LineClock::time_point now);
  // When tick is due; nothing while idle.
  std::optional<LineClock::time_point> nextTick() const;
  bool binaryMode() const { return m_binary; }

 private:
  enum class State { Idle, AtLine, Frame, Discard };

  std::string take(uint8_t byte);
  std::string answerAt(const std::string& line);
  std::string answerFrame(const Frame& frame);
  std::string serve(const Frame& frame);
  std::string malformed(FrameFault fault, uint8_t sequence);
  std::string refuse(const Frame& request, Refusal why, const std::string& detail);
  std::string ok(const Frame& request, std::string_view payload, const std::string& what);
  std::optional<LineClock::time_point> stateDue() const;
  // What a babbling phone has sent by `now`: as much as the line carries.
  std::string babble(LineClock::time_point now);

  SlotStore& m_slots;
  PhonePlayer& m_player;
  Log m_log;
  PhoneSessionOptions m_options;

  State m_state = State::Idle;
  bool m_binary = false;
  std::string m_atLine;
  FrameDecoder m_decoder;
  LineClock::time_point m_lastByte{};
  uint32_t m_noise = 12345;  // the stray bytes of PhoneFault::Garbage
  LineClock::time_point m_now{};
  std::optional<LineClock::time_point> m_babbledUntil;  // PhoneFault::Babble, once started
  uint8_t m_babbleSequence = 0;
  std::string m_babbleRest;  // the part of a frame not sent yet
};

}  // namespace nt
