// Save then open gives the same song, and saving what was opened gives the same bytes:
// over thousands of seeded random songs with names over all bytes and key-like text,
// and over the sample songs.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "base/LegacyText.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "song/SongName.h"
#include "song/SongState.h"
#include "tests/RandomMusic.h"

namespace nt {
namespace {

// Tokens as the reader, the editor and the loaders make them: rests, sharps on any
// letter, filler marks, ties and split marks on rests too, and triplets often, so that
// bar pieces off the grid of 3 ticks are common.
const test::NoteMix kFileNotes = [] {
  test::NoteMix mix;
  mix.rest = 1.0 / 5;
  mix.sharpsOnEAndB = true;
  mix.filler = 1.0 / 10;
  mix.durations = {" 1", " 2", " 4", " 8", "12", "12", "12", "12", "16"};
  mix.dot = 1.0 / 3;
  mix.tie = 1.0 / 3;
  mix.split = 1.0 / 2;
  mix.marksOnRests = true;
  mix.tripletGroup = 0;
  return mix;
}();

// Names from every road: raw bytes, text that looks like keys and line ends, and
// characters of CP932, of UTF-8 only, and of neither.
std::string randomName(test::RandomMusic& music) {
  static const std::vector<std::string> pieces = {
      "x V:5 W:1", "]", "[", "\r\n", "\n", "\r", "Speed:1", "SPEED:4", "Shift:-9", "Rhythm:3/8",
      "N:[", "Name:[", "@2 ", "{", "}", ";", " ", "A:3 D:1", "S:31", "Tune", "\xE3\x83\x86",
      "\xEF\xBD\xB1", "\xC3\xB1", "\xF0\x9F\x8E\xB5", "\xC2\xA5", "\x7F", "\xC2\x85", "\t"};
  return music.between(0, 2) == 0 ? music.bytes(0, 8) : music.text(pieces, 0, 8);
}

// A song of any settings in their ranges, a quarter of its parts empty.
Song randomSong(unsigned seed) {
  test::RandomMusic music(seed);
  SongState st;
  newSong(st, 2);
  Song s = st.song;
  s.name = randomName(music);
  s.speed = music.between(1, 4);
  music.rhythm(s);
  s.shift = music.between(-kMaxShift, kMaxShift);
  for (MelodyPart& p : s.parts) {
    music.settings(p);
    p.name = randomName(music);
    p.notes = music.between(0, 3) == 0 ? "" : music.notes(music.between(1, 40), kFileNotes);
  }
  return s;
}

Song readFresh(std::string_view text) {
  SongState st;
  newSong(st, 2);
  readSongText(st.song, text);
  return st.song;
}

// What a name is after a save: cleaned, then held in CP932 ("?" for what it lacks).
std::string savedName(const std::string& name) { return fromLegacy(toLegacy(cleanName(name))); }

void expectSame(const Song& back, const Song& s) {
  EXPECT_EQ(back.name, savedName(s.name));
  EXPECT_EQ(back.speed, s.speed);
  EXPECT_EQ(back.rhythmNumerator, s.rhythmNumerator);
  EXPECT_EQ(back.rhythmDenominator, s.rhythmDenominator);
  EXPECT_EQ(back.shift, s.shift);
  for (size_t i = 0; i < kPartCount; ++i) {
    SCOPED_TRACE("part " + std::to_string(i + 1));
    const MelodyPart& a = back.parts[i];
    const MelodyPart& b = s.parts[i];
    EXPECT_EQ(a.name, savedName(b.name));
    EXPECT_EQ(a.notes, layoutBars(b.notes, s.rhythmNumerator, s.rhythmDenominator));
    EXPECT_EQ(std::tie(a.wave, a.volume, a.attack, a.decay, a.release, a.sustain),
              std::tie(b.wave, b.volume, b.attack, b.decay, b.release, b.sustain));
  }
}

std::string withLineEnds(const std::string& text, const char* end) {
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\r\n") == 0) {
      out += end;
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

TEST(SongRoundTripTest, RandomSongsSurviveSaveAndOpen) {
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Song s = randomSong(seed);
    const std::string saved = songText(s);
    const Song back = readFresh(saved);
    expectSame(back, s);
    // The size Save checks is the size it writes, and counting stops past its limit.
    ASSERT_EQ(songTextBytes(s, saved.size()), saved.size());
    ASSERT_GT(songTextBytes(s, saved.size() - 1), saved.size() - 1);
    // Saving what was opened writes the same bytes: no Save changes a saved song.
    ASSERT_EQ(songText(back), saved);
    // The same file with other line ends is the same song.
    ASSERT_EQ(songText(readFresh(withLineEnds(saved, "\n"))), saved);
    ASSERT_EQ(songText(readFresh(withLineEnds(saved, "\r"))), saved);
    if (testing::Test::HasFailure()) return;
  }
}

// Hand-made files: header and part lines with names of any bytes, note lines of any
// characters, any line ends, sometimes a byte order mark. After one save, opening and
// saving again changes nothing.
TEST(SongRoundTripTest, RandomFilesAreStableAfterOneSave) {
  std::mt19937 rng(99);
  auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto rawName = [&] {
    std::string out;
    for (int i = between(0, 12); i > 0; --i) {
      char c = static_cast<char>(between(0, 255));
      out += (c == '\r' || c == '\n') ? ']' : c;
    }
    return out;
  };
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string file = between(0, 5) == 0 ? "\xEF\xBB\xBF" : "";
    for (int line = between(1, 20); line > 0; --line) {
      switch (between(0, 6)) {
        case 0: file += between(0, 1) ? "{" : "}"; break;
        case 1: file += "Name:[" + rawName() + "] Speed:" + std::to_string(between(-2, 6)); break;
        case 2: file += "Rhythm:" + std::to_string(between(0, 20)) + "/" + std::to_string(between(0, 20)); break;
        case 3:
          file += "@" + std::to_string(between(0, 10)) + " W:1 V:" + std::to_string(between(0, 6)) + " N:[" +
                  rawName() + "] A:2 D:" + std::to_string(between(0, 200));
          break;
        case 4: file += ";" + rawName(); break;
        default:
          for (int i = between(0, 40); i > 0; --i) file += "cdefgabr<>#!.|= 0123456789"[between(0, 25)];
      }
      file += ends[between(0, 2)];
    }
    const Song first = readFresh(file);
    const std::string saved = songText(first);
    ASSERT_EQ(songTextBytes(first, saved.size()), saved.size());
    const Song back = readFresh(saved);
    EXPECT_EQ(back.name, savedName(first.name));
    for (size_t i = 0; i < kPartCount; ++i) EXPECT_EQ(back.parts[i].name, savedName(first.parts[i].name));
    ASSERT_EQ(songText(back), saved);
    if (testing::Test::HasFailure()) return;
  }
}

TEST(SongRoundTripTest, SampleSongsAreFixedPoints) {
  const std::filesystem::path folder = std::filesystem::path(NT_SOURCE_DIR) / "data" / "Sample";
  int samples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".sng") continue;
    SCOPED_TRACE(entry.path().string());
    ++samples;
    std::string bytes;
    ASSERT_TRUE(readWholeFile(entry.path().string(), bytes));
    const Song s = readFresh(bytes);
    const std::string saved = songText(s);
    expectSame(readFresh(saved), s);
    EXPECT_EQ(songText(readFresh(saved)), saved);
    EXPECT_EQ(songText(readFresh(withLineEnds(bytes, "\n"))), saved);
    EXPECT_EQ(songText(readFresh("\xEF\xBB\xBF" + withLineEnds(bytes, "\n"))), saved);
  }
  EXPECT_GT(samples, 0);
}

}  // namespace
}  // namespace nt
