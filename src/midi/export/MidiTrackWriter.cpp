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

MidiTrackWriter::MidiTrackWriter() { m_queue.InitCompFunc(this); }

MidiTrackWriter::MidiTrackWriter(MidiTrackWriter&& other) noexcept
    : m_state(other.m_state),
      m_chunk(std::move(other.m_chunk)),
      m_queue(std::move(other.m_queue)),
      m_markers(std::move(other.m_markers)),
      m_latestMarker(other.m_latestMarker),
      m_nowTime(other.m_nowTime),
      m_pendingDelta(other.m_pendingDelta) {
  m_queue.InitCompFunc(this);  // the queue compares through its own track
}

MidiTrackWriter& MidiTrackWriter::operator=(MidiTrackWriter&& other) noexcept {
  m_state = other.m_state;
  m_chunk = std::move(other.m_chunk);
  m_queue = std::move(other.m_queue);
  m_markers = std::move(other.m_markers);
  m_latestMarker = other.m_latestMarker;
  m_nowTime = other.m_nowTime;
  m_pendingDelta = other.m_pendingDelta;
  m_queue.InitCompFunc(this);
  return *this;
}

std::int32_t MidiTrackWriter::Comp(const QueuedMidiEvent& a, const QueuedMidiEvent& b) const {
  const std::int64_t d = a.WaitTime - b.WaitTime;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void MidiTrackWriter::sbStartTrack() {
  if (m_state != kNew) return;
  m_state = kOpen;
  m_chunk.ByteData().Append("MTrk");
  m_chunk.sbCountStart();
}

void MidiTrackWriter::writeEvent(std::span<const std::uint8_t> eventBytes) {
  m_chunk.ByteData().AppendVarLen(static_cast<std::uint32_t>(m_pendingDelta));
  m_chunk.ByteData().AppendBytes(eventBytes);
  m_nowTime += m_pendingDelta;
  m_pendingDelta = 0;
}

void MidiTrackWriter::queue(std::int64_t waitTime, std::span<const std::uint8_t> eventBytes) {
  QueuedMidiEvent e;
  e.WaitTime = waitTime;
  e.Size = static_cast<std::uint8_t>(std::min(eventBytes.size(), e.Bytes.size()));
  std::copy_n(eventBytes.begin(), e.Size, e.Bytes.begin());
  m_queue.Add(e);
}

void MidiTrackWriter::sbSetMIDIEvents(std::uint8_t eMIDIEvents, int vChanel, MidiData vValue1, MidiData vValue2) {
  if (!open() || !validChannel(vChanel)) return;
  std::vector<std::uint8_t> ev{static_cast<std::uint8_t>(eMIDIEvents | vChanel)};
  appendData(ev, vValue1);
  appendData(ev, vValue2);
  writeEvent(ev);
}

void MidiTrackWriter::sbSetCtrlChange(std::uint8_t eControlKind, int vChanel, MidiData vValue1, MidiData vValue2) {
  sbSetMIDIEvents(0xB0, vChanel, eControlKind, vValue1);
  if (eControlKind < 32 && vValue2)
    sbSetMIDIEvents(0xB0, vChanel, static_cast<std::uint8_t>(eControlKind | 32), vValue2);
}

void MidiTrackWriter::sbSetMetaEvents(std::uint8_t eType, const MidiValue& vData) {
  if (!open()) return;
  const std::vector<std::uint8_t> data = vData.bytes();
  std::vector<std::uint8_t> ev{0xFF, eType};
  // The length is the count of bytes written, so a mixed list cannot misstate it.
  appendVarLen(ev, static_cast<std::uint32_t>(data.size()));
  ev.insert(ev.end(), data.begin(), data.end());
  writeEvent(ev);
}

void MidiTrackWriter::sbSetSysExEvents(const MidiValue& vData) {
  if (!open()) return;
  const std::vector<std::uint8_t> data = vData.bytes();
  std::vector<std::uint8_t> ev{0xF0};
  appendVarLen(ev, static_cast<std::uint32_t>(data.size()));
  ev.insert(ev.end(), data.begin(), data.end());
  writeEvent(ev);
}

void MidiTrackWriter::sbSetMIDIData(std::span<const std::uint8_t> bytMIDIData) {
  if (!open()) return;
  writeEvent(bytMIDIData);
}

void MidiTrackWriter::sbSetNoteON(int vChanel, std::uint8_t vKey, std::uint8_t vVelocity, std::int32_t lNoteLen,
                               std::int32_t lStepTime, int ePutMode) {
  if (!open() || !validChannel(vChanel)) return;
  if (lStepTime < 0) lStepTime = lNoteLen / 10;
  const auto ch = static_cast<std::uint8_t>(vChanel);
  writeEvent({static_cast<std::uint8_t>(0x90 | ch), vKey, vVelocity});
  const std::int64_t offDelay = static_cast<std::int64_t>(lNoteLen) - lStepTime;
  if (offDelay > 0) {
    if (ePutMode == kPutNoteOff)
      queue(m_nowTime + offDelay, {static_cast<std::uint8_t>(0x80 | ch), vKey, vVelocity});
    else if (ePutMode == kPutNoteOnZero)
      queue(m_nowTime + offDelay, {static_cast<std::uint8_t>(0x90 | ch), vKey, 0});
  }
  if (lNoteLen > 0) queueMarker(m_nowTime + lNoteLen);
}

void MidiTrackWriter::sbSetNoteON(int vChanel, std::string_view vKeyName, std::uint8_t vVelocity, std::int32_t lNoteLen,
                               std::int32_t lStepTime, int ePutMode) {
  sbSetNoteON(vChanel, static_cast<std::uint8_t>(noteNumberFromName(vKeyName)), vVelocity, lNoteLen, lStepTime,
              ePutMode);
}

void MidiTrackWriter::sbSetDelayEvents(std::int32_t lDeleyTime, int vChanel, std::uint8_t eDelayKind, MidiData vValue1,
                                    MidiData vValue2) {
  if (!open() || lDeleyTime <= 0) return;
  const bool channelMessage = eDelayKind == 0x80 || eDelayKind == 0x90;
  if (channelMessage && !validChannel(vChanel)) return;
  std::vector<std::uint8_t> ev{channelMessage ? static_cast<std::uint8_t>(eDelayKind | vChanel) : eDelayKind};
  appendData(ev, vValue1);
  appendData(ev, vValue2);
  queue(m_nowTime + lDeleyTime, ev);
}

void MidiTrackWriter::queueMarker(std::int64_t waitTime) {
  m_latestMarker = m_markers.empty() ? waitTime : std::max(m_latestMarker, waitTime);
  m_markers.push_back(waitTime);
  std::push_heap(m_markers.begin(), m_markers.end(), std::greater<>());
}

void MidiTrackWriter::sbMoveAbsTime(std::int64_t cProgressTime) {
  if (!open() || cProgressTime < m_nowTime || cProgressTime <= 0) return;
  while (m_queue.Count() > 0 && m_queue.Item(1)->WaitTime <= cProgressTime) {
    const QueuedMidiEvent e = *m_queue.Item(1);
    m_queue.Remove(1);
    const auto ev = e.MIDIEvent();
    const std::uint8_t kind = ev.empty() ? 0 : (ev[0] & 0xF0);
    if (kind != 0x80 && kind != 0x90) continue;  // markers and other queued bytes write nothing
    m_pendingDelta = e.WaitTime - m_nowTime;
    writeEvent(ev);
  }
  // Markers passed are dropped; all at once when the cursor passes the latest.
  if (!m_markers.empty() && m_latestMarker <= cProgressTime) m_markers.clear();
  while (!m_markers.empty() && m_markers.front() <= cProgressTime) {
    std::pop_heap(m_markers.begin(), m_markers.end(), std::greater<>());
    m_markers.pop_back();
  }
  m_pendingDelta = cProgressTime - m_nowTime;
}

std::optional<std::int64_t> MidiTrackWriter::earliestQueued(std::uint8_t eDelayKind) const {
  std::optional<std::int64_t> t;
  if ((eDelayKind == 0 || eDelayKind == kNoteEndMarker) && !m_markers.empty()) t = m_markers.front();
  for (long i = 1; i <= m_queue.Count(); ++i) {
    const auto ev = m_queue.Item(i)->MIDIEvent();
    if (eDelayKind == 0 || (!ev.empty() && ev[0] == eDelayKind)) {
      const std::int64_t w = m_queue.Item(i)->WaitTime;
      if (!t || w < *t) t = w;
      break;
    }
  }
  return t;
}

std::optional<std::int64_t> MidiTrackWriter::latestQueued(std::uint8_t eDelayKind) const {
  std::optional<std::int64_t> t;
  if ((eDelayKind == 0 || eDelayKind == kNoteEndMarker) && !m_markers.empty()) t = m_latestMarker;
  for (long i = m_queue.Count(); i >= 1; --i) {
    const auto ev = m_queue.Item(i)->MIDIEvent();
    if (eDelayKind == 0 || (!ev.empty() && ev[0] == eDelayKind)) {
      const std::int64_t w = m_queue.Item(i)->WaitTime;
      if (!t || w > *t) t = w;
      break;
    }
  }
  return t;
}

void MidiTrackWriter::sbMoveMinTime(std::uint8_t eDelayKind) {
  if (const auto t = earliestQueued(eDelayKind)) sbMoveAbsTime(*t);
}

void MidiTrackWriter::sbMoveMaxTime(std::uint8_t eDelayKind) {
  if (const auto t = latestQueued(eDelayKind)) sbMoveAbsTime(*t);
}

void MidiTrackWriter::sbEndTrack() {
  if (!open()) return;
  sbMoveMaxTime(0);
  writeEvent({0xFF, 0x2F, 0x00});
  m_chunk.sbCountEnd();
  m_state = kEnded;
}

}  // namespace nt
