#pragma once

// Small Standard MIDI Files built in the tests, and a reader for normalised files.
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "song/NoteTokens.h"

namespace nt::test {

inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

inline std::string vlq(std::uint32_t v) {
  std::string out(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return out;
}

inline std::string be32(std::uint32_t v) {
  return bytes({int(v >> 24) & 0xFF, int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF});
}

inline std::string chunk(std::string_view type, std::string_view data) {
  return std::string(type) + be32(static_cast<std::uint32_t>(data.size())) + std::string(data);
}

inline std::string header(int format, int tracks, int division) {
  return chunk("MThd", bytes({format >> 8, format & 0xFF, tracks >> 8, tracks & 0xFF, division >> 8, division & 0xFF}));
}

// One event: delta then bytes.
inline std::string ev(std::uint32_t delta, std::initializer_list<int> b) { return vlq(delta) + bytes(b); }
inline std::string endOfTrack(std::uint32_t delta = 0) { return ev(delta, {0xFF, 0x2F, 0x00}); }
inline std::string track(std::string_view events) { return chunk("MTrk", events); }

inline std::string smf(int format, int division, std::initializer_list<std::string> tracks) {
  std::string out = header(format, static_cast<int>(tracks.size()), division);
  for (const auto& t : tracks) out += track(t);
  return out;
}

struct Note {
  std::int64_t start;  // ticks
  std::int64_t length;
  int key;
};

// Note-on/note-off events of one channel, in time order, as a track's event bytes.
std::string noteEvents(const std::vector<Note>& notes, int channel = 0, bool offAsVelocityZero = false);

// A channel track as the cleaner writes it, built the plain way: each note-on (velocity
// 64) at the note's start, or where the track has got to when it starts earlier; its
// end, a note-on of velocity 0, nine tenths of its length later (the tenth rounded
// down); ends in time order, those of one time in the order of their notes, before a
// later start; the end of track where the last full length ends. The whole chunk.
std::string noteTrackChunk(const std::vector<Note>& notes, int channel = 0);
// The same chunk's data, without its header: a track of the normalised file.
std::string normalisedTrack(const std::vector<Note>& notes, int channel = 0);

// An event of a normalised file with its absolute time.
struct TimedEvent {
  std::int64_t time;
  std::string bytes;
  bool operator==(const TimedEvent&) const = default;
};

// Tracks of a normalised file, events with absolute times (end of track included).
std::vector<std::vector<TimedEvent>> readNormalised(std::string_view file);

// The notes of one channel track of a normalised file (start, length, key).
std::vector<Note> notesOf(const std::vector<TimedEvent>& track);

inline bool operator==(const Note& a, const Note& b) {
  return a.start == b.start && a.length == b.length && a.key == b.key;
}

struct SongNote {
  int start, length;  // song ticks (48 a whole note)
  std::string head;   // octave, letter, accidental
  bool operator==(const SongNote&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SongNote& n) {
  return os << "{" << n.start << " " << n.length << " '" << n.head << "'}";
}

// The notes of a note string: tied tokens of one pitch are one note; rests are left out.
inline std::vector<SongNote> songNotesOf(std::string_view text) {
  std::vector<SongNote> notes;
  int at = 0;
  bool tied = false;
  for (size_t i = 0; i + 8 <= text.size(); i += 8) {
    const std::string_view t = text.substr(i, 8);
    const int ticks = tokenTicks(t);
    if (t[2] != 'R') {
      const std::string head(t.substr(0, 4));
      if (tied && notes.back().head == head && notes.back().start + notes.back().length == at)
        notes.back().length += ticks;
      else
        notes.push_back({at, ticks, head});
    }
    tied = t[2] != 'R' && (t[7] == '=' || t[7] == '|');
    at += ticks;
  }
  return notes;
}

}  // namespace nt::test
