#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "midi/import/SmfReader.h"

namespace nt {

// A note of a normalised track: its start and length in ticks of 480, and its key.
struct CleanNote {
  std::int64_t start = 0;
  std::int32_t length = 0;
  std::uint8_t key = 0;
};

// Appends the track chunk of one channel as the general track writer makes it from
// these notes in this order (a note-on of velocity 64 at each start, or at the time
// already reached when a start lies before it; a note-on of velocity 0 nine tenths of
// the length later; the end of track where the last note's full length ends). Every
// note ends within 28 bits of time, as the cleaner's notes do.
void appendNoteTrack(std::vector<std::uint8_t>& out, int channel, std::span<const CleanNote> notes);

// Normalises a Standard MIDI File for the import: one conductor track (name, tempo,
// time signature, a main volume per channel, all at time 0) and one track of note-ons
// per MIDI channel, format 1 at 480 ticks per quarter, notes snapped to the grid of
// sixteenths and, in triplet beats, triplet eighths (ChannelGrid).
// One object serves one call.
class MidiCleaner {
 public:
  // 0 when the normalised file was written to outPath, -1 when the source cannot be
  // read or is refused (nothing is written then).
  std::int32_t cleanMidiFile(const std::string& inPath, const std::string& outPath);

  // The same from bytes to bytes.
  std::int32_t cleanMidiBytes(std::string_view source, std::vector<std::uint8_t>& normalised);

  // Why the last call returned -1.
  SmfFault fault() const { return m_fault; }

  // The channels (bit c for MIDI channel c, 0..15) whose notes the next call keeps for
  // notes(c); all unless set.
  void keepNotesOf(std::uint16_t channels) { m_keep = channels; }

  // After a successful call: the notes of MIDI channel c (0..15) as the normalised file
  // holds them, in its order (empty for a channel not kept), and how many of its notes
  // were too short for the grid (dropped where two starts of one voice fell in one slot).
  const std::vector<CleanNote>& notes(int c) const { return m_notes[static_cast<size_t>(c & 15)]; }
  int notesTooShort(int c) const { return m_tooShort[static_cast<size_t>(c & 15)]; }

 private:
  SmfFault clean(std::string_view source, std::vector<std::uint8_t>& normalised);

  SmfFault m_fault = SmfFault::None;
  std::array<std::vector<CleanNote>, 16> m_notes;
  std::array<int, 16> m_tooShort{};
  std::uint16_t m_keep = 0xFFFF;
};

}  // namespace nt
