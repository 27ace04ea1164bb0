// ninetone-cli to-phone and from-phone, run as the real program.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "../../phone/LargestPhoneFile.h"
#include "CliFixture.h"
#include "base/AtomicFile.h"
#include "phone/PhoneFormat.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "song/SongState.h"

namespace nt {
namespace {

namespace fs = std::filesystem;
using test::RunResult;

class PhoneCommandsTest : public test::CliFixture {
 protected:
  PhoneCommandsTest() : CliFixture("nt_cli_phone_") {}
};

// Loads a song for comparison. The state is set up as a new song before the file is read into it,
// and laid out afterwards, before soundOf walks its timelines.
SongState readSong(const std::string& path) {
  SongState st;
  newSong(st, 2);
  EXPECT_TRUE(readSongFile(st, path).ok()) << path;
  relayoutSong(st);
  return st;
}

// Writes the duration back into a fixed-width token and lets tokenTicks measure it. One-digit
// durations are padded to two columns: 4 gives "  C  4" and 16 gives "  C 16", each followed by
// the dot column. The letter C is only a filler, as the pitch is not wanted here.
int cellTicks(const NoteToken& c) {
  const std::string d = std::to_string(c.duration);
  return tokenTicks("  C " + std::string(d.size() < 2 ? " " : "") + d + c.dot + " ");
}

// What the phone plays of a part: (start tick, pitch, ticks), tied pieces of one pitch
// joined; rests only place the notes.
std::vector<std::tuple<int, int, int>> soundOf(const PartTimeline& timeline, int shift) {
  std::vector<std::tuple<int, int, int>> out;
  // True while the last entry of out ends in a tie. It is set only after an entry exists, so
  // out.back() below is never called on an empty list.
  bool open = false;
  for (const TimelineToken& token : timeline.tokens()) {
    const int t = static_cast<int>(token.at);
    const NoteToken& c = token.cell;
    // A cell without a duration is skipped before open is touched, so it does not break a tie.
    if (c.duration == 0) continue;
    const int ticks = cellTicks(c);
    if (c.note == 'R' || c.sharp == '!') {
      open = false;
      continue;
    }
    // Pitches are compared with the song's shift applied, so two spellings of one sounding pitch
    // count as equal.
    const int index = c.pitchIndex(shift).index;
    // Joins only when the previous piece is tied, has the same pitch and ends exactly where this
    // one starts. With (0, p, 48) open, the same pitch at 48 lasting 48 makes (0, p, 96); without
    // the tie it becomes a second entry.
    if (open && std::get<1>(out.back()) == index && std::get<0>(out.back()) + std::get<2>(out.back()) == t)
      std::get<2>(out.back()) += ticks;
    else
      out.emplace_back(t, index, ticks);
    // The newest piece decides whether the tie goes on, which lets a chain of three or more pieces
    // grow into one entry.
    open = c.mark == '=' || c.mark == '|';
  }
  return out;
}

TEST_F(PhoneCommandsTest, SongsComeBackFromThePhoneFormatAsTheySound) {
  for (const std::string song : {"data/Sample/Chime.sng", "data/Sample/LittleWaltz.sng",
                                 "data/Sample/NineVoices.sng", "tests/phone/data/carol.sng"}) {
    SCOPED_TRACE(song);
    const std::string source = std::string(NT_SOURCE_DIR) + "/" + song;
    ASSERT_EQ(run({"to-phone", source, path("song.ti")}).exitCode, 0);
    const RunResult back = run({"from-phone", path("song.ti"), path("back.sng")});
    ASSERT_EQ(back.exitCode, 0) << back.err;

    const SongState a = readSong(source);
    const SongState b = readSong(path("back.sng"));
    EXPECT_EQ(b.song.name, a.song.name);
    EXPECT_EQ(std::tie(b.song.speed, b.song.shift, b.song.rhythmNumerator, b.song.rhythmDenominator),
              std::tie(a.song.speed, a.song.shift, a.song.rhythmNumerator, a.song.rhythmDenominator));
    for (int k = 0; k < kPartCount; ++k) {
      SCOPED_TRACE(testing::Message() << "part " << k + 1);
      // Sounds are compared rather than tokens, so a long note may come back split into other tied
      // pieces.
      const auto sounded = soundOf(a.timelines[k], a.song.shift);
      EXPECT_EQ(soundOf(b.timelines[k], b.song.shift), sounded);
      // For a part without notes the tone settings are not compared. Volume is not compared for
      // any part.
      if (sounded.empty()) continue;
      const MelodyPart& x = a.song.parts[k];
      const MelodyPart& y = b.song.parts[k];
      EXPECT_EQ(std::tie(y.wave, y.attack, y.decay, y.release, y.sustain),
                std::tie(x.wave, x.attack, x.decay, x.release, x.sustain));
    }
  }
}

// Builds a song of nine parts in which only parts 1 and 2 can have notes or volume. Volume is
// given apart from the notes, so a test can make a part that has a volume but nothing to play.
std::string songText(int speed, const std::string& part1, int volume1 = 2, const std::string& part2 = "",
                     int volume2 = 0, int shift = 0) {
  std::string s = "{\r\nName:[Cli]\r\nSpeed:" + std::to_string(speed) +
                  "\r\nRhythm:4/4\r\nShift:" + std::to_string(shift) + "\r\n}\r\n";
  for (int k = 1; k <= 9; ++k) {
    const std::string notes = k == 1 ? part1 : k == 2 ? part2 : "";
    const int volume = k == 1 ? volume1 : k == 2 ? volume2 : 0;
    s += "@" + std::to_string(k) + " W:0 V:" + std::to_string(volume) + " N:[NoName] A:1 D:127 R:1 S:1\r\n" +
         notes + "\r\n";
  }
  return s;
}

TEST_F(PhoneCommandsTest, RefusalsWriteNothingAndSayWhy) {
  std::string many;
  for (int i = 0; i < 341; ++i) many += "c16 ";
  struct Row {
    const char* what;
    std::string song;
    int exitCode;
    const char* message;  // part of what stderr says
  };
  // Three refusals share exit code 1, so the message tells them apart. At speed 1 a whole note is
  // 384 units: "c2" opens a gap of 192, and "c1.= c1= c4" lasts 576 + 384 + 96 = 1056. The 22
  // eighths of part 2, 48 units each, fill the same 1056 units and keep the steps close, so that
  // row fails for the note's length and not for a gap.
  for (const Row& r : {
           Row{"gap of a half note at speed 1", songText(1, "c2 c2"), 6, "opens too much"},
           Row{"note of 1056 units", songText(1, "c1.= c1= c4", 2, "e8 e8 e8 e8 e8 e8 e8 e8 e8 e8 e8 e8 "
                                                                "e8 e8 e8 e8 e8 e8 e8 e8 e8 e8", 2),
               7, "for the long time"},
           Row{"shift out of range", songText(3, ">>b4", 2, "", 0, 5), 1, "sphere of Shift"},
           Row{"more than 340 notes", songText(4, many), 1, "size exceeds"},
           Row{"no notes", songText(3, ""), 1, "forwarding data"},
       }) {
    SCOPED_TRACE(r.what);
    // Each row starts without an output file, so the last check speaks for this run alone.
    fs::remove(path("out.ti"));
    const RunResult p = run({"to-phone", write("in.sng", r.song), path("out.ti")});
    EXPECT_EQ(p.exitCode, r.exitCode);
    EXPECT_NE(p.err.find(r.message), std::string::npos) << p.err;
    EXPECT_FALSE(fs::exists(path("out.ti")));
  }
}

TEST_F(PhoneCommandsTest, ASilentPartWithVolumeIsAnsweredYesAndListeningPicksParts) {
  // Part 2 has a volume but no notes: the volume question is answered Yes.
  const std::string song = write("in.sng", songText(3, "c4 e4", 3, "", 4));
  RunResult p = run({"to-phone", song, path("all.ti")});
  ASSERT_EQ(p.exitCode, 0);
  EXPECT_NE(p.err.find("(Yes)"), std::string::npos) << p.err;

  const std::string two = write("two.sng", songText(3, "c4 e4", 2, "g4 g4", 3));
  ASSERT_EQ(run({"to-phone", two, path("listen.ti"), "--listen", "2"}).exitCode, 0);
  std::string bytes;
  ASSERT_TRUE(readWholeFile(path("listen.ti"), bytes));
  const ForwardParseResult f = parseForwardFile(bytes);
  ASSERT_EQ(f.status, ForwardParseStatus::Ok);
  // Part 1 keeps its channel in the step; leaving it out of --listen only takes its amplitude to
  // zero.
  EXPECT_EQ(f.file.steps[0].channels[0].amplitude, 0);  // part 1 is sent silent
  EXPECT_GT(f.file.steps[0].channels[1].amplitude, 0);

  // Parts are counted from 1, so 0 is a wrong argument (exit 2), not a failed conversion (exit 1).
  EXPECT_EQ(run({"to-phone", two, path("x.ti"), "--listen", "0"}).exitCode, 2);
}

TEST_F(PhoneCommandsTest, ABrokenPhoneFileIsRefused) {
  const RunResult shortFile = run({"from-phone", write("short.ti", "abc"), path("out.sng")});
  EXPECT_EQ(shortFile.exitCode, 1);
  EXPECT_NE(shortFile.err.find("not a phone melody file"), std::string::npos);
  EXPECT_FALSE(fs::exists(path("out.sng")));
  EXPECT_EQ(run({"from-phone", path("missing.ti"), path("out.sng")}).exitCode, 1);

  // Data that stops before its closing step (W told so) is read with a warning.
  ASSERT_EQ(run({"to-phone", std::string(NT_SOURCE_DIR) + "/data/Sample/Chime.sng", path("song.ti")}).exitCode, 0);
  std::ifstream in(path("song.ti"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Ten bytes go and two zero bytes come back, so the file is 8 bytes, or four 16-bit words,
  // shorter.
  bytes = bytes.substr(0, bytes.size() - 10) + std::string(2, '\0');
  // The word count at bytes 44 and 45, low byte first, must shrink by the same four words to agree
  // with the shortened data: 260, stored as 04 01, becomes 256, stored as 00 01. The casts keep
  // bytes above 127 from counting as negative where char is signed.
  const int words = static_cast<unsigned char>(bytes[44]) + 256 * static_cast<unsigned char>(bytes[45]) - 4;
  bytes[44] = static_cast<char>(words & 0xFF);
  bytes[45] = static_cast<char>(words >> 8);
  const RunResult noEnd = run({"from-phone", write("noend.ti", bytes), path("out.sng")});
  // The missing end is only a warning: the command still succeeds.
  EXPECT_EQ(noEnd.exitCode, 0);
  EXPECT_NE(noEnd.err.find("does not end with the closing step"), std::string::npos) << noEnd.err;
}

// The largest phone file: 65,530 empty steps of the longest delay before the closing
// step. In 1/16 its silence saves as more than Open reads and nothing is written; in
// 2/16 the song fits and opens again.
TEST_F(PhoneCommandsTest, APhoneFileWhoseSongWouldBeTooLargeToOpenIsRefused) {
  for (const auto& [numerator, exitCode] : {std::pair{1, 1}, std::pair{2, 0}}) {
    const ForwardFile f = test::largestPhoneFile(numerator, 16);
    // Both runs write to the same path, so it is cleared before the check whether this run made a
    // file.
    fs::remove(path("out.sng"));
    const RunResult r = run({"from-phone", write("empty.ti", forwardFileBytes(f)), path("out.sng")});
    EXPECT_EQ(r.exitCode, exitCode) << r.err;
    EXPECT_EQ(fs::exists(path("out.sng")), exitCode == 0);
    if (exitCode != 0) {
      EXPECT_NE(r.err.find("larger than 16 MiB"), std::string::npos) << r.err;
    } else {
      // The layout command has to read the song back, which shows that the saved file really
      // opens.
      EXPECT_EQ(run({"layout", path("out.sng")}).exitCode, 0);
    }
  }
}

}  // namespace
}  // namespace nt
