/*
 * Feeds MIDI files built in memory to the importer and checks what comes out: the song, the
 * status, the report, the messages shown and the files left on disk. The fixture writes the bytes
 * into its own folder, which also serves as the program folder where the import puts its
 * normalised copy, and converts them into one shared song state. That state, the prompter's record
 * and the picker's count carry over between imports inside a test, so a second import starts with
 * a new song or a cleared record. The tests without the fixture call single steps of the import
 * directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <tuple>

#include "MidiFixtures.h"
#include "base/ScriptedPrompter.h"
#include "midi/import/ImportMidi.h"
#include "midi/import/MidiCleaner.h"
#include "song/SongFile.h"

#include <unistd.h>

namespace nt::test {
namespace {

namespace fs = std::filesystem;

// Counts the calls and leaves the choice to the automatic picker, so results stay repeatable while
// a test can tell whether a chord needed a choice at all.
struct CountingPicker : AutoNotePicker {
  int shown = 0;
  void selectNotes(NoteCandidates& c, const ChordPlace& place) override {
    ++shown;
    AutoNotePicker::selectNotes(c, place);
  }
};

class ImportMidiTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's folders. Removing
  // the folder first clears what an aborted run with the same id may have left.
  void SetUp() override {
    m_app = fs::path(::testing::TempDir()) / ("import_app_" + std::to_string(::getpid()));
    fs::remove_all(m_app);
    fs::create_directories(m_app);
    newSong(m_state, 2);
  }
  void TearDown() override { fs::remove_all(m_app); }

  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = m_app / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement: the
    // file is complete before its path reaches the importer.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

  // The rows hold channels counted from 1, or kNoChoice. Row r, counted from 0, fills parts 3r to
  // 3r+2. The song is not reset here, and the choice is built inside, so a test that sets further
  // options calls ImportMidi itself.
  ImportResult import(const std::string& path, std::array<int, 3> rows) {
    return ImportMidi(m_state, path, ChannelChoice::fromRows(rows), ImportContext{m_app.string(), m_texts, m_prompter, m_picker});
  }

  std::vector<std::string> notes() const {
    std::vector<std::string> n;
    for (const auto& p : m_state.song.parts) n.push_back(p.notes);
    return n;
  }

  fs::path m_app;
  SongState m_state;
  MessageTable m_texts;
  ScriptedPrompter m_prompter;
  CountingPicker m_picker;
};

std::string conductor(std::string events) { return events + endOfTrack(); }

TEST_F(ImportMidiTest, ChannelOfTheSecondRowFillsMelodiesFourToSix) {
  // Three tracks: settings only, then channels 10 and 1, which noteEvents counts from 0 as 9 and
  // 0. The tempo bytes 07 A1 20 are 500000 microseconds a quarter, and the time signature stores
  // its denominator as a power of two, so 3 and 2 mean 3/4.
  const std::string file =
      smf(1, 480, {conductor(ev(0, {0xFF, 0x03, 0x04, 'T', 'u', 'n', 'e'}) + ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) +
                             ev(0, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08})),
                   noteEvents({{0, 432, 60}, {480, 432, 64}, {480, 432, 67}}, 9), noteEvents({{0, 432, 62}}, 0)});
  const ImportResult r = import(write("tune.mid", file), {kNoChoice, 10, kNoChoice});
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(m_prompter.shown.empty());
  EXPECT_EQ(m_state.song.name, "Tune");
  EXPECT_EQ(m_state.song.speed, 2);  // 120 beats a minute
  EXPECT_EQ(m_state.song.rhythmNumerator, 3);
  EXPECT_EQ(m_state.song.rhythmDenominator, 4);
  // The second row owns parts 3 to 5. E and G start together at 480: E follows C on the first
  // line, and G needs a second line, led by a quarter rest to stay aligned. The D of channel 1 is
  // absent because no row chose it.
  EXPECT_EQ(notes(), (std::vector<std::string>{"", "", "", "  C  4    E  4  ", "  R  4    G  4  ", "", "", "", ""}));
  for (const auto& p : m_state.song.parts) EXPECT_EQ(p.volume, 2);
  EXPECT_FALSE(fs::exists(m_app / "clean.mid"));
}

// A track name that would close the name's brackets and start new lines in the saved
// song: the saved file reads back with the imported speed, notes and volumes.
TEST_F(ImportMidiTest, TrackNameCannotRewriteTheSavedSong) {
  const std::string evil = "Evil]\r\nSpeed:1\r\n}\r\n@2 W:1 V:5 N:[x]\r\nC1C1";
  // The length of a track name is a variable-length number. One byte holds it only below 128; this
  // text has 41 bytes.
  const std::string name = vlq(0) + "\xFF\x03" + static_cast<char>(evil.size()) + evil;
  const std::string file = smf(1, 480, {conductor(name + ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})),
                                        noteEvents({{0, 432, 60}}, 0)});
  ASSERT_TRUE(import(write("evil.mid", file), {1, kNoChoice, kNoChoice}).ok());
  // The closing bracket, the carriage return and the line feed each turn into one question mark,
  // so the length stays the same. The opening bracket and the braces remain, as they cannot end
  // the name or a line.
  EXPECT_EQ(m_state.song.name, "Evil???Speed:1??}??@2 W:1 V:5 N:[x???C1C1");
  const Song imported = m_state.song;

  const std::string saved = (m_app / "evil.sng").string();
  ASSERT_TRUE(writeSongFile(m_state, saved).ok());
  // Reading into a separate state makes sure the values compared below come from the saved file
  // and not from the import.
  SongState back;
  newSong(back, 2);
  ASSERT_TRUE(readSongFile(back, saved).ok());
  EXPECT_EQ(back.song.name, imported.name);
  EXPECT_EQ(back.song.speed, 2);
  for (size_t i = 0; i < kPartCount; ++i) {
    EXPECT_EQ(back.song.parts[i].notes, imported.parts[i].notes) << i;
    EXPECT_EQ(back.song.parts[i].volume, imported.parts[i].volume) << i;
    // The track name carries a part header with W:1. Had it been read as a header, a part would
    // show that wave here.
    EXPECT_EQ(back.song.parts[i].wave, 0) << i;
  }
}

TEST_F(ImportMidiTest, FileWithoutSettingsGetsTheDefaults) {
  // The division is 96, so 96 ticks are one quarter, which the normalised copy holds as 480.
  ASSERT_TRUE(import(write("plain.mid", smf(0, 96, {noteEvents({{0, 96, 60}})})), {1, kNoChoice, kNoChoice}).ok());
  EXPECT_EQ(m_state.song.name, "NoName");
  // The default speed is a value of its own: a file that spells out 120 beats a minute gets 2, as
  // the test of the second row shows.
  EXPECT_EQ(m_state.song.speed, 3);
  EXPECT_EQ(m_state.song.rhythmNumerator, 4);
  EXPECT_EQ(m_state.song.rhythmDenominator, 4);
  EXPECT_EQ(m_state.song.parts[0].notes, "  C  4  ");
}

TEST_F(ImportMidiTest, LinesOfRestsOnlyAreNotCopied) {
  // Keys outside the phone's range become rests; a channel of them leaves its parts empty.
  ASSERT_TRUE(import(write("low.mid", smf(0, 480, {noteEvents({{0, 432, 40}, {480, 432, 100}})})), {1, 2, kNoChoice}).ok());
  EXPECT_EQ(notes(), std::vector<std::string>(9, ""));
}

TEST_F(ImportMidiTest, RejectedFileShowsErr18AndLeavesTheSong) {
  // A division with its top bit set counts time code frames instead of ticks per quarter. The
  // bytes are otherwise built like those of the accepted files.
  const ImportResult r = import(write("timecode.mid", smf(1, 0xE728, {noteEvents({{0, 10, 60}})})), {1, 2, 3});
  EXPECT_EQ(r.status, ImportStatus::Rejected);
  EXPECT_EQ(r.fault, SmfFault::BadHeader);
  EXPECT_EQ(m_prompter.keys(), std::vector<std::string>{"Err18"});
  EXPECT_EQ(m_prompter.shown[0].title, "Error Message");
  // NoTitle is the name of the new song. An import that had gone as far as the settings would have
  // left NoName, the default for a file without a track name.
  EXPECT_EQ(m_state.song.name, "NoTitle");
  EXPECT_FALSE(fs::exists(m_app / "clean.mid"));

  // Forget the first message, so that the check below counts the one for the missing file alone.
  // The two failures differ in their fault but show the same message.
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
  // A token is eight characters wide, so 8000 characters are the 1000 tokens a line may hold; the
  // 1001st note is the one left out.
  EXPECT_EQ(m_state.song.parts[0].notes.size(), 8000u);
  EXPECT_EQ(m_state.song.parts[3].notes, "  E  4  ");  // the other channel still converted
  EXPECT_FALSE(fs::exists(m_app / "clean.mid"));
}

TEST_F(ImportMidiTest, ChordsOfFourPitchesAskThePicker) {
  // 1728 is nine tenths of 1920, the length of a whole note as played, and comes back as a whole
  // note. Four pitches compete for three lines, so the picker is asked once; the single C at 1920
  // needs no choice.
  const std::string file =
      smf(0, 480, {noteEvents({{0, 1728, 60}, {0, 1728, 64}, {0, 1728, 67}, {0, 1728, 71}, {1920, 432, 72}})});
  const ImportResult r = import(write("chord.mid", file), {1, kNoChoice, kNoChoice});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(m_picker.shown, 1);
  EXPECT_EQ(r.report.channels.at(0).notesDroppedFromChords, 1);  // the E
  EXPECT_EQ(m_state.song.parts[0].notes, "  C  1  > C  4  ");
  EXPECT_EQ(m_state.song.parts[1].notes, "  G  1  ");
  EXPECT_EQ(m_state.song.parts[2].notes, "  B  1  ");
}

TEST_F(ImportMidiTest, NotesStayOnTheirBeats) {
  struct Case {
    const char* what;
    std::vector<Note> notes;
    std::string line;
  };
  // In the first case the silence runs from 480 to 840: 360 ticks, written as an eighth of 240 and
  // a sixteenth of 120. A note of 1200 is a half of 960 tied to an eighth of 240. The grace note
  // of 60 grows to a sixteenth, the slot up to the next start.
  const Case cases[] = {
      {"a silence of a dotted eighth", {{0, 480, 60}, {840, 480, 62}}, "  C  4    R  8    R 16    D  4  "},
      // Written at full length: the last note is not stretched either.
      {"legato whole notes", {{0, 1920, 60}, {1920, 1920, 62}, {3840, 1920, 64}, {5760, 1920, 65}},
       "  C  1    D  1    E  1    F  1  "},
      {"legato notes of 1200", {{0, 1200, 60}, {1200, 1200, 62}}, "  C  2 =  C  8    D  2 =  D  8  "},
      {"a grace note of a thirty-second", {{0, 60, 60}, {120, 480, 62}}, "  C 16    D  4  "},
  };
  for (const Case& k : cases) {
    newSong(m_state, 2);
    ASSERT_TRUE(import(write("beats.mid", smf(0, 480, {noteEvents(k.notes)})), {1, kNoChoice, kNoChoice}).ok()) << k.what;
    EXPECT_EQ(m_state.song.parts[0].notes, k.line) << k.what;
  }
}

// Notes keep their places on the grid: written lengths, triplet beats, one voice on
// one line (division 480, channel 1, 4/4 unless a case says otherwise).
TEST_F(ImportMidiTest, NotesKeepTheirPlacesOnTheGrid) {
  struct Case {
    const char* what;
    std::vector<Note> notes;
    std::array<std::string, 2> lines;
    // Notes expected to be lost because an earlier note already took their sixteenth slot.
    int tooShort = 0;
    // Settings events without the end of track. When present, they become a track of their own in
    // a format 1 file.
    std::string conductor = "";
  };
  // The second 3 is an exponent, 2 to the 3rd: the signature is 3/8 and a bar has 720 ticks, so a
  // bar line falls inside the beat from 480 to 960.
  const std::string threeEight = ev(0, {0xFF, 0x58, 0x04, 3, 3, 24, 8});
  // A sixteenth slot is 120 ticks and a triplet eighth 160. Starts at 165 and 318 lie close to the
  // thirds 160 and 320 and make a triplet beat; 260 is far from both, so it falls back to the slot
  // at 240. In the run of triplet sixteenths, 80 shares slot 0 with the C and 320 shares slot 240
  // with the F, so D and G are lost: two too short. The length 1080 reads as 1200 when the channel
  // is played short, and as 960 + 120 when its notes are legato.
  const Case cases[] = {
      {"a whole note before a rest is not stretched", {{0, 1920, 60}, {2880, 480, 62}},
       {"  C  1    R  2    D  4  ", ""}},
      {"three triplet eighths", {{0, 160, 60}, {160, 160, 62}, {320, 160, 64}, {480, 480, 65}},
       {"  C 12    D 12    E 12    F  4  ", ""}},
      {"triplets played short and a little off", {{0, 140, 60}, {165, 130, 62}, {318, 150, 64}, {480, 432, 65}},
       {"  C 12    D 12    E 12    F  4  ", ""}},
      {"a start far from a third leaves the beat in sixteenths", {{0, 240, 60}, {260, 100, 62}, {480, 432, 64}},
       {"  C  8    D 16    R 16    E  4  ", ""}},
      {"a triplet beat cut by a bar line of 3/8 stays in sixteenths",
       {{0, 240, 60}, {240, 240, 62}, {480, 160, 64}, {640, 160, 65}, {800, 160, 67}, {960, 240, 69}},
       {"  C  8    D  8    E 16    F 16    G  8    A  8  ", ""}, 0, threeEight},
      {"a run of triplet sixteenths stays one line, its first note of each slot kept",
       {{0, 80, 60}, {80, 80, 62}, {160, 80, 64}, {240, 80, 65}, {320, 80, 67}, {400, 80, 69}, {480, 480, 71}},
       {"  C 16    E 16    F 16    A 16    B  4  ", ""}, 2},
      {"a note near the track's start keeps its own slot", {{60, 40, 60}, {120, 480, 62}}, {"  C 16    D  4  ", ""}},
      {"unison voices keep their lengths", {{0, 960, 60}, {240, 480, 60}, {960, 480, 64}},
       {"  C  2    E  4  ", "  R  8    C  4    R  4    R  8  "}},
      {"a note off the phone is a rest, never tied", {{0, 600, 56}, {600, 480, 60}}, {"  R  4    R 16    C  4  ", ""}},
      // Nine tenths of 1200 end on a sixteenth too: a channel that never plays legato
      // is taken as played short ...
      {"an export's nine tenths", {{0, 1080, 60}, {1920, 432, 62}}, {"  C  2 =  C  8    R  4    R  8    D  4  ", ""}},
      // ... one with notes that end where the next starts as written.
      {"written at full length", {{0, 1080, 60}, {1920, 480, 62}, {2400, 480, 64}},
       {"  C  2 =  C 16    R  4    R  8    R 16    D  4    E  4  ", ""}},
  };
  for (const Case& k : cases) {
    newSong(m_state, 2);
    const std::string file = k.conductor.empty() ? smf(0, 480, {noteEvents(k.notes)})
                                                 : smf(1, 480, {k.conductor + endOfTrack(), noteEvents(k.notes)});
    const ImportResult r = import(write("grid.mid", file), {1, kNoChoice, kNoChoice});
    ASSERT_TRUE(r.ok()) << k.what;
    EXPECT_EQ(m_state.song.parts[0].notes, k.lines[0]) << k.what;
    EXPECT_EQ(m_state.song.parts[1].notes, k.lines[1]) << k.what;
    EXPECT_EQ(m_state.song.parts[2].notes, "") << k.what;
    ASSERT_EQ(r.report.channels.size(), 1u);
    EXPECT_EQ(r.report.channels[0].notesTooShort, k.tooShort) << k.what;
  }
}

TEST_F(ImportMidiTest, ImportingTheCopyItselfDoesNotDeleteIt) {
  // The source lies exactly where the import would put its normalised copy, so cleaning up that
  // copy must not take the user's own file with it.
  const std::string path = write("clean.mid", smf(0, 480, {noteEvents({{0, 432, 60}})}));
  ASSERT_TRUE(import(path, {1, kNoChoice, kNoChoice}).ok());
  EXPECT_EQ(m_state.song.parts[0].notes, "  C  4  ");
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(ImportMidiTest, TheReportTellsWhatBecameOfEachChannel) {
  // Channel 1: two notes in range, one below, one above. Channel 3: eleven at once, one
  // of them finds no line. Channel 16: a line that passes 1000 tokens.
  std::vector<Note> chord, sixteenths;
  for (int k = 0; k < 11; ++k) chord.push_back({0, 432, 60 + k});
  for (int i = 0; i < 1001; ++i) sixteenths.push_back({120 * i, 108, 62});
  const std::string file =
      smf(1, 480, {noteEvents({{0, 432, 60}, {480, 432, 40}, {960, 432, 100}, {1440, 432, 64}}, 0),
                   noteEvents(chord, 2), noteEvents(sixteenths, 15)});
  const ImportResult r = import(write("report.mid", file), {1, 3, 16});
  EXPECT_EQ(r.status, ImportStatus::Incomplete);
  ASSERT_EQ(r.report.channels.size(), 3u);
  // The tie holds references, so the three names stand for the report's own entries. The size
  // check above has to come first, since the indices are not checked.
  const auto& [one, three, sixteen] = std::tie(r.report.channels[0], r.report.channels[1], r.report.channels[2]);
  // Rows are reported from 0 and channels from 1. Comparing whole arrays shows all the numbers
  // together when one differs.
  EXPECT_EQ((std::array{one.row, one.channel, one.notesTaken, one.notesOutOfRange, one.notesDropped}),
            (std::array{0, 1, 2, 2, 0}));
  EXPECT_FALSE(one.cut);
  // Dropping a note of a chord and cutting a line are separate outcomes: this channel loses one
  // note and still converts to its end.
  EXPECT_EQ((std::array{three.row, three.channel, three.notesDropped}), (std::array{1, 3, 1}));
  EXPECT_FALSE(three.cut);
  EXPECT_EQ((std::array{sixteen.row, sixteen.channel, sixteen.notesTaken}), (std::array{2, 16, 1000}));
  EXPECT_TRUE(sixteen.cut);
  // The count is not clipped at the limit: it reports 1002 against 340.
  EXPECT_EQ(r.report.countedNotes, 2 + 1000);
  EXPECT_EQ(r.report.noteLimit, 340);
  for (const auto& c : r.report.channels) EXPECT_EQ(c.octaveShift, 0);

  // Only chosen rows are reported, in row order.
  newSong(m_state, 2);
  // The same channel 1, now chosen in the second row: its entry comes first in the list but keeps
  // row index 1.
  const ImportResult second = import(write("report.mid", file), {kNoChoice, 1, kNoChoice});
  ASSERT_EQ(second.report.channels.size(), 1u);
  EXPECT_EQ(second.report.channels[0].row, 1);
  EXPECT_EQ(second.report.countedNotes, 2);
}

TEST_F(ImportMidiTest, FitOctavesBringsAChannelIntoThePhonesRange) {
  // A bass line two octaves below the phone, and a melody already inside it.
  const std::string file = smf(1, 480, {noteEvents({{0, 432, 36}, {480, 432, 43}, {960, 432, 48}}, 0),
                                        noteEvents({{0, 432, 60}, {480, 432, 95}}, 1)});
  // The helper leaves fitOctaves off, so 36, 43 and 48 all lie below 57, the phone's lowest key,
  // and turn into rests.
  ImportResult r = import(write("bass.mid", file), {1, 2, kNoChoice});
  EXPECT_EQ(r.report.channels[0].notesOutOfRange, 3);
  EXPECT_EQ(m_state.song.parts[0].notes, "");

  newSong(m_state, 2);
  ChannelChoice choice = ChannelChoice::fromRows({1, 2, kNoChoice});
  EXPECT_FALSE(choice.fitOctaves);
  choice.fitOctaves = true;
  r = ImportMidi(m_state, write("bass.mid", file), choice, ImportContext{m_app.string(), m_texts, m_prompter, m_picker});
  ASSERT_TRUE(r.ok());
  // Two octaves up, the keys become 60, 67 and 72.
  EXPECT_EQ(m_state.song.parts[0].notes, "  C  4    G  4  > C  4  ");
  EXPECT_EQ(r.report.channels[0].octaveShift, 2);
  EXPECT_EQ(r.report.channels[0].notesOutOfRange, 0);
  // The shift is chosen per channel. This one already fits, with 95 exactly at the top of the
  // range, and must not follow the bass.
  EXPECT_EQ(r.report.channels[1].octaveShift, 0);
  EXPECT_EQ(m_state.song.parts[3].notes, "  C  4  >>B  4  ");
}

TEST(BestOctaveShift, MostNotesInRangeThenTheSmallerMove) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int shift;
  };
  // The range is 57 to 95. For the bass line, one octave up gives 48, 52 and 55, still outside;
  // two and three octaves both bring in all keys, and two is the smaller move. With 50 and 90, one
  // key is inside before and after a move, so nothing moves. With 30 and 100, one down brings in
  // 88 and three up brings in 66: one key each, so one down wins.
  const Case cases[] = {
      {"in range", {57, 60, 95}, 0},
      {"a bass line", {36, 40, 43}, 2},
      {"above", {100, 104}, -1},
      {"most, not all", {44, 45, 46, 96}, 2},  // up two: three of four inside
      {"a move that brings no more stays", {50, 90}, 0},
      {"equal counts: the smaller move", {30, 100}, -1},
      {"no notes", {}, 0},
  };
  for (const Case& k : cases) {
    std::vector<Note> notes;
    for (size_t i = 0; i < k.keys.size(); ++i) notes.push_back({480 * static_cast<std::int64_t>(i), 480, k.keys[i]});
    EXPECT_EQ(bestOctaveShift(normalisedTrack(notes, 4), 4), k.shift) << k.what;
  }
}

TEST_F(ImportMidiTest, ACopyThatCannotBeWrittenBesideTheProgramGoesToAPrivateFolder) {
  namespace fs = std::filesystem;
  // A temporary folder of this test's own shows what the import leaves there.
  const fs::path tmp = m_app / "tmp";
  fs::create_directories(tmp);
  const char* oldTmp = std::getenv("TMPDIR");
  // Copy the value before setting the variable, since that may invalidate the pointer from getenv.
  // Afterwards the pointer serves just to tell an unset variable from a set one.
  const std::string savedTmp = oldTmp ? oldTmp : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  const std::string source = write("tune.mid", smf(0, 480, {noteEvents({{0, 432, 60}})}));
  // No such folder.
  ImportResult r = ImportMidi(m_state, source, ChannelChoice::fromRows({1, kNoChoice, kNoChoice}),
                              ImportContext{(m_app / "missing").string(), m_texts, m_prompter, m_picker});
  ASSERT_TRUE(r.ok()) << smfFaultText(r.fault);
  EXPECT_EQ(m_state.song.parts[0].notes, "  C  4  ");
  // A link in place of the copy is not followed: what it points to stays as it was.
  const std::string target = write("keep.txt", "keep");
  // Writing through this link would overwrite keep.txt, so the import has to notice the link and
  // use the private folder.
  fs::create_symlink(target, m_app / "clean.mid");
  newSong(m_state, 2);
  r = import(source, {1, kNoChoice, kNoChoice});
  ASSERT_TRUE(r.ok()) << smfFaultText(r.fault);
  EXPECT_EQ(m_state.song.parts[0].notes, "  C  4  ");
  std::ifstream in(target);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
  EXPECT_TRUE(fs::is_symlink(m_app / "clean.mid"));
  // Both imports above went through this temporary folder; its being empty shows that they removed
  // their copies and the folders made for them.
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_TRUE(m_prompter.shown.empty());
  // The environment belongs to the whole process, so later tests would otherwise use a folder that
  // TearDown deletes.
  if (oldTmp)
    ::setenv("TMPDIR", savedTmp.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

TEST(ImportNormalised, FormatAboveOneIsRefused) {
  MidiCleaner cleaner;
  std::vector<std::uint8_t> bytes;
  // Start from properly normalised bytes, so that the format changed below is the one thing to
  // refuse.
  ASSERT_EQ(cleaner.cleanMidiBytes(smf(0, 480, {noteEvents({{0, 432, 60}})}), bytes), 0);
  std::string file(bytes.begin(), bytes.end());
  // The header has four bytes of tag and four of length, then the format as two bytes, high byte
  // first: index 9 is its low byte.
  file[9] = 2;
  Song song;
  WorkLines work;
  AutoNotePicker picker;
  EXPECT_EQ(importNormalised(file, ChannelChoice::fromRows({1, 0, 0}), picker, song, work).status,
            ImportStatus::BadFormat);
  EXPECT_EQ(song.parts[0].notes, "");
}

TEST(ReadSongSettings, TempoGivesTheSpeedAndTheNameIsLegacyText) {
  struct Case {
    int t1, t2, t3;
    int speed;
  };
  // The three bytes give 960000, 480000 and 240000 microseconds a quarter: 62.5, 125 and 250 beats
  // a minute. The step from 2 to 3 is narrow, as 120 beats a minute still gives 2.
  for (const Case& k : {Case{0x0E, 0xA6, 0x00, 2}, Case{0x07, 0x53, 0x00, 3}, Case{0x03, 0xA9, 0x80, 4}}) {
    Song song;
    ReadSongSettings(ev(0, {0xFF, 0x03, 0x02, 0x83, 0x65}) + ev(0, {0xFF, 0x51, 0x03, k.t1, k.t2, k.t3}) +
                         ev(0, {0xFF, 0x58, 0x04, 6, 3, 24, 8}) + ev(0, {0xB0, 0x07, 0x64}) + endOfTrack(),
                     song);
    EXPECT_EQ(song.speed, k.speed);
    EXPECT_EQ(song.name, "\u30C6");  // Shift-JIS 83 65
    EXPECT_EQ(song.rhythmNumerator, 6);
    EXPECT_EQ(song.rhythmDenominator, 8);
  }
}

TEST(ChannelRows, DuplicatesAreMarkedAndOkNeedsOneChoice) {
  struct Case {
    std::array<int, 3> rows;
    std::array<bool, 3> duplicate;
    bool ok;
  };
  // Zero means no choice, so repeated zeros are not duplicates. Both rows of a pair are marked,
  // neighbours or not, and a pair blocks OK even though channels are chosen.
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
  // After the leading 1, a row's channel n becomes n + 1, so 10 gives 11 and 16 gives 17, while a
  // row without a choice gives -1.
  EXPECT_EQ(ChannelChoice::fromRows({0, 10, 16}).tracks, (std::array<int, 4>{1, -1, 11, 17}));
}

}  // namespace
}  // namespace nt::test
