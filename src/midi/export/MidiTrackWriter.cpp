/*
 * Builds one track chunk as a stream of events, each preceded by its delta time. m_nowTime is the
 * time reached by the events written so far and m_pendingDelta the distance from there to the
 * cursor; writeEvent spends that delta. Note ends wait in a time-ordered queue, and moveTo writes
 * those that fall due on the way. Markers are times kept in a separate heap and write nothing.
 * startTrack has to come before the events, and endTrack closes the chunk.
 */
#include "midi/export/MidiTrackWriter.h"

#include <algorithm>
#include <functional>
#include <cctype>
#include <limits>

namespace nt {

namespace {

bool validChannel(int channel) { return channel >= 0 && channel <= 15; }

void appendData(std::vector<std::uint8_t>& out, MidiData value) {
  if (value) out.push_back(*value);
}

}  // namespace

// Reads an optional octave, a letter and an optional sharp or flat sign: o4c# gives 48 + 0 + 1 =
// 49, and A alone takes octave 5 and gives 69. An empty name or an unknown letter counts as C.
int noteNumberFromName(std::string_view name) {
  std::string upper;
  for (char c : name) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  size_t at = 0;
  int octave = 5;
  if (upper.size() >= 2 && upper[0] == 'O' && std::isdigit(static_cast<unsigned char>(upper[1]))) {
    octave = upper[1] - '0';
    at = 2;
  }
  int pitchClass = 0;
  if (at < upper.size()) {
    switch (upper[at]) {
      case 'C': pitchClass = 0; break;
      case 'D': pitchClass = 2; break;
      case 'E': pitchClass = 4; break;
      case 'F': pitchClass = 5; break;
      case 'G': pitchClass = 7; break;
      case 'A': pitchClass = 9; break;
      case 'B': pitchClass = 11; break;
      default: pitchClass = 0; break;
    }
    ++at;
  }
  if (at < upper.size()) {
    if (upper[at] == '+' || upper[at] == '#') pitchClass += 1;
    else if (upper[at] == '-') pitchClass -= 1;
  }
  return std::clamp(pitchClass + 12 * octave, 0, 127);
}

// The queue orders events through this object's compare, so the pointer has to follow the track;
// both moves set it again.
MidiTrackWriter::MidiTrackWriter() { m_queue.setComparer(this); }

MidiTrackWriter::MidiTrackWriter(MidiTrackWriter&& other) noexcept
    : m_state(other.m_state),
      m_chunk(std::move(other.m_chunk)),
      m_queue(std::move(other.m_queue)),
      m_markers(std::move(other.m_markers)),
      m_latestMarker(other.m_latestMarker),
      m_nowTime(other.m_nowTime),
      m_pendingDelta(other.m_pendingDelta) {
  m_queue.setComparer(this);  // the queue compares through its own track
}

MidiTrackWriter& MidiTrackWriter::operator=(MidiTrackWriter&& other) noexcept {
  m_state = other.m_state;
  m_chunk = std::move(other.m_chunk);
  m_queue = std::move(other.m_queue);
  m_markers = std::move(other.m_markers);
  m_latestMarker = other.m_latestMarker;
  m_nowTime = other.m_nowTime;
  m_pendingDelta = other.m_pendingDelta;
  m_queue.setComparer(this);
  return *this;
}

std::int32_t MidiTrackWriter::compare(const QueuedMidiEvent& a, const QueuedMidiEvent& b) const {
  const std::int64_t d = a.waitTime - b.waitTime;
  // Clamping keeps the sign when 64 bits become 32; a plain cast would turn a difference of 2^32
  // into 0 and make distant events equal.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void MidiTrackWriter::startTrack() {
  if (m_state != kNew) return;
  m_state = kOpen;
  m_chunk.byteData().append("MTrk");
  m_chunk.startCount();
}

void MidiTrackWriter::writeEvent(std::span<const std::uint8_t> eventBytes) {
  m_chunk.byteData().appendVarLen(static_cast<std::uint32_t>(m_pendingDelta));
  m_chunk.byteData().appendBytes(eventBytes);
  m_nowTime += m_pendingDelta;
  // The delta is spent once, so further events at the same place are written with delta 0.
  m_pendingDelta = 0;
}

void MidiTrackWriter::queue(std::int64_t waitTime, std::span<const std::uint8_t> eventBytes) {
  QueuedMidiEvent e;
  e.waitTime = waitTime;
  e.size = static_cast<std::uint8_t>(std::min(eventBytes.size(), e.bytes.size()));
  std::copy_n(eventBytes.begin(), e.size, e.bytes.begin());
  m_queue.add(e);
}

void MidiTrackWriter::addChannelMessage(std::uint8_t status, int channel, MidiData value1, MidiData value2) {
  // The channel is merged into the status byte, so one above 15 could change the message: 0x80 |
  // 16 is 0x90, a note-on.
  if (!open() || !validChannel(channel)) return;
  std::vector<std::uint8_t> ev{static_cast<std::uint8_t>(status | channel)};
  appendData(ev, value1);
  appendData(ev, value2);
  writeEvent(ev);
}

void MidiTrackWriter::addControlChange(std::uint8_t controller, int channel, MidiData value1, MidiData value2) {
  addChannelMessage(0xB0, channel, controller, value1);
  // Controllers 0 to 31 have their fine part 32 numbers higher: 7 is followed by 39, at the same
  // time as the first message.
  if (controller < 32 && value2)
    addChannelMessage(0xB0, channel, static_cast<std::uint8_t>(controller | 32), value2);
}

void MidiTrackWriter::addMetaEvent(std::uint8_t type, const MidiValue& value) {
  if (!open()) return;
  const std::vector<std::uint8_t> data = value.bytes();
  std::vector<std::uint8_t> ev{0xFF, type};
  // The length is the count of bytes written, so a mixed list cannot misstate it.
  appendVarLen(ev, static_cast<std::uint32_t>(data.size()));
  ev.insert(ev.end(), data.begin(), data.end());
  writeEvent(ev);
}

void MidiTrackWriter::addSysEx(const MidiValue& value) {
  if (!open()) return;
  const std::vector<std::uint8_t> data = value.bytes();
  // The length leaves out the F0, and nothing is added after the data, so a closing F7 has to be
  // part of value.
  std::vector<std::uint8_t> ev{0xF0};
  appendVarLen(ev, static_cast<std::uint32_t>(data.size()));
  ev.insert(ev.end(), data.begin(), data.end());
  writeEvent(ev);
}

void MidiTrackWriter::addEncodedEvent(std::span<const std::uint8_t> bytes) {
  if (!open()) return;
  // Only the delta is put before the bytes, so they have to form a whole event with its status
  // byte.
  writeEvent(bytes);
}

void MidiTrackWriter::addNote(int channel, std::uint8_t key, std::uint8_t velocity, std::int32_t length,
                               std::int32_t shortening, int endMode) {
  if (!open() || !validChannel(channel)) return;
  // A negative shortening stands for a tenth of the length: 96 gives 9, so the note ends 87 after
  // it began.
  if (shortening < 0) shortening = length / 10;
  const auto ch = static_cast<std::uint8_t>(channel);
  writeEvent({static_cast<std::uint8_t>(0x90 | ch), key, velocity});
  const std::int64_t offDelay = static_cast<std::int64_t>(length) - shortening;
  if (offDelay > 0) {
    if (endMode == kPutNoteOff)
      queue(m_nowTime + offDelay, {static_cast<std::uint8_t>(0x80 | ch), key, velocity});
    else if (endMode == kPutNoteOnZero)
      queue(m_nowTime + offDelay, {static_cast<std::uint8_t>(0x90 | ch), key, 0});
  }
  // The marker keeps the full length, so the cursor can step to 96 even though the sound ended at
  // 87.
  if (length > 0) queueMarker(m_nowTime + length);
}

void MidiTrackWriter::addNote(int channel, std::string_view keyName, std::uint8_t velocity, std::int32_t length,
                               std::int32_t shortening, int endMode) {
  addNote(channel, static_cast<std::uint8_t>(noteNumberFromName(keyName)), velocity, length, shortening,
              endMode);
}

void MidiTrackWriter::addDelayedMessage(std::int32_t delay, int channel, std::uint8_t status, MidiData value1,
                                    MidiData value2) {
  if (!open() || delay <= 0) return;
  const bool channelMessage = status == 0x80 || status == 0x90;
  if (channelMessage && !validChannel(channel)) return;
  std::vector<std::uint8_t> ev{channelMessage ? static_cast<std::uint8_t>(status | channel) : status};
  appendData(ev, value1);
  appendData(ev, value2);
  queue(m_nowTime + delay, ev);
}

void MidiTrackWriter::queueMarker(std::int64_t waitTime) {
  // The heap gives only the earliest marker, so the latest is kept apart; an empty heap starts it
  // afresh from the new time.
  m_latestMarker = m_markers.empty() ? waitTime : std::max(m_latestMarker, waitTime);
  m_markers.push_back(waitTime);
  std::push_heap(m_markers.begin(), m_markers.end(), std::greater<>());
}

void MidiTrackWriter::moveTo(std::int64_t time) {
  if (!open() || time < m_nowTime || time <= 0) return;
  while (m_queue.count() > 0 && m_queue.item(1)->waitTime <= time) {
    const QueuedMidiEvent e = *m_queue.item(1);
    m_queue.remove(1);
    const auto ev = e.event();
    const std::uint8_t kind = ev.empty() ? 0 : (ev[0] & 0xF0);
    if (kind != 0x80 && kind != 0x90) continue;  // markers and other queued bytes write nothing
    // Each delta counts from the event before: with m_nowTime 0 and note ends at 87 and 90, a move
    // to 96 writes deltas 87 and 3 and leaves 6 pending.
    m_pendingDelta = e.waitTime - m_nowTime;
    writeEvent(ev);
  }
  // Markers passed are dropped; all at once when the cursor passes the latest.
  if (!m_markers.empty() && m_latestMarker <= time) m_markers.clear();
  while (!m_markers.empty() && m_markers.front() <= time) {
    std::pop_heap(m_markers.begin(), m_markers.end(), std::greater<>());
    m_markers.pop_back();
  }
  // Set rather than added, so repeated moves without an event between them do not pile up.
  m_pendingDelta = time - m_nowTime;
}

std::optional<std::int64_t> MidiTrackWriter::earliestQueued(std::uint8_t status) const {
  std::optional<std::int64_t> t;
  if ((status == 0 || status == kNoteEndMarker) && !m_markers.empty()) t = m_markers.front();
  for (long i = 1; i <= m_queue.count(); ++i) {
    const auto ev = m_queue.item(i)->event();
    // The whole status byte is compared, channel included: 0x90 does not find 0x93. Status 0 takes
    // the first event of any kind.
    if (status == 0 || (!ev.empty() && ev[0] == status)) {
      const std::int64_t w = m_queue.item(i)->waitTime;
      if (!t || w < *t) t = w;
      // The queue is in time order, so later matches cannot be earlier.
      break;
    }
  }
  return t;
}

std::optional<std::int64_t> MidiTrackWriter::latestQueued(std::uint8_t status) const {
  std::optional<std::int64_t> t;
  if ((status == 0 || status == kNoteEndMarker) && !m_markers.empty()) t = m_latestMarker;
  for (long i = m_queue.count(); i >= 1; --i) {
    const auto ev = m_queue.item(i)->event();
    if (status == 0 || (!ev.empty() && ev[0] == status)) {
      const std::int64_t w = m_queue.item(i)->waitTime;
      if (!t || w > *t) t = w;
      break;
    }
  }
  return t;
}

void MidiTrackWriter::moveToEarliestQueued(std::uint8_t status) {
  if (const auto t = earliestQueued(status)) moveTo(*t);
}

void MidiTrackWriter::moveToLatestQueued(std::uint8_t status) {
  if (const auto t = latestQueued(status)) moveTo(*t);
}

void MidiTrackWriter::endTrack() {
  if (!open()) return;
  // Moves to the last note end or marker, writing the note-offs due, so the track keeps its last
  // note's full length; with nothing queued the cursor stays.
  moveToLatestQueued(0);
  writeEvent({0xFF, 0x2F, 0x00});
  // Comes after the end event so that the length includes it.
  m_chunk.endCount();
  m_state = kEnded;
}

}  // namespace nt
