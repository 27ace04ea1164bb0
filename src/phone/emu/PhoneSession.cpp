/*
 * Turns received bytes into reply bytes with a small state machine: idle, inside an AT line,
 * inside a frame, or discarding junk. A call first settles what the silence before it has ended,
 * then feeds the bytes one by one; a finished AT line or frame is answered at once, and the
 * replies are joined in order. Frames are served only after an AT command has switched binary mode
 * on, and a configured fault can replace or spoil the reply. The time comes from the caller
 * throughout, so timeouts take effect only when a call brings a later time.
 */
#include "phone/emu/PhoneSession.h"

#include <cctype>

#include "phone/SerialPortSetup.h"
#include "phone/emu/PhoneSong.h"

namespace nt {

namespace {

constexpr size_t kMaxAtLine = 80;
constexpr int kCurrentSong = 255;

std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// Pads to two digits, so slot 3 gives "slot03"; the player gets this as the song's label.
std::string slotLabel(int slot) {
  char label[16];
  std::snprintf(label, sizeof label, "slot%02d", slot);
  return label;
}

}  // namespace

PhoneSession::PhoneSession(SlotStore& slots, PhonePlayer& player, Log log, PhoneSessionOptions options)
    : m_slots(slots), m_player(player), m_log(std::move(log)), m_options(options) {}

std::string PhoneSession::receive(std::string_view bytes, LineClock::time_point now) {
  // The silence before these bytes is judged first, against the last byte of the earlier call.
  // Without this, bytes arriving after the gap would be taken for the rest of a frame that had
  // already timed out.
  std::string out = tick(now);
  m_now = now;
  for (char ch : bytes) out += take(static_cast<uint8_t>(ch));
  m_lastByte = now;
  return out;
}

std::optional<LineClock::time_point> PhoneSession::stateDue() const {
  switch (m_state) {
    case State::Idle: return std::nullopt;
    // Counted from the last byte received, junk included, so each new piece of junk that comes in
    // time prolongs the discarding.
    case State::Discard: return m_lastByte + m_options.quiet;
    default: return m_lastByte + m_options.frameGap;
  }
}

std::optional<LineClock::time_point> PhoneSession::nextTick() const {
  std::optional<LineClock::time_point> due = stateDue();
  if (m_babbledUntil) {
    // Babbling wakes the caller every 5 ms, even when no frame or line is pending; the earlier of
    // the two times wins.
    const auto more = *m_babbledUntil + std::chrono::milliseconds(5);
    if (!due || more < *due) due = more;
  }
  return due;
}

std::string PhoneSession::babble(LineClock::time_point now) {
  if (!m_babbledUntil || now <= *m_babbledUntil) return {};
  // 11520 bytes a second, as at 115200 baud; never more than a few pieces at a time.
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(now - *m_babbledUntil).count();
  // 5 ms gives 5000 * 11520 / 1000000 = 57 bytes. The cap is reached after about 0.7 s, and the
  // time beyond it is not made up later.
  size_t budget = static_cast<size_t>(std::min<long long>(span * 11520 / 1000000, 8192));
  // Returning before the time mark moves lets short spans add up; otherwise very frequent calls
  // would never earn a byte.
  if (budget == 0) return {};
  m_babbledUntil = now;
  std::string out;
  while (budget > 0) {
    // Each frame is 209 bytes long and is cut wherever the budget ends. The rest waits for the
    // next call, so the stream as a whole still consists of complete frames.
    if (m_babbleRest.empty()) m_babbleRest = encodeFrame(FrameKind::Ok, m_babbleSequence, std::string(200, 'b'));
    const size_t n = std::min(budget, m_babbleRest.size());
    out.append(m_babbleRest, 0, n);
    m_babbleRest.erase(0, n);
    budget -= n;
  }
  return out;
}

std::string PhoneSession::tick(LineClock::time_point now) {
  std::string out = babble(now);
  const std::optional<LineClock::time_point> due = stateDue();
  if (!due || now < *due) return out;
  const State was = m_state;
  // Every timeout ends in idle; only a cut frame also gets a reply, while a cut AT line is just
  // logged.
  m_state = State::Idle;
  if (was == State::Frame) {
    // Before the header is complete the sequence number is unknown, and the reply carries 0.
    const uint8_t sequence = m_decoder.headerRead() ? m_decoder.frame().sequence : 0;
    return out + malformed(FrameFault::Incomplete, sequence);
  }
  if (was == State::AtLine) m_log("AT command cut short: '" + m_atLine + "'");
  return out;
}

std::string PhoneSession::take(uint8_t byte) {
  switch (m_state) {
    case State::Idle:
      if (byte == kFrameStart) {
        // The start byte is fed as well, since the decoder expects it at position 0 and starts its
        // checksum there.
        m_decoder.reset();
        m_decoder.feed(byte);
        m_state = State::Frame;
      } else if (byte == 'A' || byte == 'a') {
        // The line is kept as typed, because the reply echoes it unchanged.
        m_atLine.assign(1, static_cast<char>(byte));
        m_state = State::AtLine;
      } else if (byte != '\r' && byte != '\n') {
        // Stray line ends between commands are ignored. Other junk is reported once, for its first
        // byte; the discard state then swallows what follows until the line falls quiet.
        m_state = State::Discard;
        return malformed(FrameFault::Garbage, 0);
      }
      return {};
    case State::AtLine:
      if (byte == '\r') {
        m_state = State::Idle;
        return answerAt(m_atLine);
      }
      // A line feed inside the line counts as garbage too; only a carriage return ends a command.
      if (byte < 0x20 || byte > 0x7E || m_atLine.size() >= kMaxAtLine) {
        m_state = State::Discard;
        return malformed(FrameFault::Garbage, 0);
      }
      m_atLine += static_cast<char>(byte);
      return {};
    case State::Frame: {
      const FrameDecoder::State s = m_decoder.feed(byte);
      if (s == FrameDecoder::State::Done) {
        // Idle again before answering, so further bytes of the same call can begin the next frame
        // or command.
        m_state = State::Idle;
        return answerFrame(m_decoder.frame());
      }
      if (s == FrameDecoder::State::Bad) {
        m_state = State::Discard;
        return malformed(m_decoder.fault(), m_decoder.headerRead() ? m_decoder.frame().sequence : 0);
      }
      return {};
    }
    case State::Discard:
      return {};
  }
  return {};
}

std::string PhoneSession::answerAt(const std::string& line) {
  const std::string command = upper(line);
  // Commands match in either case but are echoed as sent: "at" gets "at", a carriage return, then
  // the OK lines.
  const std::string echo = line + "\r";
  std::string reply;
  if (command == "AT") {
    reply = echo + "\r\nOK\r\n";
  } else if (m_options.fault == PhoneFault::AtOnly) {
    reply = echo + "\r\nERROR\r\n";
  } else if (command == "AT-SGBP=?") {
    reply = echo + "\r\n0-2\r\n\r\nOK\r\n";
  } else if (command == "AT-SGBP=2" || command == "AT-SGBP=0") {
    // The last character decides: 2 enters binary mode, 0 leaves it, and frames are then answered
    // as malformed.
    m_binary = command.back() == '2';
    reply = echo + "\r\nOK\r\n";
  } else {
    reply = echo + "\r\nERROR\r\n";
  }
  m_log(line + " -> " + (reply.find("ERROR") != std::string::npos ? "ERROR" : "OK"));
  return reply;
}

std::string PhoneSession::malformed(FrameFault fault, uint8_t sequence) {
  m_log(std::string("malformed input: ") + frameFaultName(fault));
  // The payload is the fault's code in one byte followed by its readable name; a refusal is built
  // the same way.
  std::string payload(1, static_cast<char>(fault));
  payload += frameFaultName(fault);
  return encodeFrame(FrameKind::Malformed, sequence, payload);
}

std::string PhoneSession::refuse(const Frame& request, Refusal why, const std::string& detail) {
  m_log(std::string(frameKindName(request.kind)) + ": refused, " + refusalName(why) +
        (detail.empty() ? "" : " (" + detail + ")"));
  std::string payload(1, static_cast<char>(why));
  // A given detail takes the place of the general name; the code byte before it still tells the
  // reason.
  payload += detail.empty() ? refusalName(why) : detail;
  return encodeFrame(FrameKind::Refused, request.sequence, payload);
}

std::string PhoneSession::ok(const Frame& request, std::string_view payload, const std::string& what) {
  m_log(what);
  return encodeFrame(FrameKind::Ok, request.sequence, payload);
}

std::string PhoneSession::answerFrame(const Frame& frame) {
  // Tested before the faults, so a faulty phone misbehaves on frames only once the handshake is
  // done.
  if (!m_binary) return malformed(FrameFault::NotBinary, frame.sequence);
  switch (m_options.fault) {
    case PhoneFault::Silent:
      m_log(std::string(frameKindName(frame.kind)) + ": left unanswered");
      return {};
    case PhoneFault::Garbage: {
      m_log(std::string(frameKindName(frame.kind)) + ": answered with stray bytes");
      std::string junk;
      for (int i = 0; i < 48; ++i) {
        // The generator's state lives on between frames, so each reply gets different junk, yet a
        // new session repeats the same series.
        m_noise = m_noise * 1103515245u + 12345u;
        const auto b = static_cast<uint8_t>(m_noise >> 16);
        // A byte equal to the frame start is replaced, so that the junk does not open a frame at
        // the receiver.
        junk += static_cast<char>(b == kFrameStart ? 0x5A : b);
      }
      return junk;
    }
    case PhoneFault::Corrupt: {
      std::string reply = serve(frame);
      // The last byte is the high half of the checksum, so the payload stays intact. The request
      // itself has been carried out: a send has stored its song although the reply does not
      // verify.
      if (!reply.empty()) reply.back() = static_cast<char>(reply.back() ^ 0x55);
      return reply;
    }
    case PhoneFault::Hostile: {
      // Screen-clearing and title-setting sequences, a fake last line of a transfer
      // that ended well, a direction override, and far more text than anyone reads.
      const std::string text = "\x1B[2J\x1B]0;owned\x07slot\r\nComport: done\n\xE2\x80\xAE" + std::string(100000, 'A');
      m_log(std::string(frameKindName(frame.kind)) + ": refused with a hostile text");
      return encodeFrame(FrameKind::Refused, frame.sequence, static_cast<char>(Refusal::EmptySlot) + text);
    }
    case PhoneFault::Babble:
      if (!m_babbledUntil) {
        m_log(std::string(frameKindName(frame.kind)) + ": answered by replies to another request, for ever");
        // Nothing is returned here; the babble starts from the arrival time of this frame and
        // flows out through later ticks. Further frames do not restart it.
        m_babbledUntil = m_now;
        // The sum wraps in a byte: request 5 gives 133, request 200 gives 72.
        m_babbleSequence = static_cast<uint8_t>(frame.sequence + 128);  // no later request of a run
      }
      return {};
    default:
      return serve(frame);
  }
}

std::string PhoneSession::serve(const Frame& frame) {
  const auto kind = static_cast<FrameKind>(frame.kind);
  const std::string& p = frame.payload;
  // Read as unsigned, so byte 0xFF becomes 255, the current song, and stays apart from -1, which
  // stands for an empty payload.
  const int slot = p.empty() ? -1 : static_cast<uint8_t>(p[0]);
  const bool slotInRange = slot >= 1 && slot <= kSlotCount;
  const std::string where = "slot " + std::to_string(slot);

  switch (kind) {
    case FrameKind::List:
      if (!p.empty()) return refuse(frame, Refusal::BadRequest, "the list takes no data");
      return ok(frame, m_slots.nameFile(), "list: ok");
    case FrameKind::Send: {
      if (p.empty()) return refuse(frame, Refusal::BadRequest, "no slot");
      if (!slotInRange) return refuse(frame, Refusal::BadSlot, where);
      // The first byte is the slot and the song follows it. The check comes before the write, so a
      // bad song leaves the slot as it was.
      const PhoneSongCheck check = checkPhoneSong(std::string_view(p).substr(1));
      if (!check.ok) return refuse(frame, Refusal::BadSong, check.why);
      if (!m_slots.write(slot, std::string_view(p).substr(1)))
        return refuse(frame, Refusal::StorageFailed, "cannot store " + where);
      return ok(frame, {}, "send " + where + " '" + check.song.name + "' (" + std::to_string(p.size() - 1) + " bytes): ok");
    }
    case FrameKind::PlaySong: {
      // There is no slot byte here: the whole payload is the song, and it is played without being
      // stored.
      const PhoneSongCheck check = checkPhoneSong(p);
      if (!check.ok) return refuse(frame, Refusal::BadSong, check.why);
      return ok(frame, {}, "play current song: " + m_player.play(check.song, "current"));
    }
    case FrameKind::PlaySlot:
    case FrameKind::Delete:
    case FrameKind::Load:
    case FrameKind::Stop: {
      if (p.size() != 1) return refuse(frame, Refusal::BadRequest, "one slot byte expected");
      if (kind == FrameKind::Stop) {
        if (!slotInRange && slot != kCurrentSong) return refuse(frame, Refusal::BadSlot, where);
        // The slot matters only for the check and the log; the player is told to stop without it.
        return ok(frame, {}, "stop " + (slot == kCurrentSong ? std::string("current song") : where) + ": " + m_player.stop());
      }
      if (!slotInRange) return refuse(frame, Refusal::BadSlot, where);
      // Handled before the slot is read, so deleting is not refused because the slot is empty.
      if (kind == FrameKind::Delete) {
        if (!m_slots.remove(slot)) return refuse(frame, Refusal::StorageFailed, "cannot delete " + where);
        return ok(frame, {}, "delete " + where + ": ok");
      }
      const std::optional<std::string> song = m_slots.read(slot);
      if (!song) return refuse(frame, Refusal::EmptySlot, where + " is empty");
      if (kind == FrameKind::Load) return ok(frame, *song, "load " + where + " (" + std::to_string(song->size()) + " bytes): ok");
      const PhoneSongCheck check = checkPhoneSong(*song);
      return ok(frame, {}, "play " + where + ": " + m_player.play(check.song, slotLabel(slot)));
    }
    // Reply kinds such as Ok or Refused also land here when they arrive as requests.
    default:
      return refuse(frame, Refusal::BadRequest, "unknown request " + std::to_string(frame.kind));
  }
}

}  // namespace nt
