/*
 * Runs the export from a song in memory to a MIDI file on disk and checks the returned status, the
 * prompts shown and what is left in the folders. The fixture owns the song, the message table and
 * a scripted prompter, and ctx() hands the last two to the export. A test sets notes and volumes,
 * has the song laid out, scripts the answers and then exports. The written bytes are compared with
 * golden hex or read back as sounding notes. TMPDIR and the injected write failure outlast a
 * single call, so the teardown resets both.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <stdlib.h>
#include <unistd.h>

#include "MidiReadBack.h"
#include "base/AtomicFile.h"
#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "midi/export/MidiExport.h"
#include "midi/export/SongToMidi.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "tests/RandomMusic.h"

namespace nt {
namespace {

using test::HeardNote;
using test::toHex;

// Names come in the order the system lists them. A folder that cannot be opened gives an empty
// list, just as an empty folder does.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
  const std::string s = test::slurp(path);
  return {s.begin(), s.end()};
}

// Each test gets a folder for its MIDI files and its own system temporary folder, so
// it can see that the export leaves no temporary file behind.
class MidiExport : public ::testing::Test {
 protected:
  void SetUp() override {
    out = test::makeTempDir();
    tmp = test::makeTempDir();
    const char* old = ::getenv("TMPDIR");
    // An unset TMPDIR leaves oldTmp empty, which tells TearDown to unset the variable again
    // instead of restoring a value.
    if (old) oldTmp = old;
    ::setenv("TMPDIR", tmp.c_str(), 1);
    newSong(st, 2);
  }
  void TearDown() override {
    // The injected failure belongs to no fixture object, so it is switched off here before the
    // next test writes files.
    injectWriteFailureAfter(-1);
    if (oldTmp.empty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", oldTmp.c_str(), 1);
    for (const auto& dir : {out, tmp}) {
      // rmdir refuses a folder that still has entries, so the files go first.
      for (const auto& f : filesIn(dir)) ::unlink((dir + "/" + f).c_str());
      ::rmdir(dir.c_str());
    }
  }
  // part counts from 1. The layout is redone at once because the timelines that expectedNotes
  // reads come from it, not from the note string itself.
  void notes(int part, std::string n) {
    st.song.parts[static_cast<size_t>(part - 1)].notes = std::move(n);
    relayoutSong(st);
  }
  CheckContext ctx() { return {texts, prompter}; }

  std::string out, tmp, oldTmp;
  SongState st;
  MessageTable texts;
  ScriptedPrompter prompter;
};

TEST_F(MidiExport, SongNamedAIsExportedByteForByte) {
  st.song.name = "A";
  notes(1, "  C  4  ");
  st.song.parts[0].volume = 3;
  st.songChanged = true;
  prompter.answers = {Answer::Yes};  // silence the parts without notes
  const std::string path = out + "/A.mid";

  ASSERT_TRUE(exportSongAsMidi(st, path, ctx()).ok());
  EXPECT_EQ(prompter.keys(), std::vector<std::string>{"Confirm4"});
  // A completed export clears the changed mark; the refused and failed exports further down leave
  // it set.
  EXPECT_FALSE(st.songChanged);
  EXPECT_TRUE(filesIn(tmp).empty());

  // The header says format 1, ten tracks (a conductor and nine parts) and 01 E0 = 480 ticks a
  // quarter. In the first part's track volume 3 becomes 4B = 75, the note waits 8F 00 = 1920
  // ticks, and 83 30 = 432 is nine tenths of a quarter.
  std::string expected =
      "4D 54 68 64 00 00 00 06 00 01 00 0A 01 E0 "
      "4D 54 72 6B 00 00 00 26 00 FF 03 01 41 00 FF 51 03 07 53 00 00 FF 58 04 04 02 18 08 "
      "00 FF 59 02 00 00 00 F0 05 7E 7F 09 01 F7 00 FF 2F 00 "
      "4D 54 72 6B 00 00 00 1D 00 B0 07 4B 00 B0 0A 40 00 B0 0B 7F 00 C0 00 8F 00 "
      "90 3C 64 83 30 90 3C 00 30 FF 2F 00";
  // The channel is the low hex digit of the status byte; %d can print it because ch stays below
  // 10.
  for (int ch = 1; ch < 9; ++ch) {
    char track[160];
    std::snprintf(track, sizeof track,
                  " 4D 54 72 6B 00 00 00 16 00 B%d 07 00 00 B%d 0A 40 00 B%d 0B 7F 00 C%d 00 8F 00 00 00 FF 2F 00",
                  ch, ch, ch, ch);
    expected += track;
  }
  EXPECT_EQ(toHex(fileBytes(path)), expected);
  auto rb = test::readBackFile(path);
  EXPECT_TRUE(rb.ok) << rb.diagnostics;
  EXPECT_EQ(rb.notes, (std::vector<HeardNote>{{0, 1920, 432, 60}}));
}

TEST_F(MidiExport, TheFileHoldsTheSongsNotesAsLaidOutByBars) {
  // Two parts in 3/4 at speed 1; a dotted half crosses a bar line and is split there.
  st.song.speed = 1;
  st.song.rhythmNumerator = 3;
  st.song.parts[1].volume = 3;
  st.song.parts[0].notes = "  C  4    E  4  > C  2.   G  4  ";
  // Laying out part 2 lays out the whole song, so the notes just assigned to part 1 are covered as
  // well.
  notes(2, "  R  4  < A  4  < A# 4 =< A# 8    R  8  ");
  // Empty parts that are already at volume 0 raise no question, which is why no answer is
  // scripted.
  for (int k = 2; k < kPartCount; ++k) st.song.parts[static_cast<size_t>(k)].volume = 0;
  const std::string path = out + "/tune.mid";

  ASSERT_TRUE(exportSongAsMidi(st, path, ctx()).ok());
  EXPECT_TRUE(prompter.shown.empty());
  const auto bytes = fileBytes(path);
  EXPECT_EQ(bytes, midiFromSong(st.song, partVolumes(st.song)));
  // 1D 4C 00 is 1920000 microseconds a quarter. 03 02 means 3/4, the lower number being written as
  // a power of two.
  EXPECT_NE(toHex(bytes).find("00 FF 51 03 1D 4C 00 00 FF 58 04 03 02 18 08"), std::string::npos);

  auto rb = test::readBackFile(path);
  ASSERT_TRUE(rb.ok) << rb.diagnostics;
  const long lead = 3 * 480;
  // The dotted half lasts 1440 ticks and sounds for 1296; the tied A# pair lasts 480 + 240 and
  // sounds for 648.
  EXPECT_EQ(rb.notes, (std::vector<HeardNote>{{0, lead, 432, 60},
                                              {0, lead + 480, 432, 64},
                                              {0, lead + 960, 1296, 72},  // tied over the bar line
                                              {0, lead + 2400, 432, 67},
                                              {1, lead + 480, 432, 57},
                                              {1, lead + 960, 648, 58}}));
}

TEST_F(MidiExport, RandomSongsSoundAsTheirTimelines) {
  // Whole triplet groups, dotted notes, ties and rests, halves and quarters weighed.
  test::RandomMusic music(20261222);
  test::NoteMix mix;
  mix.durations = {" 1", " 2", " 4", " 8", "16", " 2", " 4", " 8"};
  const std::pair<int, int> rhythms[] = {{4, 4}, {3, 4}, {6, 8}, {2, 2}, {5, 4}, {7, 8}};
  for (const auto& [num, den] : rhythms) {
    newSong(st, 2);
    st.song.rhythmNumerator = num;
    st.song.rhythmDenominator = den;
    for (int p = 0; p < kPartCount; ++p)
      st.song.parts[static_cast<size_t>(p)].notes = music.notes(music.between(0, 29), mix);
    relayoutSong(st);
    const std::string path = out + "/random.mid";
    ASSERT_TRUE(writeSongAsMidi(st, path, ctx()).ok());
    auto rb = test::readBackFile(path);
    ASSERT_TRUE(rb.ok) << rb.diagnostics;
    // Guards the comparison below against passing on two nearly empty lists.
    EXPECT_GT(rb.notes.size(), 20u);
    EXPECT_EQ(rb.notes, test::expectedNotes(st)) << num << "/" << den;
  }
  EXPECT_TRUE(filesIn(tmp).empty());
}

TEST_F(MidiExport, RefusedChecksWriteNothing) {
  const std::string path = out + "/x.mid";
  notes(1, "  C  4  ");
  st.songChanged = true;

  // Answering No ends the export at the volume question, before a file is made.
  prompter.answers = {Answer::No};  // keep the volumes of the empty parts
  EXPECT_EQ(exportSongAsMidi(st, path, ctx()).status, ExportStatus::CheckFailed);

  st.song.shift = 38;
  prompter.answers = {Answer::Yes};
  EXPECT_EQ(exportSongAsMidi(st, path, ctx()).status, ExportStatus::CheckFailed);
  // The prompter keeps its record over both attempts: the first stops at Confirm4, the second gets
  // past it and stops at Err4.
  EXPECT_EQ(prompter.keys(), (std::vector<std::string>{"Confirm4", "Confirm4", "Err4"}));
  EXPECT_TRUE(filesIn(out).empty());
  EXPECT_TRUE(filesIn(tmp).empty());
  EXPECT_TRUE(st.songChanged);
}

TEST_F(MidiExport, AFailedWriteSaysSoAndLeavesNothingHalfWritten) {
  notes(1, "  C  4    D  4  ");
  // With the parts without notes at 0 no volume question comes up, so the two messages counted
  // below are both failure messages.
  setPartVolumes(st.song, {2, 0, 0, 0, 0, 0, 0, 0, 0});
  const std::string path = out + "/song.mid";
  { std::ofstream(path) << "the user's earlier file"; }
  st.songChanged = true;

  injectWriteFailureAfter(30);
  const ExportResult half = exportSongAsMidi(st, path, ctx());
  // Switched off before the second export, so that one fails because of its missing folder and not
  // because of the injection.
  injectWriteFailureAfter(-1);
  EXPECT_EQ(half.status, ExportStatus::WriteFailed);
  EXPECT_EQ(test::slurp(path), "the user's earlier file");
  // No partial file stays beside the target either.
  EXPECT_EQ(filesIn(out), std::vector<std::string>{"song.mid"});

  const ExportResult noFolder = exportSongAsMidi(st, out + "/missing/song.mid", ctx());
  EXPECT_EQ(noFolder.status, ExportStatus::WriteFailed);

  ASSERT_EQ(prompter.shown.size(), 2u);
  for (const auto& m : prompter.shown) {
    EXPECT_EQ(m.key, kExportFailedKey);
    EXPECT_EQ(m.title, "Error Message");
    EXPECT_NE(m.text.find("could not be written"), std::string::npos);
  }
  EXPECT_NE(prompter.shown[1].text.find(out + "/missing/song.mid"), std::string::npos);
  EXPECT_TRUE(st.songChanged);
  EXPECT_TRUE(filesIn(tmp).empty());
}

// The export goes from the song in memory to the MIDI file: a TMPDIR that cannot be
// used does not matter.
TEST_F(MidiExport, AnUnusableTemporaryFolderDoesNotStopTheExport) {
  notes(1, "  C  4  ");
  setPartVolumes(st.song, {});
  { std::ofstream(out + "/plain-file") << "x"; }
  // Among the values are a folder that does not exist, a plain file and a relative path.
  for (const std::string& bad : {tmp + "/gone", out + "/plain-file", std::string("relative/tmp"), std::string()}) {
    SCOPED_TRACE(bad);
    ::setenv("TMPDIR", bad.c_str(), 1);
    const ExportResult r = writeSongAsMidi(st, out + "/x.mid", ctx());
    EXPECT_TRUE(r.ok()) << r.detail;
    EXPECT_TRUE(prompter.shown.empty());
    // The file is deleted at the end of the round, so an earlier round's file cannot satisfy this
    // check.
    EXPECT_FALSE(fileBytes(out + "/x.mid").empty());
    ::unlink((out + "/x.mid").c_str());
  }
}

}  // namespace
}  // namespace nt
