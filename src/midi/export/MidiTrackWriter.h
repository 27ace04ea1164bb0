#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "midi/MidiValue.h"
#include "midi/export/ByteBuffer.h"
#include "midi/export/ByteCounter.h"
#include "midi/export/SortedList.h"

namespace nt {

// A data byte of a channel message, or null for a message that has fewer.
using MidiData = std::optional<std::uint8_t>;

// An event waiting in a track's queue: its absolute time and its bytes (status first).
// Queued events are note ends, markers and delayed channel messages of at most three
// bytes, held in place: a track queues two of them for every note.
struct QueuedMidiEvent {
  std::int64_t waitTime = 0;
  std::array<std::uint8_t, 3> bytes{};
  std::uint8_t size = 0;

  std::span<const std::uint8_t> event() const { return {bytes.data(), size}; }
};

// Status byte of the marker queued at the full length of a note; it writes nothing.
constexpr std::uint8_t kNoteEndMarker = 2;

// How addNote ends a note.
enum NotePutMode : int { kPutNoteOff = 0, kPutNoteOnZero = 1, kPutNoEnd = 2 };

// The note number of a note name: optional "O" and an octave digit (default 5), a
// letter C D E F G A B, then "+" or "#" to raise or "-" to lower. "C" is 60, "O4A" 57.
int noteNumberFromName(std::string_view name);

// One track chunk ("MTrk", its length and its events) with a time cursor. Events are
// written at the cursor; note ends wait in a queue and are written in time order as the
// cursor passes them. Writing works only between startTrack and endTrack.
class MidiTrackWriter : public SortComparer<QueuedMidiEvent> {
 public:
  enum TrackState : int { kNew = 0, kOpen = 1, kEnded = 2 };

  MidiTrackWriter();
  MidiTrackWriter(MidiTrackWriter&& other) noexcept;
  MidiTrackWriter& operator=(MidiTrackWriter&& other) noexcept;
  MidiTrackWriter(const MidiTrackWriter&) = delete;
  MidiTrackWriter& operator=(const MidiTrackWriter&) = delete;

  int state() const { return m_state; }
  // Absolute time of the last event written, and the ticks from it to the cursor.
  std::int64_t nowTime() const { return m_nowTime; }
  std::int64_t pendingDelta() const { return m_pendingDelta; }
  long queuedCount() const { return m_queue.count() + static_cast<long>(m_markers.size()); }

  void startTrack();
  // A channel message: status status Or channel, then the data bytes given.
  void addChannelMessage(std::uint8_t status, int channel, MidiData value1, MidiData value2 = {});
  // A control change; for a controller below 32 with a second value, also the fine
  // part on controller Or 32, 0 ticks later.
  void addControlChange(std::uint8_t controller, int channel, MidiData value1, MidiData value2 = {});
  void addMetaEvent(std::uint8_t type, const MidiValue& value);
  void addSysEx(const MidiValue& value);
  // An event the caller has encoded completely: the delta, then these bytes.
  void addEncodedEvent(std::span<const std::uint8_t> bytes);
  // A note-on now and its end queued length - shortening later (shortening < 0 means
  // a tenth of the length): a note-off in kPutNoteOff mode, a note-on of velocity 0 in
  // kPutNoteOnZero mode, none otherwise. A marker is queued at the full length.
  void addNote(int channel, std::uint8_t key, std::uint8_t velocity, std::int32_t length,
                   std::int32_t shortening, int endMode);
  void addNote(int channel, std::string_view keyName, std::uint8_t velocity, std::int32_t length,
                   std::int32_t shortening, int endMode);
  void addDelayedMessage(std::int32_t delay, int channel, std::uint8_t status, MidiData value1,
                        MidiData value2);

  void moveTo(std::int64_t time);
  void moveBy(std::int64_t offset) { moveTo(m_nowTime + offset); }
  // To the earliest / latest queued event with this status byte (any event for 0).
  void moveToEarliestQueued(std::uint8_t status);
  void moveToLatestQueued(std::uint8_t status);
  // Moves past every queued event, writes the end of track and closes the length.
  void endTrack();

  void writeTo(std::ostream& out) const { m_chunk.byteData().writeTo(out); }
  const std::vector<std::uint8_t>& bytes() const { return m_chunk.byteData().bytes(); }

  std::int32_t compare(const QueuedMidiEvent& a, const QueuedMidiEvent& b) const override;
  // Queued events are ordered by their time alone.
  bool hasSortKey() const override { return true; }
  std::int64_t sortKey(const QueuedMidiEvent& e) const override { return e.waitTime; }

 private:
  bool open() const { return m_state == kOpen; }
  // The pending delta, then the event's bytes; the event's time becomes now time.
  void writeEvent(std::span<const std::uint8_t> eventBytes);
  void writeEvent(std::initializer_list<std::uint8_t> eventBytes) { writeEvent({eventBytes.begin(), eventBytes.size()}); }
  void queue(std::int64_t waitTime, std::span<const std::uint8_t> eventBytes);
  void queue(std::int64_t waitTime, std::initializer_list<std::uint8_t> eventBytes) {
    queue(waitTime, {eventBytes.begin(), eventBytes.size()});
  }
  void queueMarker(std::int64_t waitTime);
  // The earliest / latest time of a queued event with this status byte (any for 0).
  std::optional<std::int64_t> earliestQueued(std::uint8_t status) const;
  std::optional<std::int64_t> latestQueued(std::uint8_t status) const;

  int m_state = kNew;
  ByteCounter m_chunk;
  SortedList<QueuedMidiEvent> m_queue;
  // The markers at the full lengths of notes write nothing and only their times count,
  // so they wait apart from the events: the times in a heap, earliest first, and the
  // latest of them.
  std::vector<std::int64_t> m_markers;
  std::int64_t m_latestMarker = 0;
  std::int64_t m_nowTime = 0;
  std::int64_t m_pendingDelta = 0;
};

}  // namespace nt
