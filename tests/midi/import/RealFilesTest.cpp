// Real MIDI files of Debian packages, read by another program (midicsv): every melody
// channel keeps each of its notes at its sixteenth and pitch through the import.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "../export/MidiReadBack.h"
#include "MidiFixtures.h"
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
      EXPECT_EQ(st.song.parts[1].notes, "") << where << ": a melody takes one line";
      const Melody m = melodyOf(st.song.parts[0].notes);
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


// Tunes as notation programs and music libraries write them: every note at its full
// written length, note-offs on the beat grid, tempo and time signature in a conductor
// track. Each voice is a line of "pitch:value" items: C4 is key 60, "r" a rest; a value
// is 1, 2, 4, 8, 16 or 32, "." dotted, "t" a triplet (two thirds of it).
struct Voice {
  int channel;
  std::string notes;
};
struct Tune {
  const char* name;
  int division;
  int numerator, denominator;
  std::vector<Voice> voices;
  bool offAsVelocityZero = false;
};

std::vector<Note> parseVoice(const std::string& text, int division) {
  static const std::map<char, int> letters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  std::vector<Note> notes;
  std::istringstream in(text);
  std::string item;
  long at = 0;
  while (in >> item) {
    if (item == "|") continue;
    const size_t colon = item.find(':');
    std::string value = item.substr(colon + 1);
    const bool triplet = value.back() == 't';
    if (triplet) value.pop_back();
    const bool dotted = value.back() == '.';
    if (dotted) value.pop_back();
    long ticks = 4L * division / std::stol(value);
    if (dotted) ticks = ticks * 3 / 2;
    if (triplet) ticks = ticks * 2 / 3;
    const std::string pitch = item.substr(0, colon);
    if (pitch != "r") {
      int key = letters.at(pitch[0]);
      size_t i = 1;
      if (pitch[i] == '#') ++key, ++i;
      if (pitch[i] == 'b') --key, ++i;
      key += 12 * (std::stoi(pitch.substr(i)) + 1);
      notes.push_back({at, ticks, key});
    }
    at += ticks;
  }
  return notes;
}

// Folk songs, hymn tunes, a four-part chorale, tunes with triplet eighths: written from
// their scores, in the phone's range.
const std::vector<Tune>& tunes() {
  static const std::vector<Tune> t = {
      {"Frere Jacques", 480, 4, 4,
       {{0, "G4:4 A4:4 B4:4 G4:4 | G4:4 A4:4 B4:4 G4:4 | B4:4 C5:4 D5:2 | B4:4 C5:4 D5:2 | "
            "D5:8 E5:8 D5:8 C5:8 B4:4 G4:4 | D5:8 E5:8 D5:8 C5:8 B4:4 G4:4 | G4:4 D4:4 G4:2 | G4:4 D4:4 G4:2"}}},
      {"Old Hundredth", 384, 4, 4,
       {{0, "G4:2 G4:4 F#4:4 | E4:4 D4:4 G4:4 A4:4 | B4:2 r:2 | B4:2 B4:4 B4:4 | A4:4 G4:4 C5:4 B4:4 | A4:2 r:2 | "
            "G4:2 A4:4 B4:4 | G4:4 E4:4 F#4:4 G4:4 | A4:2 r:2 | D5:2 B4:4 G4:4 | A4:4 C5:4 B4:4 A4:4 | G4:1"}},
       true},
      {"Greensleeves", 960, 6, 8,
       {{0, "r:2. | r:4 r:8 r:8 r:8 A4:8 | C5:4 D5:8 E5:8. F5:16 E5:8 | D5:4 B4:8 G4:8. A4:16 B4:8 | "
            "C5:4 A4:8 A4:8. G#4:16 A4:8 | B4:4 G#4:8 E4:4 A4:8 | C5:4 D5:8 E5:8. F5:16 E5:8 | "
            "D5:4 B4:8 G4:8. A4:16 B4:8 | C5:8. B4:16 A4:8 G#4:8. F#4:16 G#4:8 | A4:4. A4:4."}}},
      {"Jesu, Joy of Man's Desiring", 960, 3, 4,
       {{0, "G4:8t A4:8t B4:8t D5:8t C5:8t C5:8t E5:8t D5:8t D5:8t | G5:8t F#5:8t G5:8t D5:8t B4:8t G4:8t "
            "A4:8t B4:8t C5:8t | D5:8t E5:8t D5:8t C5:8t B4:8t A4:8t B4:8t G4:8t E4:8t | "
            "F#4:8t G4:8t A4:8t D4:8t F#4:8t A4:8t C5:8t B4:8t A4:8t | B4:2."}}},
      {"Scarborough Fair, a triplet at each close", 480, 3, 4,
       {{0, "D5:2 D5:4 | A5:4 A5:4 E5:4 | F5:4. E5:8 D5:4 | E5:2. | r:4 A5:4 C6:4 | B5:4 A5:8t G5:8t E5:8t F#5:4 | "
            "D5:2. | r:2 A5:4 | A5:2 A5:4 | G5:4 E5:4 E5:4 | D5:8t C5:8t A4:8t C5:4 D5:4 | A4:2."}}},
      // The first phrase of the hymn set for four voices, on four channels.
      {"Chorale on four channels", 480, 4, 4,
       {{0, "G5:2 G5:4 F#5:4 | E5:4 D5:4 G5:4 A5:4 | B5:2 r:2 | G5:1"},
        {1, "D5:2 D5:4 D5:4 | B4:4 A4:4 D5:4 D5:4 | D5:2 r:2 | D5:1"},
        {2, "B4:2 B4:4 A4:4 | G4:4 F#4:4 B4:4 F#4:4 | B4:2 r:2 | B4:1"},
        {3, "G4:2 G4:4 D4:4 | E4:4 D4:4 G4:4 D4:4 | G4:2 r:2 | G4:1"}}},
  };
  return t;
}

std::string tuneFile(const Tune& tune) {
  const int p = tune.denominator == 2 ? 1 : tune.denominator == 4 ? 2 : tune.denominator == 8 ? 3 : 4;
  std::vector<std::string> tracks{ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) +
                                  ev(0, {0xFF, 0x58, 0x04, tune.numerator, p, 24, 8}) + endOfTrack()};
  for (const Voice& v : tune.voices)
    tracks.push_back(noteEvents(parseVoice(v.notes, tune.division), v.channel, tune.offAsVelocityZero));
  std::string out = header(1, static_cast<int>(tracks.size()), tune.division);
  for (const auto& t : tracks) out += track(t);
  return out;
}

// A melody's notes: start (song ticks) -> key and length, tied pieces joined.
std::map<long, std::pair<int, long>> notesOfMelody(const std::string& text) {
  std::map<long, std::pair<int, long>> notes;
  long at = 0, last = -1;
  bool tied = false;
  for (size_t i = 0; i + 8 <= text.size(); i += 8) {
    const std::string_view t = std::string_view(text).substr(i, 8);
    const int key = keyOf(t);
    const long ticks = tokenTicks(std::string(t));
    if (key >= 0 && tied && notes[last].first == key)
      notes[last].second += ticks;
    else if (key >= 0)
      notes[last = at] = {key, ticks};
    tied = key >= 0 && (t[7] == '=' || t[7] == '|');
    at += ticks;
  }
  return notes;
}

class TunesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/midicsv")) GTEST_SKIP() << "midicsv missing (scripts/install-deps --dev)";
    m_dir = fs::path(::testing::TempDir()) / ("tunes_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  fs::path write(const Tune& tune) {
    const fs::path file = m_dir / (std::string(tune.name).substr(0, 8) + ".mid");
    std::ofstream(file, std::ios::binary) << tuneFile(tune);
    return file;
  }

  ImportResult import(const fs::path& file, std::array<int, 3> rows, SongState& st) {
    newSong(st, 2);
    MessageTable texts;
    ScriptedPrompter prompter;
    AutoNotePicker picker;
    return ImportMidi(st, file.string(), ChannelChoice::fromRows(rows), ImportContext{m_dir.string(), texts, prompter, picker});
  }

  fs::path m_dir;
};

// Every note of each voice, as midicsv reads the file, is in its melody at its exact
// start, pitch and length, and the melody holds nothing else.
TEST_F(TunesTest, EveryNoteAtItsStartPitchAndLength) {
  int checked = 0;
  for (const Tune& tune : tunes()) {
    const fs::path file = write(tune);
    const SourceFile src = readSource(file);
    ASSERT_TRUE(src.ok) << tune.name;
    for (size_t v = 0; v < tune.voices.size(); ++v) {
      const int ch = tune.voices[v].channel;
      SongState st;
      const ImportResult r = import(file, {ch + 1, kNoChoice, kNoChoice}, st);
      ASSERT_TRUE(r.ok()) << tune.name;
      EXPECT_EQ(st.song.rhythmNumerator, tune.numerator) << tune.name;
      EXPECT_EQ(st.song.parts[1].notes, "") << tune.name << ": a tune takes one line";
      EXPECT_EQ(r.report.channels.at(0).notesTooShort, 0) << tune.name;
      const auto melody = notesOfMelody(layoutBars(st.song.parts[0].notes, tune.numerator, tune.denominator));
      const auto& notes = src.channels.at(ch);
      EXPECT_EQ(melody.size(), notes.size()) << tune.name << " voice " << v;
      for (const SourceNote& n : notes) {
        const long at = 12 * n.start / src.division, length = 12 * (n.end - n.start) / src.division;
        const auto found = melody.find(at);
        ASSERT_TRUE(found != melody.end()) << tune.name << ": no note at " << at << "\n" << st.song.parts[0].notes;
        EXPECT_EQ(found->second, std::make_pair(n.key, length)) << tune.name << " at " << at << "\n"
                                                                << st.song.parts[0].notes;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 200);
}

// The chorale with its four voices on one channel: the tune on top, the bass and the
// alto stay whole; the tenor is what the chords leave out.
TEST_F(TunesTest, AChoraleOnOneChannelKeepsItsTuneOnTop) {
  Tune chorale = tunes().back();
  for (Voice& v : chorale.voices) v.channel = 0;
  const fs::path file = write(chorale);
  const SourceFile src = readSource(file);
  ASSERT_TRUE(src.ok);
  SongState st;
  const ImportResult r = import(file, {1, kNoChoice, kNoChoice}, st);
  ASSERT_TRUE(r.ok());
  std::map<long, std::vector<std::pair<int, long>>> kept;
  for (int part = 0; part < 3; ++part)
    for (const auto& [at, note] : notesOfMelody(layoutBars(st.song.parts[static_cast<size_t>(part)].notes, 4, 4)))
      kept[at].push_back(note);
  // The voices, told apart by pitch at each instant: highest, lowest, the rest.
  std::map<long, std::vector<std::pair<int, long>>> chords;
  for (const SourceNote& n : src.channels.at(0))
    chords[12 * n.start / src.division].push_back({n.key, 12 * (n.end - n.start) / src.division});
  int tenor = 0;
  for (auto& [at, chord] : chords) {
    std::sort(chord.begin(), chord.end());
    ASSERT_EQ(chord.size(), 4u);
    std::vector<std::pair<int, long>> expected{chord[0], chord[2], chord[3]};
    auto got = kept[at];
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "at " << at;
    ++tenor;
  }
  EXPECT_EQ(r.report.channels.at(0).notesDroppedFromChords, tenor);
}

// Triplet sixteenths and thirty-seconds cannot all stay: one voice keeps one line, the
// notes that stay keep their pitches in order at their sixteenths, and the others are
// counted as too short for the grid.
TEST_F(TunesTest, ATuneOfTripletSixteenthsStaysOneLine) {
  const Tune toccata{"Toccata", 480, 4, 4,
                     {{0, "A5:32 G5:32 A5:8. r:4 G5:16t F5:16t E5:16t D5:16t C#5:16t D5:16t r:4 | "
                          "A4:32 G4:32 A4:8. r:4 E4:8 F4:8 C#4:8 D4:8 | D4:1"}}};
  const fs::path file = write(toccata);
  const SourceFile src = readSource(file);
  ASSERT_TRUE(src.ok);
  SongState st;
  const ImportResult r = import(file, {1, kNoChoice, kNoChoice}, st);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(st.song.parts[1].notes, "");
  const auto melody = notesOfMelody(st.song.parts[0].notes);
  const auto& notes = src.channels.at(0);
  size_t next = 0;
  for (const auto& [at, note] : melody) {
    // Each kept note is the first source note of its sixteenth, in order.
    while (next < notes.size() && 3 * (4 * notes[next].start / src.division) < at) ++next;
    ASSERT_LT(next, notes.size());
    EXPECT_EQ(3 * (4 * notes[next].start / src.division), at);
    EXPECT_EQ(note.first, notes[next].key) << "at " << at;
    ++next;
  }
  EXPECT_EQ(static_cast<int>(melody.size()) + r.report.channels.at(0).notesTooShort, static_cast<int>(notes.size()));
  EXPECT_GT(r.report.channels.at(0).notesTooShort, 0);
}

}  // namespace
}  // namespace nt::test
