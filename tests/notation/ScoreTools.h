#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../ProgramRun.h"
#include "notation/TokenKey.h"

namespace nt::test {

// The independent MusicXML library (installed into the build by
// scripts/install-score-tools) and the tool script that drives it.
inline bool scoreToolsInstalled() {
  return std::filesystem::exists(NT_SCORE_TOOLS_DIR "/node_modules/musicxml-io/package.json");
}

inline RunResult scoreTool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/usr/bin/env", "node", NT_TEST_DATA_DIR "/score-tools/score-tool.mjs", NT_SCORE_TOOLS_DIR};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv);
}

// A note as a MIDI file plays it, in song ticks (12 a quarter).
struct PlayedNote {
  std::int64_t start = 0;
  std::int64_t length = 0;
  int key = 0;
  auto operator<=>(const PlayedNote&) const = default;
};

// The notes of each track of a MIDI file (480 ticks a quarter) read by midicsv, and
// the first tempo in quarters a minute.
struct PlayedFile {
  std::map<int, std::vector<PlayedNote>> tracks;
  double tempo = 0;
};

inline PlayedFile playedNotes(const std::string& midiPath) {
  PlayedFile f;
  const RunResult r = runProgram({"/usr/bin/midicsv", midiPath});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::map<std::pair<int, int>, std::int64_t> sounding;  // track, key -> start
  while (std::getline(lines, line)) {
    std::vector<std::string> field;
    std::istringstream cells(line);
    for (std::string c; std::getline(cells, c, ',');) field.push_back(c.substr(c.find_first_not_of(' ')));
    if (field.size() < 3) continue;
    const int track = std::stoi(field[0]);
    const std::int64_t time = std::stoll(field[1]);
    if (field[2] == "Tempo" && f.tempo == 0) f.tempo = 60000000.0 / std::stod(field[3]);
    const bool on = field[2] == "Note_on_c" && std::stoi(field[5]) > 0;
    const bool off = field[2] == "Note_off_c" || (field[2] == "Note_on_c" && std::stoi(field[5]) == 0);
    if (!on && !off) continue;
    const int key = std::stoi(field[4]);
    EXPECT_EQ(time % 40, 0) << "a time off the song's ticks in " << midiPath;
    if (on) {
      sounding[{track, key}] = time;
    } else if (auto it = sounding.find({track, key}); it != sounding.end()) {
      f.tracks[track].push_back({it->second / 40, (time - it->second) / 40, key});
      sounding.erase(it);
    }
  }
  for (auto& [t, notes] : f.tracks) std::sort(notes.begin(), notes.end());
  return f;
}

// The notes a laid-out note string sounds: tied pieces of one pitch are one note.
inline std::vector<PlayedNote> songNotes(std::string_view laid) {
  std::vector<PlayedNote> out;
  std::int64_t pos = 0;
  bool open = false;
  for (size_t i = 0; i + 8 <= laid.size(); i += 8) {
    const std::string_view t = laid.substr(i, 8);
    const std::int64_t ticks = tokenTicks(t);
    if (t[2] != 'R') {
      const int key = tokenKey(t);
      if (open && out.back().key == key)
        out.back().length += ticks;
      else
        out.push_back({pos, ticks, key});
      open = t[7] == '=' || t[7] == '|';
    } else {
      open = false;
    }
    pos += ticks;
  }
  return out;
}

}  // namespace nt::test
