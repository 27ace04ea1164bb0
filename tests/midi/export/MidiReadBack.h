#pragma once

// Reading exported MIDI files back with an independent tool (midicsv), so the files
// are checked by something other than the code that wrote them.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../../ProgramRun.h"
#include "song/NoteTokens.h"
#include "song/SongState.h"

namespace nt::test {

// One sounding note as a reader of the file sees it.
struct HeardNote {
  int channel = 0;
  long start = 0;
  long length = 0;
  int key = 0;
  bool operator==(const HeardNote&) const = default;
  friend void PrintTo(const HeardNote& n, std::ostream* os) {
    *os << "{ch " << n.channel << " at " << n.start << " for " << n.length << " key " << n.key << "}";
  }
};

struct ReadBack {
  bool ok = false;         // midicsv read the file without complaint
  std::string diagnostics; // what it said when it did not
  std::string csv;
  std::vector<HeardNote> notes;  // sorted by channel, then start
};

inline std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> f;
  std::string cur;
  for (char c : line) {
    if (c == ',') {
      f.push_back(cur);
      cur.clear();
    } else if (c != ' ' && c != '\r') {
      cur.push_back(c);
    }
  }
  f.push_back(cur);
  return f;
}

// Reads a MIDI file with midicsv and pairs each note-on with the note end that follows.
inline ReadBack readBackFile(const std::string& midiPath) {
  ReadBack rb;
  RunResult r = runProgram({"/usr/bin/midicsv", midiPath});
  rb.csv = r.out;
  rb.diagnostics = r.err;
  rb.ok = r.exitCode == 0 && r.err.empty() && r.out.find("End_of_file") != std::string::npos;
  std::map<std::pair<int, int>, std::vector<long>> open;  // (channel, key) -> starts
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    auto f = csvFields(line);
    if (f.size() < 6) continue;
    const bool on = f[2] == "Note_on_c", off = f[2] == "Note_off_c";
    if (!on && !off) continue;
    const long time = std::stol(f[1]);
    const int ch = std::stoi(f[3]), key = std::stoi(f[4]), vel = std::stoi(f[5]);
    auto& starts = open[{ch, key}];
    if (on && vel > 0) {
      starts.push_back(time);
    } else if (!starts.empty()) {
      rb.notes.push_back({ch, starts.front(), time - starts.front(), key});
      starts.erase(starts.begin());
    }
  }
  std::sort(rb.notes.begin(), rb.notes.end(), [](const HeardNote& a, const HeardNote& b) {
    return std::tie(a.channel, a.start) < std::tie(b.channel, b.start);
  });
  return rb;
}

inline ReadBack readBackBytes(const std::vector<std::uint8_t>& bytes) {
  std::string dir = makeTempDir();
  std::string path = dir + "/check.mid";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ReadBack rb = readBackFile(path);
  ::unlink(path.c_str());
  ::rmdir(dir.c_str());
  return rb;
}

// "4D 54 72 6B" to bytes, for golden data written as in a hex dump.
inline std::vector<std::uint8_t> hex(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
  return out;
}

inline std::string toHex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) s.push_back(' ');
    s.push_back(digits[bytes[i] >> 4]);
    s.push_back(digits[bytes[i] & 15]);
  }
  return s;
}

// What a listener should hear from a laid-out song, worked out from its timelines:
// a note sounds from its cell for nine tenths of its length, tied tokens join the
// note before them, and the parts begin after a lead-in of numerator quarters (whole
// bars: in halves, one bar).
inline std::vector<HeardNote> expectedNotes(const SongState& st) {
  const long lead = 480L * st.song.rhythmNumerator * (st.song.rhythmDenominator == 2 ? 2 : 1);
  std::vector<HeardNote> notes;
  for (int p = 0; p < kPartCount; ++p) {
    const PartTimeline& tl = st.timelines[static_cast<size_t>(p)];
    long noteStart = -1, noteTicks = 0;
    int key = 0;
    bool tied = false;
    auto close = [&] {
      if (noteStart >= 0) notes.push_back({p, lead + noteStart, noteTicks * 9 / 10, key});
      noteStart = -1;
    };
    for (const TimelineToken& placed : tl.tokens()) {
      const long t = static_cast<long>(placed.at);
      const NoteToken& c = placed.cell;
      if (t >= tl.length) break;
      if (c.empty()) continue;
      std::string token = std::string(c.octaveNumber == 4 ? "< " : c.octaveNumber == 6 ? "> " : c.octaveNumber == 7 ? ">>" : "  ") +
                          c.note + c.sharp + (c.duration < 10 ? " " : "") + std::to_string(c.duration) + c.dot + c.mark;
      const long ticks = 40L * tokenTicks(token);
      const bool rest = c.note == 'R';
      if (tied) {
        noteTicks += ticks;
      } else if (!rest) {
        close();
        noteStart = 40L * t;
        noteTicks = ticks;
      }
      if (!rest) {
        static const std::map<char, int> semitone{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
        key = 60 + semitone.at(c.note) + (c.sharp == '#' ? 1 : 0) + 12 * (c.octaveNumber - 5);
      }
      tied = !rest && (c.mark == '=' || c.mark == '|');
    }
    close();
  }
  std::sort(notes.begin(), notes.end(), [](const HeardNote& a, const HeardNote& b) {
    return std::tie(a.channel, a.start) < std::tie(b.channel, b.start);
  });
  return notes;
}

}  // namespace nt::test
