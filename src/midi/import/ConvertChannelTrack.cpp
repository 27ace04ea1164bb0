#include "midi/import/ConvertChannelTrack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "midi/import/ImportTokens.h"
#include "midi/VarLen.h"
#include "midi/import/VoiceLine.h"

namespace nt {

namespace {

constexpr int kLines = 10;

class ChannelConverter {
 public:
  ChannelConverter(int channel, int keyShift)
      : m_noteStatus(static_cast<std::uint8_t>(0x90 | (channel & 0x0F))), m_keyShift(keyShift) {}

  const ConversionCounts& counts() const { return m_counts; }

  // Reads the track; false when it stopped early.
  bool read(std::string_view track) {
    size_t pos = 0;
    int pendingStart = -1;  // a note start waits for the delta that follows it
    while (pos < track.size()) {
      std::uint32_t delta;
      if (!readVarLen(track, pos, delta)) break;
      const bool ok = pendingStart >= 0 ? noteStart(pendingStart, delta) : restStep(delta);
      pendingStart = -1;
      if (!ok) return false;
      if (pos >= track.size()) break;
      const std::uint8_t status = static_cast<std::uint8_t>(track[pos]);
      if (status == m_noteStatus) {
        if (pos + 3 > track.size()) break;
        const int key = static_cast<std::uint8_t>(track[pos + 1]) + m_keyShift;
        const int velocity = static_cast<std::uint8_t>(track[pos + 2]);
        pos += 3;
        if (velocity != 0) {
          pendingStart = key;
        } else if (!noteEnd(key)) {
          return false;
        }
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
    return true;
  }

  // The used lines become the result: three at most directly, more through the reduction.
  bool finish(int k, WorkLines& work, NotePicker& picker, const ChordClock& clock) {
    std::vector<const VoiceLine*> used;
    for (const auto& line : m_lines)
      if (line.used) used.push_back(&line);
    if (used.size() <= 3) {
      for (size_t i = 0; i < 3; ++i) work[static_cast<size_t>(k) + i] = i < used.size() ? used[i]->text : "";
      return true;
    }
    if (used.size() > 9) return false;
    std::vector<std::int64_t> marks = m_timeMarks;
    std::sort(marks.begin(), marks.end());
    return ReduceVoices(used, marks, k, work, picker, clock);
  }

 private:
  // Events the normalised file does not hold are passed over by their length.
  static bool skipOther(std::string_view s, size_t& pos, std::uint8_t status) {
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

  bool give(VoiceLine& line, const TokenRun& run) {
    line.append(run.text);
    return true;
  }

  // A run that does not fit into the line's room cuts the conversion there.
  bool fits(bool built) {
    if (!built) m_counts.cut = true;
    return built;
  }

  bool appendRestTicks(VoiceLine& line, std::int64_t ticks) {
    TokenRun run;
    if (!fits(restRunTicks(ticks, line.endsWithTriplet(), line.room(), run))) return false;
    return give(line, run);
  }

  bool appendRestUnits(VoiceLine& line, std::int64_t units) {
    TokenRun run;
    if (!fits(restRunUnits(units, line.endsWithTriplet(), line.room(), run))) return false;
    return give(line, run);
  }

  bool noteStart(int key, std::int64_t d) {
    for (auto& line : m_lines)
      if (line.sounding()) line.soundingTicks += d;
    for (auto& line : m_lines) {
      if (line.sounding()) continue;
      if (m_pendingRest > 0 && !appendRestTicks(line, m_pendingRest)) return false;
      line.soundingKey = key;
      line.soundingTicks = d;
      m_pendingRest += d;
      return true;
    }
    ++m_counts.dropped;  // ten notes sound already: this one is dropped
    return true;
  }

  bool noteEnd(int key) {
    m_pendingRest = 0;
    auto it = std::find_if(m_lines.begin(), m_lines.end(),
                           [&](const VoiceLine& l) { return l.sounding() && l.soundingKey == key; });
    if (it == m_lines.end()) return true;
    VoiceLine& line = *it;
    // The normalised file shortened the note by a tenth; its gap comes back later.
    const std::int64_t length = roundHalfEven(line.soundingTicks * 10, 9);
    m_gap = roundHalfEven(length, 10);
    TokenRun run;
    const std::string head = noteHeadOfKey(key);
    if (!fits(noteRun(length, head, line.endsWithTriplet(), line.room(), run))) return false;
    give(line, run);
    if (head[2] == 'R' && !run.text.empty()) ++m_counts.outOfRange;
    for (auto& other : m_lines) {
      if (&other == &line || other.sounding() || other.position >= line.position) continue;
      if (!appendRestUnits(other, line.position - other.position)) return false;
    }
    if (m_timeMarks.back() != line.position) m_timeMarks.push_back(line.position);
    line.soundingKey = -1;
    line.soundingTicks = 0;
    line.used = true;
    return true;
  }

  bool restStep(std::int64_t d) {
    if (d == 0) return true;
    bool anySounding = false;
    for (auto& line : m_lines)
      if (line.sounding()) {
        line.soundingTicks += d;
        anySounding = true;
      }
    // A silence of exactly a sixteenth is snapped too, or it stays as a stray sixteenth.
    if (d >= 120) {
      if (anySounding) {
        if (m_gap == 0) return false;
        // Snapped to a multiple of the length of the note that just ended.
        d = 10 * m_gap * roundHalfEven(d, 10 * m_gap);
      } else {
        d -= m_gap;
      }
    }
    m_gap = 0;
    const std::int64_t units = restUnitsForTicks(d);
    if (units == 0) return true;
    for (auto& line : m_lines)
      if (!line.sounding() && !appendRestUnits(line, units)) return false;
    m_timeMarks.push_back(m_timeMarks.back() + units);
    return true;
  }

  std::uint8_t m_noteStatus;
  int m_keyShift;
  ConversionCounts m_counts;
  std::array<VoiceLine, kLines> m_lines;
  std::int64_t m_gap = 0;
  std::int64_t m_pendingRest = 0;
  std::vector<std::int64_t> m_timeMarks{0};
};

}  // namespace

bool ConvertChannelTrack(std::string_view track, int channel, int k, WorkLines& work, NotePicker& picker,
                         int keyShift, ConversionCounts& counts, const ChordClock& clock) {
  if (k < 0 || k > 6) return false;
  ChannelConverter conv(channel, keyShift);
  const bool complete = conv.read(track);
  const bool finished = conv.finish(k, work, picker, clock);
  counts = conv.counts();
  return complete && finished;
}

bool ConvertChannelTrack(std::string_view track, int channel, int k, WorkLines& work, NotePicker& picker,
                         const ChordClock& clock) {
  ConversionCounts counts;
  return ConvertChannelTrack(track, channel, k, work, picker, 0, counts, clock);
}

int bestOctaveShift(std::string_view track, int channel) {
  // Keys of the note starts; the normalised track gives every event its own status.
  std::array<int, 256> keys{};
  const auto status = static_cast<std::uint8_t>(0x90 | (channel & 0x0F));
  size_t pos = 0;
  while (pos < track.size()) {
    std::uint32_t delta;
    if (!readVarLen(track, pos, delta) || pos + 3 > track.size()) break;
    const auto b = [&](size_t i) { return static_cast<std::uint8_t>(track[pos + i]); };
    if (b(0) != status) break;  // the end of track, or nothing a normalised track holds
    if (b(2) != 0) ++keys[b(1)];
    pos += 3;
  }
  return bestOctaveShift(keys);
}

int bestOctaveShift(const std::array<int, 256>& keys) {
  auto inRange = [&](int shift) {
    int n = 0;
    for (int key = 0; key < 256; ++key)
      if (key + 12 * shift >= kMidiKeyOfLowestPitch && key + 12 * shift <= kMidiKeyOfHighestPitch) n += keys[static_cast<size_t>(key)];
    return n;
  };
  int best = 0, bestCount = inRange(0);
  for (int step = 1; step <= 10; ++step)
    for (int shift : {step, -step}) {
      const int n = inRange(shift);
      if (n > bestCount) best = shift, bestCount = n;
    }
  return best;
}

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
      int group = 1;
      while (group < 3 && isTripletToken(tokenAt(line, i + group))) ++group;
      for (int g = 0; g < group; ++g) out += tokenAt(line, i + g);
      for (int g = group; g < 3; ++g) out += "  R 12  ";
      i += group;
    }
    line = std::move(out);
  }
}

}  // namespace nt
