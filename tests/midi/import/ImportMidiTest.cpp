/*
 * Imports small MIDI files into a song and checks the melodies, the song's settings and the
 * messages shown to the user. The fixture supplies what an import needs besides the file: a
 * folder, a new song, the message texts, a prompter that records what it shows, and a picker. Each
 * test writes its file into the folder, runs import() and then looks at the result, the song and
 * the prompter together. The tests at the end call the inner steps directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MidiFixtures.h"
#include "base/ScriptedPrompter.h"
#include "midi/import/ImportMidi.h"
#include "midi/import/clsMIDIClean.h"
#include "song/SongFile.h"

#include <unistd.h>

namespace nt::test {
namespace {

namespace fs = std::filesystem;

// Counts how often a choice was needed while still choosing automatically, so no test waits for an
// answer.
struct CountingPicker : AutoNotePicker {
  int shown = 0;
  void selectNotes(NoteCandidates& c) override {
    ++shown;
    AutoNotePicker::selectNotes(c);
  }
};

class ImportMidiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app = fs::path(::testing::TempDir()) / ("import_app_" + std::to_string(::getpid()));
    fs::remove_all(m_app);
    fs::create_directories(m_app);
    // A new song is called NoTitle, while an import without a track name sets NoName. That
    // difference lets the rejection test see that the song was not touched.
    sbNewSong(m_state, 2);
  }
  void TearDown() override { fs::remove_all(m_app); }

  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = m_app / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

  ImportResult import(const std::string& path, std::array<int, 3> rows) {
    return ImportMidi(m_state, path, ChannelChoice::fromRows(rows), ImportContext{m_app.string(), m_texts, m_prompter, m_picker});
  }

  // Returns the text of each of the nine parts in order, so comparing the whole list also shows
  // that no other part was filled.
  std::vector<std::string> notes() const {
    std::vector<std::string> n;
    for (const auto& p : m_state.song.Parts) n.push_back(p.Notes);
    return n;
  }

  fs::path m_app;
  SongState m_state;
  MessageTable m_texts;
  ScriptedPrompter m_prompter;
  CountingPicker m_picker;
};

// Holds the settings events of a format 1 file, whose first track has no notes, and closes the
// track.
std::string conductor(std::string events) { return events + endOfTrack(); }

TEST_F(ImportMidiTest, ChannelOfTheSecondRowFillsMelodiesFourToSix) {
  // The tempo bytes 07 A1 20 are 500000 microseconds a quarter, 120 beats a minute. The time
  // signature stores its lower number as a power of two: 03 02 is 3/4. Channel 9 in the bytes is
  // 10 in the rows, and the D on channel 0 was not chosen, so it must not appear in any part.
  const std::string file =
      smf(1, 480, {conductor(ev(0, {0xFF, 0x03, 0x04, 'T', 'u', 'n', 'e'}) + ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) +
                             ev(0, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08})),
                   noteEvents({{0, 432, 60}, {480, 432, 64}, {480, 432, 67}}, 9), noteEvents({{0, 432, 62}}, 0)});
  const ImportResult r = import(write("tune.mid", file), {kNoChoice, 10, kNoChoice});
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(m_prompter.shown.empty());
  EXPECT_EQ(m_state.song.Name, "Tune");
  EXPECT_EQ(m_state.song.Speed, 2);  // 120 beats a minute
  EXPECT_EQ(m_state.song.RhythmNumerator, 3);
  EXPECT_EQ(m_state.song.RhythmDenominator, 4);
  EXPECT_EQ(notes(), (std::vector<std::string>{"", "", "", "  C  4    E  4  ", "  R  4    G  4  ", "", "", "", ""}));
  for (const auto& p : m_state.song.Parts) EXPECT_EQ(p.Volume, 2);
  EXPECT_FALSE(fs::exists(m_app / "clean.mid"));
}

// A track name that would close the name's brackets and start new lines in the saved
// song: the saved file reads back with the imported speed, notes and volumes.
TEST_F(ImportMidiTest, TrackNameCannotRewriteTheSavedSong) {
  const std::string evil = "Evil]\r\nSpeed:1\r\n}\r\n@2 W:1 V:5 N:[x]\r\nC1C1";
  // The length is written as a single byte, so the name must stay below 128 bytes.
  const std::string name = vlq(0) + "\xFF\x03" + static_cast<char>(evil.size()) + evil;
  const std::string file = smf(1, 480, {conductor(name + ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})),
                                        noteEvents({{0, 432, 60}}, 0)});
  ASSERT_TRUE(import(write("evil.mid", file), {1, kNoChoice, kNoChoice}).ok());
  // The closing bracket, the carriage return and the line feed each become one question mark, so
  // "]" with a line break gives three and a line break alone gives two. The opening bracket and
  // the brace stay.
  EXPECT_EQ(m_state.song.Name, "Evil???Speed:1??}??@2 W:1 V:5 N:[x???C1C1");
  // Copied before the song is written, so the file is compared with what the import produced.
  const Song imported = m_state.song;

  const std::string saved = (m_app / "evil.sng").string();
  ASSERT_TRUE(bWriteSongFile(m_state, saved));
  SongState back;
  sbNewSong(back, 2);
  ASSERT_EQ(lReadSongFile(back, saved), 0);
  EXPECT_EQ(back.song.Name, imported.Name);
  // Had the name got through as lines of its own, it could have set speed 1, and wave 1 and volume
  // 5 for the second melody. The checks here and in the loop would show any of these.
  EXPECT_EQ(back.song.Speed, 2);
  for (size_t i = 0; i < kPartCount; ++i) {
    EXPECT_EQ(back.song.Parts[i].Notes, imported.Parts[i].Notes) << i;
    EXPECT_EQ(back.song.Parts[i].Volume, imported.Parts[i].Volume) << i;
    EXPECT_EQ(back.song.Parts[i].Wave, 0) << i;
  }
}

TEST_F(ImportMidiTest, FileWithoutSettingsGetsTheDefaults) {
  // The file counts 96 ticks to a quarter, so its note of 96 becomes a quarter of 480 in the
  // normalised copy and is written as C 4.
  ASSERT_TRUE(import(write("plain.mid", smf(0, 96, {noteEvents({{0, 96, 60}})})), {1, kNoChoice, kNoChoice}).ok());
  EXPECT_EQ(m_state.song.Name, "NoName");
  EXPECT_EQ(m_state.song.Speed, 3);
  EXPECT_EQ(m_state.song.RhythmNumerator, 4);
  EXPECT_EQ(m_state.song.RhythmDenominator, 4);
  EXPECT_EQ(m_state.song.Parts[0].Notes, "  C  4  ");
}

TEST_F(ImportMidiTest, LinesOfRestsOnlyAreNotCopied) {
  // Keys outside the phone's range become rests; a channel of them leaves its parts empty.
  ASSERT_TRUE(import(write("low.mid", smf(0, 480, {noteEvents({{0, 432, 40}, {480, 432, 100}})})), {1, 2, kNoChoice}).ok());
  EXPECT_EQ(notes(), std::vector<std::string>(9, ""));
}

TEST_F(ImportMidiTest, RejectedFileShowsErr18AndLeavesTheSong) {
  // A division with its top bit set, as in 0xE728, counts frames of a time code instead of ticks
  // to a quarter. Such a file is refused for its header.
  const ImportResult r = import(write("timecode.mid", smf(1, 0xE728, {noteEvents({{0, 10, 60}})})), {1, 2, 3});
  EXPECT_EQ(r.status, ImportStatus::Rejected);
  EXPECT_EQ(r.fault, SmfFault::BadHeader);
  EXPECT_EQ(m_prompter.keys(), std::vector<std::string>{"Err18"});
  EXPECT_EQ(m_prompter.shown[0].title, "Error Message");
  EXPECT_EQ(m_state.song.Name, "NoTitle");
  EXPECT_FALSE(fs::exists(m_app / "clean.mid"));

  // Cleared so that the one Err18 expected below can only come from the second import. A missing
  // file has a fault of its own but shows the same message.
  m_prompter.shown.clear();
  EXPECT_EQ(import((m_app / "missing.mid").string(), {1, 2, 3}).fault, SmfFault::CannotRead);
  EXPECT_EQ(m_prompter.keys(), std::vector<std::string>{"Err18"});
}

TEST_F(ImportMidiTest, UnfinishedChannelShowsErr17AndKeepsItsLines) {
  std::vector<Note> sixteenths;
  for (int i = 0; i < 1001; ++i) sixteenths.push_back({120 * i, 108, 60});
  const ImportResult r = import(write("long.mid", smf(1, 480, {noteEvents(sixteenths, 0), noteEvents({{0, 432, 64}}, 1)})),
                                {1, 2, kNoChoice});
  EXPECT_EQ(r.status, ImportStatus::Incomplete);
  EXPECT_EQ(m_prompter.keys(), std::vector<std::string>{"Err17"});
  // 1000 tokens of eight characters: the line is kept up to its limit and only the 1001st note is
  // lost.
  EXPECT_EQ(m_state.song.Parts[0].Notes.size(), 8000u);
  EXPECT_EQ(m_state.song.Parts[3].Notes, "  E  4  ");  // the other channel still converted
  EXPECT_FALSE(fs::exists(m_app / "clean.mid"));
}

TEST_F(ImportMidiTest, ChordsOfFourPitchesAskThePicker) {
  // 1728 is a whole of 1920 less its tenth. Only the chord has more than three pitches, so the
  // picker is asked once. The single C at 1920 goes to the first line, and the other two are
  // padded with R 4 to the same length.
  const std::string file =
      smf(0, 480, {noteEvents({{0, 1728, 60}, {0, 1728, 64}, {0, 1728, 67}, {0, 1728, 71}, {1920, 432, 72}})});
  ASSERT_TRUE(import(write("chord.mid", file), {1, kNoChoice, kNoChoice}).ok());
  EXPECT_EQ(m_picker.shown, 1);
  EXPECT_EQ(m_state.song.Parts[0].Notes, "  C  1  > C  4  ");
  EXPECT_EQ(m_state.song.Parts[1].Notes, "  E  1    R  4  ");
  EXPECT_EQ(m_state.song.Parts[2].Notes, "  G  1    R  4  ");
}

TEST_F(ImportMidiTest, ImportingTheCopyItselfDoesNotDeleteIt) {
  // This is the name, in the import's own folder, that other tests expect to be gone after an
  // import. Here it is the user's source file and must survive.
  const std::string path = write("clean.mid", smf(0, 480, {noteEvents({{0, 432, 60}})}));
  ASSERT_TRUE(import(path, {1, kNoChoice, kNoChoice}).ok());
  EXPECT_EQ(m_state.song.Parts[0].Notes, "  C  4  ");
  EXPECT_TRUE(fs::exists(path));
}

TEST(ImportNormalised, FormatAboveOneIsRefused) {
  clsMIDIClean cleaner;
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(cleaner.lCleanMIDIBytes(smf(0, 480, {noteEvents({{0, 432, 60}})}), bytes), 0);
  std::string file(bytes.begin(), bytes.end());
  // Byte 9 is the low byte of the format, after the eight bytes of chunk type and length and the
  // high byte. It is changed after cleaning because the cleaner itself refuses a format 2 file.
  file[9] = 2;
  Song song;
  WorkLines work;
  AutoNotePicker picker;
  EXPECT_EQ(importNormalised(file, ChannelChoice::fromRows({1, 0, 0}), picker, song, work).status,
            ImportStatus::BadFormat);
  EXPECT_EQ(song.Parts[0].Notes, "");
}

TEST(ReadSongSettings, TempoGivesTheSpeedAndTheNameIsLegacyText) {
  struct Case {
    int t1, t2, t3;
    int speed;
  };
  // The tempos are 960000, 480000 and 240000 microseconds a quarter, or 62.5, 125 and 250 beats a
  // minute. With the 120 beats that give speed 2 in an earlier test, the step from 2 to 3 lies
  // between 120 and 125.
  for (const Case& k : {Case{0x0E, 0xA6, 0x00, 2}, Case{0x07, 0x53, 0x00, 3}, Case{0x03, 0xA9, 0x80, 4}}) {
    Song song;
    // The controller event at the end is no setting; it checks that other events among the
    // settings do no harm. The time signature 6, 3 is 6 over two to the third, 6/8.
    ReadSongSettings(ev(0, {0xFF, 0x03, 0x02, 0x83, 0x65}) + ev(0, {0xFF, 0x51, 0x03, k.t1, k.t2, k.t3}) +
                         ev(0, {0xFF, 0x58, 0x04, 6, 3, 24, 8}) + ev(0, {0xB0, 0x07, 0x64}) + endOfTrack(),
                     song);
    EXPECT_EQ(song.Speed, k.speed);
    EXPECT_EQ(song.Name, "\u30C6");  // Shift-JIS 83 65
    EXPECT_EQ(song.RhythmNumerator, 6);
    EXPECT_EQ(song.RhythmDenominator, 8);
  }
}

TEST(ChannelRows, DuplicatesAreMarkedAndOkNeedsOneChoice) {
  struct Case {
    std::array<int, 3> rows;
    std::array<bool, 3> duplicate;
    bool ok;
  };
  // Zero means no choice, so several zeros are not duplicates. OK needs at least one channel and
  // no channel chosen twice; both rows of a pair are marked, wherever they stand.
  const Case cases[] = {
      {{0, 0, 0}, {false, false, false}, false},
      {{0, 10, 0}, {false, false, false}, true},
      {{3, 3, 0}, {true, true, false}, false},
      {{3, 0, 3}, {true, false, true}, false},
      {{1, 2, 16}, {false, false, false}, true},
  };
  for (const Case& k : cases) {
    const ChannelRowsCheck c = checkChannelRows(k.rows);
    EXPECT_EQ(c.duplicate, k.duplicate);
    EXPECT_EQ(c.okEnabled, k.ok);
  }
  // Channel n becomes n + 1 and an empty row becomes -1. The first entry, 1, comes from no row.
  EXPECT_EQ(ChannelChoice::fromRows({0, 10, 16}).tracks, (std::array<int, 4>{1, -1, 11, 17}));
}

}  // namespace
}  // namespace nt::test
