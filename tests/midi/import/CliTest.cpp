// The clean and import subcommands run as the user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../export/MidiReadBack.h"
#include "MidiFixtures.h"
#include "base/AtomicFile.h"
#include "midi/import/MidiCleaner.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"

#include <unistd.h>

namespace nt::test {
namespace {

namespace fs = std::filesystem;

// NT_APP_DIR is a macro set by the build, so these tests run the program from that folder and need
// it to be built first.
const fs::path kCli = fs::path(NT_APP_DIR) / "ninetone-cli";

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder. The
    // tests of one process reuse the name, which is why SetUp empties the folder before creating
    // it.
    m_dir = fs::path(::testing::TempDir()) / ("cli_import_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Runs ninetone-cli in the test folder; the arguments are our own paths, quoted.
  int run(const std::vector<std::string>& args, const std::string& stdoutFile = "/dev/null") {
    // The change of folder comes first so that anything the program writes under a relative name
    // lands in m_dir, where ImportExitCodes looks for a stray clean.mid. The single quotes keep
    // spaces in paths together; an argument must not contain a single quote itself.
    std::string cmd = "cd '" + m_dir.string() + "' && '" + kCli.string() + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " >'" + stdoutFile + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code. A shell that did not exit normally
    // gives -1, which matches no code a test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string file(const std::string& name, const std::string& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // bytes are on disk before the returned path is handed to the program.
    std::ofstream(m_dir / name, std::ios::binary) << bytes;
    return (m_dir / name).string();
  }
  std::string read(const fs::path& p) {
    std::string s;
    readWholeFile(p.string(), s);
    return s;
  }

  fs::path m_dir;
};

TEST_F(CliTest, CleanWritesTheNormalisedCopyOrRefuses) {
  const std::string source = smf(0, 480, {noteEvents({{0, 480, 60}, {480, 240, 62}})});
  const std::string out = (m_dir / "out.mid").string();
  ASSERT_EQ(run({"clean", file("in.mid", source), out}), 0);
  MidiCleaner c;
  std::vector<std::uint8_t> expected;
  ASSERT_EQ(c.cleanMidiBytes(source, expected), 0);
  EXPECT_EQ(read(out), std::string(expected.begin(), expected.end()));
  // Another reader finds the two notes, one after the other.
  const ReadBack rb = readBackFile(out);
  ASSERT_TRUE(rb.ok) << rb.diagnostics;
  ASSERT_EQ(rb.notes.size(), 2u);
  EXPECT_EQ(rb.notes[0].key, 60);
  EXPECT_EQ(rb.notes[1].key, 62);
  EXPECT_EQ(rb.notes[1].start - rb.notes[0].start, 480);

  EXPECT_EQ(run({"clean", file("bad.mid", smf(2, 480, {endOfTrack()})), (m_dir / "bad-out.mid").string()}), 1);
  EXPECT_FALSE(fs::exists(m_dir / "bad-out.mid"));
  EXPECT_EQ(run({"clean", out}), 2);
}

TEST_F(CliTest, ImportExitCodes) {
  const std::string good = file("good.mid", smf(0, 480, {noteEvents({{0, 432, 60}})}));
  const std::string song = (m_dir / "song.sng").string();
  // The three fields are the rows for melodies 1-3, 4-6 and 7-9, and a dash leaves a row empty.
  // The note of 432 ticks is a quarter of 480 less its silent tenth, so it is written as C 4.
  ASSERT_EQ(run({"import", good, song, "--channels", "1,-,-"}), 0);
  EXPECT_NE(read(song).find("@1 W:0 V:2 N:[NoName] A:1 D:127 R:1 S:1\r\n  C  4  \r\n"), std::string::npos);

  std::vector<Note> many;
  // Sixteenths start every 120 ticks and sound for 108. Each takes one token, so 1001 of them pass
  // the limit of 1000 a line: the import exits with 3 but still writes the song, here from melody
  // 4 on.
  for (int i = 0; i < 1001; ++i) many.push_back({120 * i, 108, 60});
  ASSERT_EQ(run({"import", file("long.mid", smf(0, 480, {noteEvents(many)})), song, "--channels", "-,1,-"}), 3);
  EXPECT_NE(read(song).find("@4 "), std::string::npos);

  // The earlier imports wrote this path, so it must go first or the check after the refused file
  // would find their song.
  fs::remove(song);
  EXPECT_EQ(run({"import", file("bad.mid", smf(1, 100, {endOfTrack()})), song, "--channels", "1,2,3"}), 1);
  EXPECT_FALSE(fs::exists(song));
  // In turn: a channel chosen twice, none chosen, 0 and 17 outside 1 to 16, two and four fields
  // instead of three, and a letter. The MIDI file is the one that imported above, so only the list
  // can cause exit 2.
  for (const char* channels : {"1,1,-", "-,-,-", "0,1,2", "17,-,-", "1,2", "1,2,3,4", "a,-,-"})
    EXPECT_EQ(run({"import", good, song, "--channels", channels}), 2) << channels;
  // The normalised copy lives in a private temporary folder, not in the current one.
  EXPECT_FALSE(fs::exists(m_dir / "clean.mid"));
}

TEST_F(CliTest, ImportPrintsItsReportAndChecksTheSongSize) {
  // 340 counted notes fit the phone, 341 do not: the song is written either way.
  struct Case {
    int notes;
    int exit;
  };
  for (const Case k : {Case{340, 0}, Case{341, 4}}) {
    std::vector<Note> quarters;
    for (int i = 0; i < k.notes; ++i) quarters.push_back({480 * i, 432, 60 + i % 12});
    const std::string song = (m_dir / "size.sng").string(), out = (m_dir / "report.txt").string();
    fs::remove(song);
    EXPECT_EQ(run({"import", file("size.mid", smf(0, 480, {noteEvents(quarters)})), song, "--channels", "1,-,-"}, out),
              k.exit)
        << k.notes;
    EXPECT_TRUE(fs::exists(song));
    EXPECT_EQ(read(out), "melodies 1-3: channel 1: " + std::to_string(k.notes) +
                             " notes taken, 0 outside the phone's range written as rests, 0 dropped (more than ten "
                             "at once), 0 dropped from chords, 0 too short for the phone's grid, not cut\nsong: " +
                             std::to_string(k.notes) + " counted notes of 340\n");
  }
  // An incomplete import is not checked for size: it already warns.
  std::vector<Note> many;
  for (int i = 0; i < 1001; ++i) many.push_back({120 * i, 108, 60});
  EXPECT_EQ(run({"import", file("long.mid", smf(0, 480, {noteEvents(many)})), (m_dir / "l.sng").string(), "--channels",
                 "1,-,-"}),
            3);
}

TEST_F(CliTest, ImportFitsOctavesAndReadsMidiAndKaraokeNames) {
  const std::string bass = smf(0, 480, {noteEvents({{0, 432, 36}, {480, 432, 43}}, 3)});
  const std::string song = (m_dir / "bass.sng").string(), out = (m_dir / "report.txt").string();
  for (const char* name : {"bass.midi", "bass.kar", "BASS.MID"}) {
    ASSERT_EQ(run({"import", file(name, bass), song, "--channels", "-,4,-", "--fit-octaves"}, out), 0) << name;
    EXPECT_NE(read(out).find("melodies 4-6: channel 4: 2 notes taken, 0 outside"), std::string::npos) << read(out);
    EXPECT_NE(read(out).find(", moved up 2 octaves\n"), std::string::npos) << read(out);
    EXPECT_NE(read(song).find("\r\n  C  4    G  4  \r\n"), std::string::npos) << name;
  }
  // Without the move every note lies outside the phone's range: written, but not a success.
  ASSERT_EQ(run({"import", file("bass.mid", bass), song, "--channels", "-,4,-"}, out), 5);
  EXPECT_NE(read(out).find("channel 4: 0 notes taken, 2 outside the phone's range"), std::string::npos);
  EXPECT_TRUE(fs::exists(song));
  // One note in range is enough; a channel without notes is no failure either.
  const std::string oneIn = smf(0, 480, {noteEvents({{0, 432, 36}, {480, 432, 60}}, 3)});
  EXPECT_EQ(run({"import", file("one.mid", oneIn), song, "--channels", "-,4,-"}), 0);
  EXPECT_EQ(run({"import", file("one.mid", oneIn), song, "--channels", "1,-,-"}), 0);
}

TEST_F(CliTest, AnExportedSongComesBackWithoutItsLeadIn) {
  // 6/8: the export leads in with two bars; part 2 opens with a bar of rest, which
  // stays. Notes come back, the tokens they are spelt with may differ.
  const std::string notes1 = std::string("> C  4  ") + "> D 12  " + "> E 12  " + "> F 12  " + "  R  4  " + "> G  2.|" +
                             "> G  4. ";
  const std::string part1 = notes1 + "  R  4. ";
  const std::string part2 = std::string("  R  2. ") + "  C  4. " + "  E  4. ";
  const std::string song = "{\r\nName:[Trip]\r\nSpeed:3\r\nRhythm:6/8\r\nShift:0\r\n}\r\n@1 W:0 V:2 N:[NoName] A:1 "
                           "D:127 R:1 S:1\r\n" + part1 + "\r\n@2 W:0 V:2 N:[NoName] A:1 D:127 R:1 S:1\r\n" + part2 +
                           "\r\n";
  const std::string midi = (m_dir / "trip.mid").string(), back = (m_dir / "back.sng").string();
  ASSERT_EQ(run({"export", file("trip.sng", song), midi}), 0);
  ASSERT_EQ(run({"import", midi, back, "--channels", "1,2,-", "--from-first-note"}), 0);
  SongState st;
  ASSERT_TRUE(readSongFile(st, back).ok());
  EXPECT_EQ(st.song.rhythmNumerator, 6);
  EXPECT_EQ(st.song.rhythmDenominator, 8);
  EXPECT_EQ(songNotesOf(st.song.parts[0].notes), songNotesOf(part1));
  EXPECT_EQ(songNotesOf(st.song.parts[3].notes), songNotesOf(part2));
  // Without the option every part gains the two bars of the lead-in.
  ASSERT_EQ(run({"import", midi, back, "--channels", "1,2,-"}), 0);
  SongState again;
  ASSERT_TRUE(readSongFile(again, back).ok());
  EXPECT_EQ(songNotesOf(again.song.parts[3].notes), songNotesOf("  R  2.   R  2. " + part2));
}

TEST_F(CliTest, RealFilesImportAndReadBack) {
  const fs::path folder = "/usr/share/planetblupi/music";
  if (!fs::exists(folder)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
  int files = 0, exported = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".mid") continue;
    ++files;
    // The normalised copy is a file every reader opens.
    const fs::path clean = m_dir / "clean-copy.mid";
    ASSERT_EQ(run({"clean", entry.path().string(), clean.string()}), 0) << entry.path();
    const ReadBack cleanRead = readBackFile(clean.string());
    EXPECT_TRUE(cleanRead.ok) << entry.path() << " " << cleanRead.diagnostics;
    EXPECT_FALSE(cleanRead.notes.empty()) << entry.path();
    for (const char* channels : {"1,2,3", "7,8,9", "10,6,5"}) {
      const fs::path song = m_dir / (entry.path().stem().string() + ".sng");
      const int rc = run({"import", entry.path().string(), song.string(), "--channels", channels});
      EXPECT_TRUE(rc == 0 || rc == 3) << entry.path() << " " << channels << " exit " << rc;
      // The written song is already laid out: reading it back and writing it again
      // gives the same bytes.
      const fs::path again = m_dir / "again.sng";
      ASSERT_EQ(run({"layout", song.string()}, again.string()), 0);
      EXPECT_EQ(read(again), read(song)) << entry.path() << " " << channels;
      // Exported, it sounds as the song holds it.
      const fs::path midi = m_dir / "again.mid";
      if (run({"export", song.string(), midi.string()}) != 0) continue;  // too large for the phone
      ++exported;
      const ReadBack rb = readBackFile(midi.string());
      ASSERT_TRUE(rb.ok) << entry.path() << " " << rb.diagnostics;
      SongState st;
      ASSERT_TRUE(readSongFile(st, song.string()).ok());
      relayoutSong(st);
      EXPECT_EQ(rb.notes, expectedNotes(st)) << entry.path() << " " << channels;
    }
  }
  EXPECT_GT(files, 0);
  EXPECT_GT(exported, 0);
  // One of them converts its two melody channels completely.
  const fs::path song = m_dir / "music005.sng";
  EXPECT_EQ(run({"import", (folder / "music005.mid").string(), song.string(), "--channels", "5,6,-"}), 0);
}

}  // namespace
}  // namespace nt::test
