/*
 * Writes one melody as a line of ringtone text. The melody is laid out in bars as tokens of eight
 * characters, soundsOf joins tied tokens into sounds, and both ends of a sound are rounded to the
 * sixteenth grid. The length left is cut into values the format can name. The text comes last,
 * since its defaults are the commonest duration and octave among all the pieces.
 */
#include "notation/RtttlWriter.h"

#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

#include "midi/export/SongToMidi.h"
#include "notation/TokenKey.h"
#include "song/NoteTokens.h"

namespace nt {

namespace {

// A note or pause of the melody, ties joined, in ticks from the melody's start.
struct Sound {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string head;  // octave prefix, letter, accidental; "  R " for a pause
  bool rest() const { return head[2] == 'R'; }
};

std::vector<Sound> soundsOf(std::string_view laid) {
  std::vector<Sound> out;
  std::int64_t pos = 0;
  bool open = false;  // the last sound goes on into the next token
  for (size_t i = 0; i + 8 <= laid.size(); i += 8) {
    const std::string_view t = laid.substr(i, 8);
    const std::int64_t ticks = tokenTicks(t);
    const bool rest = t[2] == 'R';
    std::string head = rest ? "  R " : std::string(t.substr(0, 4));
    // A tie joins only equal heads; before another pitch the sound simply ends. open is set only
    // after a push, so out.back() exists here.
    if (open && out.back().head == head) {
      out.back().end += ticks;
    } else {
      out.push_back({pos, pos + ticks, head});
    }
    pos += ticks;
    open = t[7] == '|' || (!rest && t[7] == '=');
  }
  return out;
}

// The nearest line of the sixteenth grid.
std::int64_t nearestSixteenth(std::int64_t tick) { return (tick + 1) / 3 * 3; }

struct Value {
  int ticks;
  int duration;
  bool dotted;
};
// Longest first, for the greedy split in writeRtttl. A quarter is 12 ticks, so a thirty-second
// would need 1.5 and has no entry.
constexpr std::array<Value, 9> kValues = {{{72, 1, true}, {48, 1, false}, {36, 2, true}, {24, 2, false},
                                           {18, 4, true}, {12, 4, false}, {9, 8, true}, {6, 8, false},
                                           {3, 16, false}}};

struct Written {
  int duration;
  bool dotted;
  std::string letter;  // "c#", "p"
  int octave;          // -1 for a pause
};

// A colon would end the name early for a reader, and a line break would cut the one line in two.
std::string nameOf(const Song& song) {
  std::string name;
  for (char c : song.name) name += (c == ':' || c == ',' || static_cast<unsigned char>(c) < 0x20) ? '?' : c;
  return name.empty() ? "NoName" : name;
}

template <typename T>
T mostCommon(const std::map<T, int>& counts, T fallback) {
  T best = fallback;
  int n = 0;
  // The map runs in ascending order and only a higher count wins, so a tie goes to the smaller
  // value.
  for (const auto& [v, c] : counts)
    if (c > n) best = v, n = c;
  return best;
}

}  // namespace

RtttlWriteResult writeRtttl(const Song& song, int melody) {
  RtttlWriteResult r;
  if (melody < 0 || melody >= kPartCount) {
    r.message = "there is no melody " + std::to_string(melody + 1) + " (melodies are 1 to 9)";
    return r;
  }
  const std::string laid =
      layoutBars(song.parts[static_cast<size_t>(melody)].notes, song.rhythmNumerator, song.rhythmDenominator);
  std::vector<Written> written;
  bool anyNote = false;
  for (const Sound& s : soundsOf(laid)) {
    // Rounding the ends, not the length, keeps neighbours joined: triplet eighths at 0, 4, 8 and
    // 12 land on 0, 3, 9 and 12.
    const std::int64_t a = nearestSixteenth(s.start), b = nearestSixteenth(s.end);
    if (b <= a) {
      if (!s.rest()) ++r.dropped;
      continue;
    }
    if (!s.rest() && (a != s.start || b != s.end)) ++r.moved;
    std::string letter = s.rest() ? "p" : std::string(1, static_cast<char>(std::tolower(s.head[2])));
    if (!s.rest() && s.head[3] == '#') letter += '#';
    int pieces = 0;
    // Always ends, as left is a multiple of 3 and the smallest value is 3. A length of 15 becomes
    // 12 + 3.
    for (std::int64_t left = b - a; left > 0; ++pieces)
      for (const Value& v : kValues)
        if (v.ticks <= left) {
          written.push_back({v.duration, v.dotted, letter, s.rest() ? -1 : tokenKey(s.head) / 12});
          left -= v.ticks;
          break;
        }
    if (!s.rest()) {
      anyNote = true;
      if (pieces > 1) ++r.split;
    }
  }
  // Also refuses a melody whose notes were all dropped by the grid.
  if (!anyNote) {
    r.message = "melody " + std::to_string(melody + 1) + " has no notes";
    return r;
  }
  std::map<int, int> durations, octaves;
  for (const Written& w : written) {
    ++durations[w.duration];
    if (w.octave >= 0) ++octaves[w.octave];
  }
  const int d = mostCommon(durations, 4), o = mostCommon(octaves, 6);
  const long beats = std::lround(tempoOfSpeed(song.speed));
  r.text = nameOf(song) + ":d=" + std::to_string(d) + ",o=" + std::to_string(o) + ",b=" + std::to_string(beats) + ":";
  for (size_t i = 0; i < written.size(); ++i) {
    const Written& w = written[i];
    if (i > 0) r.text += ',';
    // Only what differs from the defaults is written: with d=4 and o=6, a dotted eighth c# of
    // octave 5 becomes "8c#5.".
    if (w.duration != d) r.text += std::to_string(w.duration);
    r.text += w.letter;
    if (w.octave >= 0 && w.octave != o) r.text += std::to_string(w.octave);
    if (w.dotted) r.text += '.';
  }
  r.text += "\n";
  r.ok = true;
  return r;
}

}  // namespace nt
