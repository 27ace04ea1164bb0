/*
 * Turns note lists into MIDI track bytes and parses such bytes back into events and notes. Both
 * builders keep a running time and write each event as its distance from the one before, which the
 * reader sums back into absolute ticks. The reader takes a whole file, and its tracks then go one
 * at a time to the note pairing. It expects a status byte on every event.
 */
#include "MidiFixtures.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace nt::test {

std::string noteEvents(const std::vector<Note>& notes, int channel, bool offAsVelocityZero) {
  std::vector<std::tuple<std::int64_t, int, int>> events;  // time, order (ends first), key
  for (const Note& n : notes) {
    events.emplace_back(n.start, 1, n.key);
    events.emplace_back(n.start + n.length, 0, n.key);
  }
  // At one tick ends sort before starts, so a repeated key is released before it sounds again.
  std::stable_sort(events.begin(), events.end());
  std::string out;
  std::int64_t now = 0;
  for (const auto& [t, on, key] : events) {
    const int status = (on || offAsVelocityZero ? 0x90 : 0x80) | channel;
    out += ev(static_cast<std::uint32_t>(t - now), {status, key, on ? 100 : (offAsVelocityZero ? 0 : 64)});
    now = t;
  }
  return out + endOfTrack();
}

std::string noteTrackChunk(const std::vector<Note>& notes, int channel) {
  const auto on = static_cast<char>(0x90 | channel);
  std::multimap<std::int64_t, char> ends;  // time -> key, in the order queued at one time
  // Ends at the undiminished length, used only to place the end of track.
  std::multiset<std::int64_t> fullEnds;
  std::string data;
  std::int64_t now = 0, pending = 0;
  auto write = [&](std::int64_t delta, std::string bytes) {
    data += vlq(static_cast<std::uint32_t>(delta)) + bytes;
    now += delta;
    pending = 0;
  };
  // Writes the ends due up to and including t, then leaves the remaining distance in pending for
  // the next write. A t already passed changes nothing, so that note starts at now with delta 0.
  auto moveTo = [&](std::int64_t t) {
    if (t < now || t <= 0) return;
    while (!ends.empty() && ends.begin()->first <= t) {
      write(ends.begin()->first - now, std::string{on, ends.begin()->second, 0});
      ends.erase(ends.begin());
    }
    fullEnds.erase(fullEnds.begin(), fullEnds.upper_bound(t));
    pending = t - now;
  };
  for (const Note& n : notes) {
    moveTo(n.start);
    write(pending, std::string{on, static_cast<char>(n.key), 64});
    const auto length = static_cast<std::int32_t>(n.length);
    // Counted from now, the start really written, which may be later than n.start. A length of 25
    // ends after 25 - 2 = 23 ticks; a length of 0 queues no end.
    if (length - length / 10 > 0) ends.emplace(now + length - length / 10, static_cast<char>(n.key));
    if (length > 0) fullEnds.insert(now + length);
  }
  std::int64_t last = -1;
  if (!ends.empty()) last = std::prev(ends.end())->first;
  if (!fullEnds.empty()) last = std::max(last, *fullEnds.rbegin());
  // One note at 0 of length 100 gets its end at 90, and the end of track follows with delta 10.
  if (last >= 0) moveTo(last);
  write(pending, bytes({0xFF, 0x2F, 0x00}));
  return chunk("MTrk", data);
}

std::string normalisedTrack(const std::vector<Note>& notes, int channel) {
  return noteTrackChunk(notes, channel).substr(8);
}

namespace {

// Seven bits a byte, high bit set on all but the last: 0x83 0x60 gives 3 * 128 + 96 = 480. Leaves
// pos after the number.
std::uint32_t readVlq(std::string_view s, size_t& pos) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4 && pos < s.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(s[pos++]);
    v = v * 128 + (b & 0x7F);
    if (b < 0x80) break;
  }
  return v;
}

}  // namespace

std::vector<std::vector<TimedEvent>> readNormalised(std::string_view file) {
  std::vector<std::vector<TimedEvent>> tracks;
  // Skips the header chunk: 8 bytes of type and length, 6 of data.
  size_t pos = 14;
  while (pos + 8 <= file.size()) {
    const auto len = (std::uint32_t(std::uint8_t(file[pos + 4])) << 24) | (std::uint8_t(file[pos + 5]) << 16) |
                     (std::uint8_t(file[pos + 6]) << 8) | std::uint8_t(file[pos + 7]);
    std::string_view data = file.substr(pos + 8, len);
    pos += 8 + len;
    std::vector<TimedEvent> events;
    size_t p = 0;
    std::int64_t t = 0;
    while (p < data.size()) {
      t += readVlq(data, p);
      const size_t start = p;
      const auto status = static_cast<std::uint8_t>(data[p]);
      if (status == 0xFF) {
        p += 2;
        const std::uint32_t n = readVlq(data, p);
        p += n;
      } else {
        p += 3;
      }
      events.push_back({t, std::string(data.substr(start, p - start))});
    }
    tracks.push_back(std::move(events));
  }
  return tracks;
}

std::vector<Note> notesOf(const std::vector<TimedEvent>& track) {
  std::vector<Note> notes;
  for (size_t i = 0; i < track.size(); ++i) {
    const auto& e = track[i];
    if ((std::uint8_t(e.bytes[0]) & 0xF0) != 0x90 || e.bytes[2] == 0) continue;
    Note n{e.time, 0, std::uint8_t(e.bytes[1])};
    // The first later velocity 0 on the same key ends the note; without one the length stays 0.
    // Channels are not compared.
    for (size_t j = i + 1; j < track.size(); ++j)
      if (track[j].bytes.size() == 3 && track[j].bytes[1] == e.bytes[1] && track[j].bytes[2] == 0) {
        n.length = track[j].time - e.time;
        break;
      }
    notes.push_back(n);
  }
  return notes;
}

}  // namespace nt::test
