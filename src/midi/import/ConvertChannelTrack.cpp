/*
 * Turns the bytes of one normalised channel track into note strings and finds the octave move that
 * suits its notes best. TrackNotes walks the events and pairs starts with ends; the resulting list
 * goes either to reduceToThreeLines, whose three strings are put into the work lines, or to
 * bestOctaveShift, which counts keys. CompleteTriplets works on the finished strings alone and is
 * called once the lines are built.
 */
#include "midi/import/ConvertChannelTrack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "midi/import/ImportTokens.h"
#include "midi/VarLen.h"
#include "song/SongLimits.h"

namespace nt {

namespace {

constexpr int kLines = 10;

// The notes of a normalised channel track. Its ends carry only a key: each ends the
// lowest of ten lines that sounds the key, the lines taken as the conversion takes them
// (the lowest silent line; none when ten sound), so that a note start without an end
// holds its line and a later end of its key may end it instead. The length is undone
// from the nine tenths the track plays.
class TrackNotes {
 public:
  explicit TrackNotes(int channel) : m_noteStatus(static_cast<std::uint8_t>(0x90 | (channel & 0x0F))) {
    m_lines.fill(-1);
  }

  // Reading stops at the end-of-track event or at the first event that is cut or unknown, and the
  // notes found until then are returned. The list is moved out, so one object reads one track.
  std::vector<TimedNote> read(std::string_view track) {
    size_t pos = 0;
    std::int64_t now = 0;
    while (pos < track.size()) {
      std::uint32_t delta;
      if (!readVarLen(track, pos, delta)) break;
      now += delta;
      if (pos >= track.size()) break;
      const std::uint8_t status = static_cast<std::uint8_t>(track[pos]);
      // Every event needs its own status byte: a data byte in this place ends the reading in
      // skipOther. Notes of other channels do not match and are skipped there too.
      if (status == m_noteStatus) {
        if (pos + 3 > track.size()) break;
        const int key = static_cast<std::uint8_t>(track[pos + 1]);
        const int velocity = static_cast<std::uint8_t>(track[pos + 2]);
        pos += 3;
        if (velocity != 0)
          start(key, now);
        else
          end(key, now);
      } else if (status == 0xFF) {
        if (pos + 2 > track.size()) break;
        const std::uint8_t type = static_cast<std::uint8_t>(track[pos + 1]);
        pos += 2;
        std::uint32_t length;
        if (type == 0x2F || !readVarLen(track, pos, length) || length > track.size() - pos) break;
        pos += length;
      } else if (!skipOther(track, pos, status)) {
        break;
      }
    }
    return std::move(m_notes);
  }

 private:
  // Events the normalised file does not hold are passed over by their length.
  static bool skipOther(std::string_view s, size_t& pos, std::uint8_t status) {
    // Program change and channel pressure have one data byte, the other channel messages two. A
    // 0x80 message is passed over as well: here only a note-on with velocity 0 ends a note.
    const int kind = status & 0xF0;
    size_t n;
    if (kind == 0xC0 || kind == 0xD0)
      n = 2;
    else if (kind >= 0x80 && kind <= 0xE0)
      n = 3;
    else if (status == 0xF0 || status == 0xF7) {
      size_t p = pos + 1;
      std::uint32_t length;
      if (!readVarLen(s, p, length) || length > s.size() - p) return false;
      pos = p + length;
      return true;
    } else
      return false;
    if (pos + n > s.size()) return false;
    pos += n;
    return true;
  }

  // When all ten lines sound, the note is still listed, but no line points to it, so no end can
  // reach it and its length stays 0.
  void start(int key, std::int64_t now) {
    const auto line = std::find(m_lines.begin(), m_lines.end(), -1);
    if (line != m_lines.end()) *line = static_cast<std::int64_t>(m_notes.size());
    m_notes.push_back({now, 0, key});
  }

  void end(int key, std::int64_t now) {
    for (auto& line : m_lines) {
      if (line < 0 || m_notes[static_cast<size_t>(line)].key != key) continue;
      TimedNote& n = m_notes[static_cast<size_t>(line)];
      // Undoes the nine tenths: a quarter played for 432 ticks gives 4320 / 9 = 480, a triplet
      // eighth played for 144 gives 160.
      n.length = roundHalfEven(10 * (now - n.start), 9);
      line = -1;
      return;
    }
  }

  std::uint8_t m_noteStatus;
  std::array<std::int64_t, kLines> m_lines;  // the note a line sounds, -1 when silent
  std::vector<TimedNote> m_notes;
};

}  // namespace

bool ConvertChannelTrack(std::string_view track, int channel, int k, WorkLines& work, NotePicker& picker,
                         int keyShift, ConversionCounts& counts, const ChordClock& clock) {
  // Three lines are written from k on, so 6 is the last start that fits into nine lines (6, 7 and
  // 8). A refusal leaves work and counts as they were.
  if (k < 0 || k > 6) return false;
  const std::vector<TimedNote> notes = TrackNotes(channel).read(track);
  ChannelLinesOptions options;
  options.keyShift = keyShift;
  const ChannelLines lines = reduceToThreeLines(notes, picker, clock, options);
  for (size_t i = 0; i < 3; ++i) work[static_cast<size_t>(k) + i] = lines.lines[i];
  counts = lines.counts;
  return lines.complete;
}

bool ConvertChannelTrack(std::string_view track, int channel, int k, WorkLines& work, NotePicker& picker,
                         const ChordClock& clock) {
  ConversionCounts counts;
  return ConvertChannelTrack(track, channel, k, work, picker, 0, counts, clock);
}

std::vector<TimedNote> notesOfTrack(std::string_view track, int channel) { return TrackNotes(channel).read(track); }

int bestOctaveShift(std::span<const TimedNote> notes) {
  std::array<int, 256> keys{};
  for (const TimedNote& n : notes) ++keys[static_cast<size_t>(n.key & 0xFF)];
  return bestOctaveShift(keys);
}

int bestOctaveShift(const std::array<int, 256>& keys) {
  auto inRange = [&](int shift) {
    int n = 0;
    for (int key = 0; key < 256; ++key)
      if (key + 12 * shift >= kMidiKeyOfLowestPitch && key + 12 * shift <= kMidiKeyOfHighestPitch) n += keys[static_cast<size_t>(key)];
    return n;
  };
  // No move is the first candidate, and only a strictly better count replaces it. The order 1, -1,
  // 2, -2 and so on therefore settles ties: notes on keys 45 to 50 all fit after one octave up and
  // after two, and 1 is kept.
  int best = 0, bestCount = inRange(0);
  for (int step = 1; step <= 10; ++step)
    for (int shift : {step, -step}) {
      const int n = inRange(shift);
      if (n > bestCount) best = shift, bestCount = n;
    }
  return best;
}

int bestOctaveShift(std::string_view track, int channel) { return bestOctaveShift(notesOfTrack(track, channel)); }

void CompleteTriplets(WorkLines& work) {
  for (auto& line : work) {
    std::string out;
    const std::int64_t n = static_cast<std::int64_t>(line.size() / 8);
    for (std::int64_t i = 0; i < n;) {
      const std::string_view tok = tokenAt(line, i);
      if (!isTripletToken(tok)) {
        out += tok;
        ++i;
        continue;
      }
      // The look-ahead may ask for the token behind the last one, so it relies on tokenAt
      // returning something there that is no triplet token.
      int group = 1;
      while (group < 3 && isTripletToken(tokenAt(line, i + group))) ++group;
      for (int g = 0; g < group; ++g) out += tokenAt(line, i + g);
      // A run of five becomes a group of three and a group of two with one rest added. The rest
      // must be exactly eight characters, or all later tokens of the line would be read from the
      // wrong place.
      for (int g = group; g < 3; ++g) out += "  R 12  ";
      i += group;
    }
    line = std::move(out);
  }
}

}  // namespace nt
