/*
 * Builds small MIDI files in memory, runs them through summariseMidi and compares the sixteen
 * channel records with values worked out by hand. Later tests hold the summary against two other
 * readers: MidiCleaner, which must accept and refuse the same damaged bytes, and midicsv, whose
 * listing of installed music is tallied again here. The file form, summariseMidiFile, is tested
 * for its own refusals of directories, missing files and files over the size limit. The tests
 * share no state, so each can run alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "../../ProgramRun.h"
#include "../export/MidiReadBack.h"
#include "MidiFixtures.h"
#include "midi/import/ChannelSummary.h"
#include "midi/import/MidiCleaner.h"

namespace nt::test {
namespace {

namespace fs = std::filesystem;

// The length goes into a single byte, and a MIDI length holds only seven bits per byte, so a name
// must stay below 128 bytes.
std::string named(std::string_view name) {
  std::string e = ev(0, {0xFF, 0x03, static_cast<int>(name.size())});
  return e + std::string(name);
}

TEST(ChannelSummary, CountsRangeProgramAndTrackNamePerChannel) {
  // Track 2 holds channel 1 (named "Lead") and a few notes of channel 2; track 3 most
  // of channel 2, whose later program change loses against track 2's earlier one.
  const std::string lead = named("Lead") + ev(0, {0xC1, 40}) + ev(0, {0xC0, 73}) +
                           ev(0, {0x90, 50, 90}) + ev(10, {0x90, 50, 0}) +  // velocity 0 ends, is no note
                           ev(0, {0x90, 96, 90}) + ev(10, {0x80, 96, 0}) + ev(0, {0x91, 60, 90}) +
                           ev(10, {0x81, 60, 0}) + endOfTrack();
  // A status byte where a program belongs (0x9B) is no program at all.
  // Its name is in the legacy code page: "ピアノ" in Shift-JIS.
  const std::string second = named("\x83\x73\x83\x41\x83\x6D") + ev(5, {0xC1, 48}) + ev(0, {0xC2, 0x9B}) + noteEvents({{0, 10, 57}, {20, 10, 95}, {40, 10, 70}}, 1);
  // noteEvents counts channels from 0, so the 1 passed above is channel 2, the one status 0x91
  // addresses. That channel gets key 60 from one track and 57, 95 and 70 from the other: four
  // notes, with both ends of the range counted as inside.
  const MidiFileSummary s = summariseMidi(smf(1, 96, {named("Song") + endOfTrack(), lead, second}));
  ASSERT_TRUE(s.accepted()) << refusalText(s.refusal).english;
  const ChannelSummary& one = s.channels[0];
  EXPECT_EQ(one.channel, 1);
  EXPECT_EQ(one.notes, 2);
  EXPECT_EQ(one.notesInRange, 0);  // 50 and 96 lie just outside 57..95
  EXPECT_EQ(one.lowestKey, 50);
  EXPECT_EQ(one.highestKey, 96);
  EXPECT_EQ(one.program, 73);
  EXPECT_EQ(one.trackName, "Lead");
  const ChannelSummary& two = s.channels[1];
  EXPECT_EQ(two.notes, 4);
  EXPECT_EQ(two.notesInRange, 4);
  EXPECT_EQ(two.lowestKey, 57);
  EXPECT_EQ(two.highestKey, 95);
  EXPECT_EQ(two.program, 40);
  EXPECT_EQ(two.trackName, "ピアノ");
  EXPECT_EQ(s.channels[2].program, -1);
  // Silent channels still have a record with their number, counted from 1 although the index
  // counts from 0. Their keys are -1 because 0 is a valid MIDI key.
  for (size_t c = 2; c < 16; ++c) {
    EXPECT_FALSE(s.channels[c].hasNotes());
    EXPECT_EQ(s.channels[c].channel, static_cast<int>(c) + 1);
    EXPECT_EQ(s.channels[c].lowestKey, -1);
  }
}

TEST(ChannelSummary, RefusedFilesGiveTheReason) {
  const std::string notes = noteEvents({{0, 96, 60}});
  struct Case {
    const char* name;
    std::string bytes;
    MidiRefusal refusal;
  };
  // The two cut cases are taken from this file. Eleven bytes end inside the 14-byte header, and
  // dropping the last two bytes ends inside the end-of-track event.
  const std::string good = smf(0, 96, {notes});
  // Each row departs from a readable file in one respect, so that the reason is unambiguous.
  // Examples: 0xE728 has bit 15 set, which marks a time-code division; 100 leaves 4 when divided
  // by 12; the bad tempo carries two data bytes where a tempo needs three.
  const std::vector<Case> cases = {
      {"empty", "", MidiRefusal::NoHeader},
      {"text", "hello, this is not MIDI at all", MidiRefusal::NoHeader},
      {"cut in the header", good.substr(0, 11), MidiRefusal::HeaderCut},
      {"cut in a track", good.substr(0, good.size() - 2), MidiRefusal::TrackCut},
      {"time code", smf(1, 0xE728, {notes}), MidiRefusal::TimeCode},
      {"division 100", smf(1, 100, {notes}), MidiRefusal::DivisionNot12},
      {"division 0 with notes", smf(1, 0, {notes}), MidiRefusal::ZeroDivision},
      {"format 2", smf(2, 96, {notes}), MidiRefusal::Format2},
      {"format 3", smf(3, 96, {notes}), MidiRefusal::FormatUnknown},
      {"format 0, two tracks", smf(0, 96, {notes, notes}), MidiRefusal::Format0Tracks},
      {"no track", header(1, 0, 96), MidiRefusal::NoTrack},
      {"track beyond count", header(1, 1, 96) + track(notes) + track(notes), MidiRefusal::TrackBeyondCount},
      {"undefined status", smf(1, 96, {ev(0, {0xF4}) + endOfTrack()}), MidiRefusal::BadStatus},
      {"bad tempo", smf(1, 96, {ev(0, {0xFF, 0x51, 0x02, 1, 2}) + notes}), MidiRefusal::BadTempo},
      {"unknown chunk", header(1, 1, 96) + chunk("XFIH", "ab") + track(notes), MidiRefusal::UnknownChunk},
  };
  for (const Case& c : cases) {
    const MidiFileSummary s = summariseMidi(c.bytes);
    EXPECT_EQ(s.refusal, c.refusal) << c.name << ": " << refusalText(s.refusal).english;
    EXPECT_FALSE(s.accepted()) << c.name;
    EXPECT_FALSE(refusalText(s.refusal).english.empty()) << c.name;
    // A refusal must not leave counts behind from the part that was read before the fault.
    for (const ChannelSummary& ch : s.channels) EXPECT_EQ(ch.notes, 0) << c.name;
  }
  // The uncut file passes, so the two cuts above are refused for what they lack.
  EXPECT_TRUE(summariseMidi(good).accepted());
  // Division 0 without notes places nothing on the grid and is read.
  EXPECT_TRUE(summariseMidi(smf(1, 0, {endOfTrack()})).accepted());
}

// The dialog's verdict is the import's: every file the summary accepts, the cleaner
// accepts, and the other way round, over seeded random damage of a real-looking file.
TEST(ChannelSummary, VerdictIsTheImportsOnDamagedFiles) {
  // The seed is fixed and the raw generator output is used, whose sequence the standard
  // prescribes. A failing case number therefore points to the same bytes on the next run.
  std::mt19937 rng(20261224);
  const std::string base =
      smf(1, 480, {named("T") + ev(0, {0xFF, 0x51, 0x03, 7, 0xA1, 0x20}) + endOfTrack(),
                   noteEvents({{0, 480, 60}, {480, 240, 64}, {960, 960, 67}}, 0),
                   noteEvents({{0, 1920, 48}, {0, 1920, 55}}, 9)});
  int accepted = 0, refused = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string bytes = base;
    // One to three damages per file, each drawn on the result of the one before.
    const int damage = 1 + static_cast<int>(rng() % 3);
    for (int d = 0; d < damage; ++d) {
      const size_t at = rng() % bytes.size();
      // Overwrites a byte, cuts the file at the position, or inserts a byte there. As the position
      // is below the size, a cut removes at least one byte, and at position 0 it removes all of
      // them.
      switch (rng() % 3) {
        case 0: bytes[at] = static_cast<char>(rng()); break;
        case 1: bytes.resize(at); break;
        default: bytes.insert(at, 1, static_cast<char>(rng())); break;
      }
      // Leaves the damage loop, not the switch: the next position would be taken modulo a size of
      // zero.
      if (bytes.empty()) break;
    }
    MidiCleaner cleaner;
    std::vector<std::uint8_t> out;
    const bool cleanerAccepts = cleaner.cleanMidiBytes(bytes, out) == 0;
    const MidiFileSummary s = summariseMidi(bytes);
    ASSERT_EQ(s.accepted(), cleanerAccepts) << "case " << i << ": " << refusalText(s.refusal).english;
    (cleanerAccepts ? accepted : refused)++;
  }
  // Both sides were exercised.
  EXPECT_GT(accepted, 50);
  // Without these two minimums the test could pass on files that are all refused, where agreement
  // proves little.
  EXPECT_GT(refused, 50);
}

TEST(ChannelSummary, FilesThatAreNotRegularOrTooLargeAreNotRead) {
  const std::string dir = makeTempDir();
  EXPECT_EQ(summariseMidiFile(dir).refusal, MidiRefusal::NotRegularFile);
  EXPECT_EQ(summariseMidiFile(dir + "/missing.mid").refusal, MidiRefusal::CannotRead);
  const std::string big = dir + "/big.mid";
  const std::string good = smf(0, 96, {noteEvents({{0, 96, 60}})});
  {
    // The inner block closes the stream, so the bytes are on disk before the file is resized.
    std::ofstream out(big, std::ios::binary);
    out << good;
  }
  // At the limit the file is read (and refused for what follows its track); one byte
  // more and it is not read at all.
  fs::resize_file(big, static_cast<std::uintmax_t>(kMaxMidiFileBytes));
  // Growing the file fills it with zero bytes after the track. The check only rules out the size
  // as the reason and leaves the actual refusal open.
  EXPECT_NE(summariseMidiFile(big).refusal, MidiRefusal::TooLarge);
  fs::resize_file(big, static_cast<std::uintmax_t>(kMaxMidiFileBytes) + 1);
  EXPECT_EQ(summariseMidiFile(big).refusal, MidiRefusal::TooLarge);
  // Shrinking back leaves exactly the original bytes, so the same path is now accepted.
  fs::resize_file(big, good.size());
  EXPECT_TRUE(summariseMidiFile(big).accepted());
  fs::remove_all(dir);
}

// A number outside 0..127 gives an empty name. A key's octave is key / 12 without an offset: 61 /
// 12 is 5 with remainder 1, hence C#5, and key 0 is C0.
TEST(ChannelSummary, NamesOfProgramsAndKeys) {
  EXPECT_EQ(generalMidiName(0), "Acoustic Grand Piano");
  EXPECT_EQ(generalMidiName(73), "Flute");
  EXPECT_EQ(generalMidiName(127), "Gunshot");
  EXPECT_EQ(generalMidiName(128), "");
  EXPECT_EQ(generalMidiName(-1), "");
  // Key 57 is the phone's lowest note, A of octave 4; 95 its highest, B of octave 7.
  EXPECT_EQ(keyName(kLowestPhoneKey), "A4");
  EXPECT_EQ(keyName(kHighestPhoneKey), "B7");
  EXPECT_EQ(keyName(61), "C#5");
  EXPECT_EQ(keyName(0), "C0");
  EXPECT_EQ(keyName(128), "");
}

// Real files, compared with an independent reader: per channel the notes, their
// lowest and highest key, and the first program change.
TEST(ChannelSummary, RealFilesAgreeWithMidicsv) {
  const fs::path folder = "/usr/share/planetblupi/music";
  if (!fs::exists(folder)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".mid") continue;
    ++files;
    const MidiFileSummary s = summariseMidiFile(entry.path().string());
    ASSERT_TRUE(s.accepted()) << entry.path() << ": " << refusalText(s.refusal).english;
    const RunResult r = runProgram({"/usr/bin/midicsv", entry.path().string()});
    ASSERT_EQ(r.exitCode, 0) << entry.path();
    // Only the counts start at zero. The other arrays start at -1, the value the summary uses for
    // a channel without notes or program, so silent channels compare equal too.
    std::array<int, 16> notes{}, low, high, program;
    low.fill(-1);
    high.fill(-1);
    program.fill(-1);
    std::array<long, 16> programAt;
    programAt.fill(-1);
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
      const auto f = csvFields(line);
      // The fields are track, tick, type, channel from 0, key and velocity. A note-on with
      // velocity 0 ends a note and is not counted.
      if (f.size() >= 6 && f[2] == "Note_on_c" && std::stoi(f[5]) > 0) {
        const size_t c = static_cast<size_t>(std::stoi(f[3]));
        const int key = std::stoi(f[4]);
        ++notes[c];
        // The lowest key needs the test for -1, which is below every key; for the highest, max
        // gets past -1 by itself.
        if (low[c] < 0 || key < low[c]) low[c] = key;
        high[c] = std::max(high[c], key);
      } else if (f.size() >= 5 && f[2] == "Program_c") {
        const size_t c = static_cast<size_t>(std::stoi(f[3]));
        const long at = std::stol(f[1]);
        // The listing goes track by track, so a later line can have an earlier tick. Ticks are
        // compared, and on a tie the line listed first stays.
        if (programAt[c] < 0 || at < programAt[c]) {
          programAt[c] = at;
          program[c] = std::stoi(f[4]);
        }
      }
    }
    for (size_t c = 0; c < 16; ++c) {
      EXPECT_EQ(s.channels[c].notes, notes[c]) << entry.path() << " channel " << c + 1;
      EXPECT_EQ(s.channels[c].lowestKey, low[c]) << entry.path() << " channel " << c + 1;
      EXPECT_EQ(s.channels[c].highestKey, high[c]) << entry.path() << " channel " << c + 1;
      EXPECT_EQ(s.channels[c].program, program[c]) << entry.path() << " channel " << c + 1;
    }
  }
  // A folder that exists but holds no .mid file would otherwise pass without comparing anything.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace nt::test
