#include "song/SongFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "base/AtomicFile.h"
#include "song/NoteTokens.h"
#include "song/SongState.h"
#include "tests/TempFolder.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name) {
  std::string bytes;
  EXPECT_TRUE(readWholeFile(std::string(NT_SOURCE_DIR) + "/tests/data/" + name, bytes)) << name;
  return bytes;
}

Song readText(std::string_view text) {
  SongState st;
  newSong(st, 2);
  readSongText(st.song, text);
  return st.song;
}

// The song of tune.sng, built by hand.
Song tuneSong() {
  SongState st;
  newSong(st, 2);
  Song& s = st.song;
  s.name = "Tune";
  s.rhythmNumerator = 3;
  s.rhythmDenominator = 4;
  s.parts[0].notes = "  C  4    E  4    G  4  > C  2. ";
  s.parts[1].wave = 1;
  s.parts[1].volume = 3;
  s.parts[1].name = "Bass";
  s.parts[1].notes = "  R  4  < A  4  < A  4    R  2. ";
  return s;
}

TEST(SongFileTest, WorkedExampleIsWrittenByteForByte) {
  EXPECT_EQ(songText(tuneSong()), fixture("tune.sng"));
}

TEST(SongFileTest, WorkedExampleReadsBackToTheSameSong) {
  Song s = readText(fixture("tune.sng"));
  Song want = tuneSong();
  EXPECT_EQ(s.name, "Tune");
  EXPECT_EQ(s.speed, 3);
  EXPECT_EQ(s.rhythmNumerator, 3);
  EXPECT_EQ(s.rhythmDenominator, 4);
  EXPECT_EQ(s.shift, 0);
  for (size_t i = 0; i < kPartCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.parts[i].notes, want.parts[i].notes);
    EXPECT_EQ(s.parts[i].name, want.parts[i].name);
    EXPECT_EQ(s.parts[i].wave, want.parts[i].wave);
    EXPECT_EQ(s.parts[i].volume, want.parts[i].volume);
    EXPECT_EQ(s.parts[i].decay, 127);
  }
}

TEST(SongFileTest, NotesAreLaidOutByBarsAndCutIntoLinesOfTen) {
  Song s = tuneSong();
  s.rhythmNumerator = 4;
  s.parts[2].notes.clear();
  for (int i = 0; i < 10; ++i) s.parts[2].notes += "  D  4  ";  // exactly 80 characters
  s.parts[3].notes = s.parts[2].notes + "  E  4  ";
  std::string text = songText(s);
  EXPECT_NE(text.find("\r\n  C  4    E  4    G  4  > C  4 |> C  2  \r\n@2 "), std::string::npos);
  EXPECT_NE(text.find("S:1\r\n" + s.parts[2].notes + "\r\n\r\n@4 "), std::string::npos);
  EXPECT_NE(text.find("S:1\r\n" + s.parts[2].notes + "\r\n  E  4  \r\n@5 "), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "S:1\r\n\r\n");  // an empty part: header and an empty line
}

TEST(SongFileTest, NumbersAreWrittenPlainAndNegativeShiftSigned) {
  Song s = tuneSong();
  s.shift = -3;
  s.speed = 1;
  s.parts[8] = {1, 5, "Lead", 3, 1, 2, 31, ""};
  std::string text = songText(s);
  EXPECT_NE(text.find("\r\nShift:-3\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nSpeed:1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n@9 W:1 V:5 N:[Lead] A:3 D:1 R:2 S:31\r\n"), std::string::npos);
}

TEST(SongFileTest, HeaderOnOneLineIsReadCompletely) {
  Song s = readText("{Name:[Tune] Speed:2 Rhythm:3/4 Shift:-2}\r\n");
  EXPECT_EQ(s.name, "Tune");
  EXPECT_EQ(s.speed, 2);
  EXPECT_EQ(s.rhythmNumerator, 3);
  EXPECT_EQ(s.rhythmDenominator, 4);
  EXPECT_EQ(s.shift, -2);
}

struct HeaderCase {
  const char* line;
  int speed, numerator, denominator, shift;
};

TEST(SongFileTest, HeaderValuesAreFittedIntoRange) {
  const HeaderCase cases[] = {
      {"Rhythm:6", 3, 6, 4, 0},
      {"Rhythm:3/5", 3, 3, 8, 0},
      {"Rhythm:20/3", 3, 16, 4, 0},
      {"Rhythm:0/1", 3, 1, 2, 0},
      {"Rhythm:7/9", 3, 7, 16, 0},
      {"Rhythm:7/17", 3, 7, 4, 0},
      {"rhythm:2/2/8", 3, 2, 8, 0},  // the last "/" counts
      {"Speed:9", 4, 4, 4, 0},
      {"Speed:0", 1, 4, 4, 0},
      {"Speed:2.5", 2, 4, 4, 0},  // halves to even
      {"Speed:3.5", 4, 4, 4, 0},
      {"Speed:1.5000001", 2, 4, 4, 0},
      {"Speed:25e-1", 2, 4, 4, 0},
      {"Speed:x", 1, 4, 4, 0},  // no number reads as 0
      {"Shift:-50", 3, 4, 4, -38},
      {"Shift:-\t1\t2 3", 3, 4, 4, -12},  // tabs inside are skipped, a space ends the value
      {"Shift:-0.5", 3, 4, 4, 0},
      {"Shift:0.05e1", 3, 4, 4, 0},
      {"Shift:0.051e2", 3, 4, 4, 5},
      // Too large for 32 bits: clamped, never wrapped.
      {"Shift:4294967297", 3, 4, 4, 38},
      {"Shift:-99999999999999999999999", 3, 4, 4, -38},
      {"Shift:1e999999999999999999", 3, 4, 4, 38},
      {"Shift:-1e-999999999999999999", 3, 4, 4, 0},
      {"Speed:2147483648 Rhythm:4294967300/4294967298", 4, 16, 4, 0},
      {"Speed:2 Speed:1", 1, 4, 4, 0},  // the last occurrence counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Song s = readText(std::string("{\r") + c.line + "\r}\r");
    EXPECT_EQ(s.speed, c.speed);
    EXPECT_EQ(s.rhythmNumerator, c.numerator);
    EXPECT_EQ(s.rhythmDenominator, c.denominator);
    EXPECT_EQ(s.shift, c.shift);
  }
}

TEST(SongFileTest, NamesAndPartHeaders) {
  EXPECT_EQ(readText("{Name:[Tune\r}").name, "Tune");
  EXPECT_EQ(readText("{NAME:\r}").name, "NoName");
  EXPECT_EQ(readText("{\rName:   [Mixed Case]]\r}").name, "Mixed Case");
  EXPECT_EQ(readText("").name, "NoName");

  Song s = readText("@3 w:1 v:9 n:[Low Bass] a:0 d:500 r:2 s:40\r");
  EXPECT_EQ(s.parts[2].wave, 1);
  EXPECT_EQ(s.parts[2].volume, 5);
  EXPECT_EQ(s.parts[2].name, "Low Bass");
  EXPECT_EQ(s.parts[2].attack, 1);
  EXPECT_EQ(s.parts[2].decay, 127);
  EXPECT_EQ(s.parts[2].release, 2);
  EXPECT_EQ(s.parts[2].sustain, 31);
  EXPECT_EQ(s.parts[0].name, "");  // parts without a header keep the file defaults
  EXPECT_EQ(s.parts[0].volume, 2);

  // Part numbers out of range go to the first or last part; a digit after the space joins.
  struct {
    const char* header;
    size_t part;
  } numbers[] = {{"@0", 0}, {"@-4", 0}, {"@9", 8}, {"@10", 8}, {"@1 2", 8},
                 {"@99999999999999999999", 8}, {"@", 0}, {"@2.5", 1}};
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.header);
    Song p = readText(std::string(n.header) + " N:[here]\rC\r");
    EXPECT_EQ(p.parts[n.part].name, "here");
    EXPECT_EQ(p.parts[n.part].notes, "  C  4  ");
  }
}

TEST(SongFileTest, TokenReader) {
  const struct {
    const char* line;
    const char* notes;
  } cases[] = {
      {"c4d8.e16.<a2=", "  C  4    D  8.   E 16  < A  2 ="},
      {"C3 C5 C10 C0", "  C  4    C  8    C 12    C  4  "},
      {"C123", "  C 12  "},  // digits after the second are ignored
      {"C99 C13", "  C 16    C 16  "},
      {"C12. C1.", "  C 12    C  1. "},
      {"<<C >>C >>>C <C", "  C  4  >>C  4    C  4  < C  4  "},
      {">R2 <R", "  R  2    R  4  "},  // rests are always "  "
      {"4.|#C", "  C# 4.|"},  // values before a letter belong to it
      {"r!16 f#8", "  R!16    F# 8  "},
      {"}  x y z C", "  C  4  "},  // unknown characters are ignored
      {"C<", "  C  4  "},
      {"<", ""},
      {"\x83\x41" "C", "  C  4  "},  // the second byte of a double-byte character is no "A"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(readText(c.line).parts[0].notes, c.notes);
  }
}

// Text inside a name's brackets is the name and nothing else; control characters and
// "]" that reach a name by any road become "?".
TEST(SongFileTest, NamesNeverSetOtherKeys) {
  const struct {
    const char* text;
    const char* songName;
    const char* partName;
    int speed, wave, volume;
  } cases[] = {
      {"{\rName:[x Speed:1 Shift:9]\rSpeed:2\r}\r@1 W:0 V:2 N:[x V:5 W:1] A:1\r", "x Speed:1 Shift:9",
       "x V:5 W:1", 2, 0, 2},
      {"{Name:[a] Speed:1 Name:[b Speed:4]}\r@1 N:[N:[y] V:3\r", "b Speed:4", "N:[y", 1, 0, 3},
      {"{Name:[no end Speed:1\r}\r@1 V:4 N:[no end W:1\r", "no end Speed:1", "no end W:1", 3, 0, 4},
      {"{Name:[a\tb\x01]\r}\r@1 N:[\x7f\xc2\x85]\r", "a?b?", "??", 3, 0, 2},
      {"{Name:[]\r}\r@1 N:[]\r", "", "", 3, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Song s = readText(c.text);
    EXPECT_EQ(s.name, c.songName);
    EXPECT_EQ(s.parts[0].name, c.partName);
    EXPECT_EQ(s.speed, c.speed);
    EXPECT_EQ(s.parts[0].wave, c.wave);
    EXPECT_EQ(s.parts[0].volume, c.volume);
    EXPECT_EQ(s.shift, 0);
  }

  // A name that would close its brackets and start a new line, as a MIDI track name
  // once did, is written harmlessly and reads back as written.
  Song s = tuneSong();
  s.name = "Evil]\r\nSpeed:1\r\n@2 V:5\r\nC1C1C1";
  s.parts[0].name = "p]\nW:1\r@9 V:0";
  Song back = readText(songText(s));
  EXPECT_EQ(back.name, "Evil???Speed:1??@2 V:5??C1C1C1");
  EXPECT_EQ(back.parts[0].name, "p??W:1?@9 V:0");
  EXPECT_EQ(back.speed, 3);
  EXPECT_EQ(back.parts[0].wave, 0);
  for (size_t i = 0; i < kPartCount; ++i) {
    EXPECT_EQ(back.parts[i].notes, tuneSong().parts[i].notes) << i;
    EXPECT_EQ(back.parts[i].volume, tuneSong().parts[i].volume) << i;
  }
}

TEST(SongFileTest, AnyLineEndAndAByteOrderMarkReadTheSame) {
  const std::string crlf = fixture("tune.sng");
  auto replaced = [&](const std::string& by) {
    std::string out;
    for (size_t at = 0; at < crlf.size(); ++at) {
      if (crlf.compare(at, 2, "\r\n") == 0) {
        out += by;
        ++at;
      } else {
        out += crlf[at];
      }
    }
    return out;
  };
  const Song want = readText(crlf);
  ASSERT_EQ(want.parts[1].name, "Bass");
  const struct {
    const char* name;
    std::string text;
  } variants[] = {
      {"LF", replaced("\n")},
      {"CR", replaced("\r")},
      {"LF CR", replaced("\n\r")},  // an empty line between, which changes nothing
      {"BOM CR LF", "\xEF\xBB\xBF" + crlf},
      {"BOM LF", "\xEF\xBB\xBF" + replaced("\n")},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(songText(readText(v.text)), songText(want));
  }
  // Mixed line ends in one file, the last line without one.
  Song mixed = readText("{\rName:[A]\nSpeed:1\r\nShift:5\n}\rC\nD\r\n@2\nE");
  EXPECT_EQ(mixed.name, "A");
  EXPECT_EQ(mixed.speed, 1);
  EXPECT_EQ(mixed.shift, 5);
  EXPECT_EQ(mixed.parts[0].notes, "  C  4    D  4  ");
  EXPECT_EQ(mixed.parts[1].notes, "  E  4  ");
}

TEST(SongFileTest, Utf8FilesAreReadAsUtf8AndCp932AsCp932) {
  const std::string melody = "\xE3\x83\xA1\xE3\x83\xAD\xE3\x83\x87\xE3\x82\xA3";  // メロディ
  const std::string bell = "\xE9\x90\x98";  // 鐘
  const struct {
    const char* name;
    std::string text;
    std::string songName, partName;
  } cases[] = {
      {"UTF-8", "{\nName:[" + melody + "]\n}\n@1 N:[" + bell + "]\n", melody, bell},
      {"UTF-8 with a mark", "\xEF\xBB\xBF{\nName:[" + melody + "]\n}\n", melody, ""},
      {"CP932", "{\r\nName:[\x83\x81\x83\x8D\x83\x66\x83\x42]\r\n}\r\n@1 N:[\x8F\xE0]\r\n", melody,
       "\xE9\x90\x98"},
      // Text that is both (C3 B1 is UTF-8 "ñ" and CP932 "ﾃｱ") is CP932 with any line
      // end, so every file the writer made reads back as it was.
      {"both, CR LF", "{\r\nName:[\xC3\xB1]\r\n}\r\n", "\xEF\xBE\x83\xEF\xBD\xB1", ""},
      {"both, LF", "{\nName:[\xC3\xB1]\n}\n", "\xEF\xBE\x83\xEF\xBD\xB1", ""},
      // After a mark, bytes that are not UTF-8 are no characters.
      {"broken after a mark", "\xEF\xBB\xBF{\nName:[a\xFF" "b]\n}\n", "a?b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Song s = readText(c.text);
    EXPECT_EQ(s.name, c.songName);
    EXPECT_EQ(s.parts[0].name, c.partName);
  }
  // Written back, always CP932 with CR LF.
  Song s = readText(cases[0].text);
  std::string text = songText(s);
  EXPECT_NE(text.find("\r\nName:[\x83\x81\x83\x8D\x83\x66\x83\x42]\r\n"), std::string::npos);
  EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1);
}

TEST(SongFileTest, LineStatesCommentsAndRepeatedParts) {
  Song s = readText(
      "C\r"                     // before any part header: part 1
      "{\rSpeed:2\r;Speed:4\r"  // a comment is skipped and ends the header...
      "Shift:1\r"               // ...so this line is notes: the F of "SHIFT" with a 1
      "}C\r"                    // the closing line is read as notes
      "@2 V:1\rD\r@2 V:4\rE\r");  // two headers of one part: later values, notes appended
  EXPECT_EQ(s.speed, 2);
  EXPECT_EQ(s.shift, 0);
  EXPECT_EQ(s.parts[0].notes, "  C  4    F  1    C  4  ");
  EXPECT_EQ(s.parts[1].volume, 4);
  EXPECT_EQ(s.parts[1].notes, "  D  4    E  4  ");
}

TEST(SongFileTest, ReaderAppendsToTheNoteStrings) {
  SongState st;
  newSong(st, 2);
  st.song.parts[0].notes = "  C  4  ";
  st.song.name = "Before";
  readSongText(st.song, "@1\rD\r");
  EXPECT_EQ(st.song.parts[0].notes, "  C  4    D  4  ");
  EXPECT_EQ(st.song.name, "NoName");
}

TEST(SongFileTest, LegacyCodePageNamesRoundTrip) {
  // "ゾ" is 83 5D in CP932: its second byte is "]" and must not end the name.
  const std::string zo = "\xe3\x82\xbe";
  const std::string bytes = "{\r\nName:[\x83\x5d\x93\xfa]\r\n}\r\n@1 N:[\x83\x5d]\r\n";
  Song s = readText(bytes);
  EXPECT_EQ(s.name, zo + "\xe6\x97\xa5");
  EXPECT_EQ(s.parts[0].name, zo);
  std::string text = songText(s);
  EXPECT_NE(text.find("\r\nName:[\x83\x5d\x93\xfa]\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n@1 W:0 V:2 N:[\x83\x5d] A:1"), std::string::npos);

  // A broken double-byte character at a line end does not swallow the line end.
  Song broken = readText("{\r\nName:[A\x82\r\nSpeed:1\r\n}\r\n");
  EXPECT_EQ(broken.name, "A?");
  EXPECT_EQ(broken.speed, 1);
}

TEST(SongFileTest, WrittenTokensReadBackUnchanged) {
  Song s = tuneSong();
  s.rhythmNumerator = 4;
  s.parts[0].notes =
      "< C# 1.   R 16  >>B  8.|>>B 16    D 12    D 12    D 12  > F  2 =  A  4  "
      "  C  4    C  4    C  4  > G  2. < A 16    G  8.   E  4 =  E  4 |  E  2  ";
  std::string once = songText(s);
  Song again = readText(once);
  EXPECT_EQ(songText(again), once);
  EXPECT_EQ(again.parts[0].notes, layoutBars(s.parts[0].notes, 4, 4));
}

class SongFileOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::newTempFolder("nt_songfile_");
  }
  void TearDown() override {
    injectWriteFailureAfter(-1);
    fs::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(SongFileOnDiskTest, ReadsAndWritesFiles) {
  SongState st;
  newSong(st, 2);
  ASSERT_TRUE(readSongFile(st, std::string(NT_SOURCE_DIR) + "/tests/data/tune.sng").ok());
  EXPECT_EQ(st.song.parts[1].name, "Bass");
  st.songChanged = true;
  ASSERT_TRUE(writeSongFile(st, path("copy.sng")).ok());
  EXPECT_FALSE(st.songChanged);
  std::string written;
  ASSERT_TRUE(readWholeFile(path("copy.sng"), written));
  EXPECT_EQ(written, fixture("tune.sng"));
}

TEST_F(SongFileOnDiskTest, UnreadableFileChangesNothing) {
  SongState st;
  newSong(st, 2);
  EXPECT_FALSE(readSongFile(st, path("missing.sng")).ok());
  EXPECT_FALSE(readSongFile(st, dir.string()).ok());  // a folder
  EXPECT_EQ(st.song.name, "NoTitle");
  EXPECT_EQ(st.song.parts[0].name, "NoName");
}

TEST_F(SongFileOnDiskTest, FailedSaveKeepsTheOldFileAndTheChangedFlag) {
  SongState st;
  newSong(st, 2);
  st.song.name = "Old";
  ASSERT_TRUE(writeSongFile(st, path("a.sng")).ok());
  std::string before;
  ASSERT_TRUE(readWholeFile(path("a.sng"), before));

  st.song = tuneSong();
  st.songChanged = true;
  injectWriteFailureAfter(10);
  WriteResult r = writeSongFile(st, path("a.sng"));
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(st.songChanged);
  std::string after;
  ASSERT_TRUE(readWholeFile(path("a.sng"), after));
  EXPECT_EQ(after, before);

  injectWriteFailureAfter(-1);
  EXPECT_FALSE(writeSongFile(st, path("no/such/folder.sng")).ok());
  EXPECT_TRUE(st.songChanged);
}

// Whole rests in 1/16 lay out as sixteen sixteenths each: a song a few hundred KiB
// long saves as more than Open reads. The largest one that fits is written and opens
// again; one rest more is refused and the file there stays as it was.
TEST_F(SongFileOnDiskTest, SaveRefusesASongWhoseFileOpenWouldRefuse) {
  SongState st;
  newSong(st, 2);
  st.song.rhythmNumerator = 1;
  st.song.rhythmDenominator = 16;
  auto bytesWith = [&](size_t rests) {
    st.song.parts[0].notes.clear();
    for (size_t i = 0; i < rests; ++i) st.song.parts[0].notes += "  R  1  ";
    return songTextBytes(st.song, kMaxSongFileBytes);
  };
  const size_t b1 = bytesWith(1000), b2 = bytesWith(2000);
  size_t rests = 1000 + static_cast<size_t>(static_cast<double>(kMaxSongFileBytes - b1) * 1000 / (b2 - b1));
  while (bytesWith(rests + 1) <= kMaxSongFileBytes) ++rests;
  while (bytesWith(rests) > kMaxSongFileBytes) --rests;
  ASSERT_LT(st.song.parts[0].notes.size(), kMaxSongFileBytes / 16);

  bytesWith(rests);
  ASSERT_TRUE(writeSongFile(st, path("largest.sng")).ok());
  std::string written;
  ASSERT_TRUE(readWholeFile(path("largest.sng"), written));
  EXPECT_EQ(written.size(), songTextBytes(st.song, kMaxSongFileBytes));
  EXPECT_GT(written.size(), kMaxSongFileBytes - 200);
  SongState opened;
  newSong(opened, 2);
  EXPECT_TRUE(readSongFile(opened, path("largest.sng")).ok());

  bytesWith(rests + 1);
  st.songChanged = true;
  const WriteResult r = writeSongFile(st, path("largest.sng"));
  EXPECT_EQ(r.status, WriteStatus::TooLarge);
  EXPECT_TRUE(st.songChanged);
  std::string after;
  ASSERT_TRUE(readWholeFile(path("largest.sng"), after));
  EXPECT_EQ(after, written);
  EXPECT_FALSE(fs::exists(path("new.sng")) || writeSongFile(st, path("new.sng")).ok());
  EXPECT_FALSE(fs::exists(path("new.sng")));
}

}  // namespace
}  // namespace nt
