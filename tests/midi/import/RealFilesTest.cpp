// Real MIDI files of Debian packages, read by another program (midicsv): every melody
// channel keeps each of its notes at its sixteenth and pitch through the import.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "../export/MidiReadBack.h"
#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "midi/import/ImportMidi.h"

#include <unistd.h>

namespace nt::test {
namespace {

namespace fs = std::filesystem;

struct SourceNote {
  long start = 0;
  long end = 0;
  int key = 0;
};

struct SourceFile {
  bool ok = false;
  long division = 0;
  std::map<int, std::vector<SourceNote>> channels;  // 0..15, notes sorted by start
};

// The file as midicsv reads it: each note-on paired with the next end of its channel
// and key, first in first out.
SourceFile readSource(const fs::path& file) {
  SourceFile src;
  const RunResult r = runProgram({"/usr/bin/midicsv", file.string()});
  if (r.exitCode != 0) return src;
  std::map<std::pair<int, int>, std::vector<long>> open;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    const auto f = csvFields(line);
    if (f.size() >= 6 && f[2] == "Header") src.division = std::stol(f[5]);
    if (f.size() < 6 || (f[2] != "Note_on_c" && f[2] != "Note_off_c")) continue;
    const long time = std::stol(f[1]);
    const int ch = std::stoi(f[3]), key = std::stoi(f[4]), vel = std::stoi(f[5]);
    auto& starts = open[{ch, key}];
    if (f[2] == "Note_on_c" && vel > 0) {
      starts.push_back(time);
    } else if (!starts.empty()) {
      src.channels[ch].push_back({starts.front(), time, key});
      starts.erase(starts.begin());
    }
  }
  for (auto& [ch, notes] : src.channels)
    std::stable_sort(notes.begin(), notes.end(), [](const SourceNote& a, const SourceNote& b) { return a.start < b.start; });
  src.ok = src.division > 0;
  return src;
}

// One note sounds at a time: each starts at or after the end of the one before.
bool monophonic(const std::vector<SourceNote>& notes) {
  for (size_t i = 1; i < notes.size(); ++i)
    if (notes[i].start < notes[i - 1].end) return false;
  return true;
}

bool inPhoneRange(int key) { return key >= 57 && key <= 95; }

// The key a token's head stands for, -1 for a rest.
int keyOf(std::string_view token) {
  static const std::map<std::string, int> names = {{"C ", 0}, {"C#", 1}, {"D ", 2}, {"D#", 3}, {"E ", 4},  {"F ", 5},
                                                   {"F#", 6}, {"G ", 7}, {"G#", 8}, {"A ", 9}, {"A#", 10}, {"B ", 11}};
  if (token[2] == 'R') return -1;
  const std::string_view octave = token.substr(0, 2);
  const int base = octave == "< " ? 48 : octave == "  " ? 60 : octave == "> " ? 72 : 84;
  return base + names.at(std::string(token.substr(2, 2)));
}

struct Melody {
  std::map<long, int> starts;  // position in song ticks (a sixteenth is 3) -> key
  long end = 0;
};

// Where the notes of a melody begin: a note token that does not continue a tied one.
Melody melodyOf(const std::string& notes) {
  Melody m;
  bool tied = false;
  for (size_t i = 0; i + 8 <= notes.size(); i += 8) {
    const std::string_view t = std::string_view(notes).substr(i, 8);
    const int key = keyOf(t);
    if (key >= 0 && !tied) m.starts[m.end] = key;
    tied = key >= 0 && t[7] == '=';
    m.end += tokenTicks(std::string(t));
  }
  return m;
}

// No two notes begin within one sixteenth (a run of thirty-seconds cannot stay one line).
bool ownSixteenths(const std::vector<SourceNote>& notes, long division) {
  for (size_t i = 1; i < notes.size(); ++i)
    if (4 * notes[i].start / division == 4 * notes[i - 1].start / division) return false;
  return true;
}

struct Tally {
  int files = 0, refused = 0, channels = 0, notes = 0;
};

// Imports each melody channel of the package's files alone and looks for every source
// note that starts before the imported melody ends.
// Files whose division is not a multiple of twelve are refused by design and counted.
Tally checkFolder(const fs::path& folder, const std::vector<std::string>& extensions, bool onlyOwnSixteenths) {
  Tally tally;
  const fs::path app = fs::path(::testing::TempDir()) / ("real_files_" + std::to_string(::getpid()));
  fs::create_directories(app);
  MessageTable texts;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
    const SourceFile src = readSource(entry.path());
    if (!src.ok) continue;
    ++tally.files;
    if (src.division % 12 != 0) {
      ++tally.refused;
      continue;
    }
    for (const auto& [ch, notes] : src.channels) {
      const auto inRange = std::count_if(notes.begin(), notes.end(), [](const SourceNote& n) { return inPhoneRange(n.key); });
      if (ch == 9 || inRange < 20 || !monophonic(notes)) continue;
      if (onlyOwnSixteenths && !ownSixteenths(notes, src.division)) continue;
      SongState st;
      newSong(st, 2);
      ScriptedPrompter prompter;
      AutoNotePicker picker;
      const ImportResult r = ImportMidi(st, entry.path().string(), ChannelChoice::fromRows({ch + 1, kNoChoice, kNoChoice}),
                                        ImportContext{app.string(), texts, prompter, picker});
      const std::string where = entry.path().filename().string() + " channel " + std::to_string(ch + 1);
      EXPECT_NE(r.status, ImportStatus::Rejected) << where;
      EXPECT_EQ(st.song.Parts[1].Notes, "") << where << ": a melody takes one line";
      const Melody m = melodyOf(st.song.Parts[0].Notes);
      ++tally.channels;
      int missing = 0;
      for (const SourceNote& n : notes) {
        const long at = 3 * (4 * n.start / src.division);  // its sixteenth, rounded down
        if (!inPhoneRange(n.key) || at >= m.end) continue;
        ++tally.notes;
        const auto found = m.starts.find(at);
        if (found != m.starts.end() && found->second == n.key) continue;
        if (++missing <= 3)
          ADD_FAILURE() << where << ": key " << n.key << " at tick " << n.start << " (sixteenth " << at / 3
                        << ") is " << (found == m.starts.end() ? "missing" : "key " + std::to_string(found->second));
      }
      EXPECT_EQ(missing, 0) << where;
    }
  }
  fs::remove_all(app);
  return tally;
}

TEST(RealFiles, MelodyChannelsKeepEveryNoteAtItsSixteenth) {
  const fs::path folder = "/usr/share/planetblupi/music";
  if (!fs::exists(folder) || !fs::exists("/usr/bin/midicsv")) GTEST_SKIP() << "planetblupi-music-midi or midicsv missing";
  const Tally t = checkFolder(folder, {".mid"}, false);
  EXPECT_EQ(t.files, 10);
  EXPECT_EQ(t.refused, 0);
  EXPECT_GT(t.channels, 0);
  std::cout << t.channels << " melody channels of " << t.files << " files, " << t.notes << " notes checked\n";
}

// A second package: its melodies of notes one to a sixteenth at least.
TEST(RealFiles, OtherMelodiesOnTheGridKeepEveryNote) {
  const fs::path folder = "/usr/share/games/openttd/baseset/openmsx";
  if (!fs::exists(folder) || !fs::exists("/usr/bin/midicsv")) GTEST_SKIP() << "openttd-openmsx or midicsv missing";
  const Tally t = checkFolder(folder, {".mid"}, true);
  EXPECT_GT(t.files, t.refused);
  EXPECT_GT(t.channels, 0);
  std::cout << t.channels << " melody channels of " << t.files - t.refused << " files (" << t.refused
            << " refused for their division), " << t.notes << " notes checked\n";
}

}  // namespace
}  // namespace nt::test
