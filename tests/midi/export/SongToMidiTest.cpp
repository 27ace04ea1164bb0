/*
 * Checks the bytes that midiFromSong makes from a song and a list of part volumes, and how
 * writeMidiFile puts them on disk. Helpers build small songs, split the result into chunks and cut
 * out the notes of part 1, so that a case can state just the bytes it is about. The chunks come in
 * a fixed order: header, conductor track, then the nine parts on channels 0 to 8. Most results are
 * also read back with midicsv, which gives a second view of the same file as sounding notes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "MidiReadBack.h"
#include "base/AtomicFile.h"
#include "midi/export/SongToMidi.h"

namespace nt {
namespace {

using test::HeardNote;
using test::hex;
using test::toHex;

// Part 1 at volume 3 and the others silent; the values go by part, the first being part 1.
constexpr std::array<int, kPartCount> kVolumes{3, 0, 0, 0, 0, 0, 0, 0, 0};

// A song of the given settings; notes[k] is part k+1's note string, rhythm "N/D".
Song song(const std::string& name, int speed, const std::string& rhythm,
          const std::array<std::string, kPartCount>& notes) {
  Song s;
  s.name = name;
  s.speed = speed;
  // The text must hold a slash with a number on either side, since both halves go straight to
  // stoi.
  const size_t slash = rhythm.find('/');
  s.rhythmNumerator = std::stoi(rhythm.substr(0, slash));
  s.rhythmDenominator = std::stoi(rhythm.substr(slash + 1));
  for (int k = 0; k < kPartCount; ++k) s.parts[static_cast<size_t>(k)].notes = notes[static_cast<size_t>(k)];
  return s;
}

// Splits a file into its chunks (id and body included), as hex.
std::vector<std::string> chunks(const std::vector<std::uint8_t>& file) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at + 8 <= file.size()) {
    // A chunk starts with a four-byte id and a four-byte length, highest byte first. The length
    // leaves out these eight bytes, hence the + 8 below.
    const size_t len = (size_t{file[at + 4]} << 24) | (size_t{file[at + 5]} << 16) | (size_t{file[at + 6]} << 8) |
                       file[at + 7];
    // A length that points past the end of the file gives a shortened last chunk instead of
    // reading beyond the data.
    const size_t end = std::min(file.size(), at + 8 + len);
    out.push_back(toHex(std::vector<std::uint8_t>(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(end))));
    at = end;
  }
  return out;
}

// The bytes of part 1 between its lead-in and its end of track.
std::string partOneNotes(const std::vector<std::uint8_t>& file) {
  // Chunk 0 is the header and chunk 1 the conductor, so part 1 is at index 2; at() throws if the
  // file has fewer chunks.
  const std::string track = chunks(file).at(2);
  // The search text is 9 characters long and a two-byte lead-in takes 6 more. This fits the 4/4
  // songs it is used with, whose lead-in is 8F 00.
  const size_t from = track.find("00 C0 00 ") + 9 + 6;  // program change, then a 2-byte lead-in
  return track.substr(from, track.size() - from - 9);    // without " FF 2F 00"
}

TEST(SongToMidi, SongNamedAGivesTheWholeFileByteForByte) {
  const auto file = midiFromSong(song("A", 3, "4/4", {"  C  4  "}), kVolumes);
  const auto c = chunks(file);
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0], "4D 54 68 64 00 00 00 06 00 01 00 0A 01 E0");
  // Holds the title "A", the tempo 07 53 00 = 480000 microseconds a quarter, the 4/4 signature,
  // the key signature and the General MIDI reset message. The chunk length 26 = 38 covers
  // everything after it, including the end of track.
  EXPECT_EQ(c[1],
            "4D 54 72 6B 00 00 00 26 00 FF 03 01 41 00 FF 51 03 07 53 00 00 FF 58 04 04 02 18 08 "
            "00 FF 59 02 00 00 00 F0 05 7E 7F 09 01 F7 00 FF 2F 00");
  EXPECT_EQ(c[2],
            "4D 54 72 6B 00 00 00 1D 00 B0 07 4B 00 B0 0A 40 00 B0 0B 7F 00 C0 00 8F 00 "
            "90 3C 64 83 30 90 3C 00 30 FF 2F 00");
  // A part without notes has a lone 00 after its lead-in 8F 00. With no status byte of its own, it
  // reads as a repeat of the program change before it, and the end of track follows at delta 00.
  EXPECT_EQ(c[3], "4D 54 72 6B 00 00 00 16 00 B1 07 00 00 B1 0A 40 00 B1 0B 7F 00 C1 00 8F 00 00 00 FF 2F 00");
  EXPECT_EQ(c[10], "4D 54 72 6B 00 00 00 16 00 B8 07 00 00 B8 0A 40 00 B8 0B 7F 00 C8 00 8F 00 00 00 FF 2F 00");

  auto rb = test::readBackBytes(file);
  EXPECT_TRUE(rb.ok) << rb.diagnostics;
  EXPECT_EQ(rb.notes, (std::vector<HeardNote>{{0, 1920, 432, 60}}));
}

TEST(SongToMidi, NoteGatheringTiesRestsAndDots) {
  struct Case { const char* name; const char* notes; const char* bytes; std::vector<HeardNote> heard; };
  // A note is its on message, nine tenths of its length, its end, and the last tenth as the delta
  // of whatever follows. For a quarter and a rest that delta is 48 + 480 = 528, written 84 10. A
  // rest that opens a part has no tail to join, so it follows the 00 after the lead-in: 87 40 =
  // 960.
  const Case cases[] = {
      {"quarter tied to an eighth: one note of 720", "  C  4 =  C  8  ", "90 3C 64 85 08 90 3C 00 48",
       {{0, 1920, 648, 60}}},
      {"a bar-line tie sounds at one pitch", "  C  4 |  C  4  ", "90 3C 64 86 60 90 3C 00 60",
       {{0, 1920, 864, 60}}},
      {"a rest after a note joins its silent tail", "  C  4    R  4    C  4  ",
       "90 3C 64 83 30 90 3C 00 84 10 90 3C 64 83 30 90 3C 00 30", {{0, 1920, 432, 60}, {0, 2880, 432, 60}}},
      {"rests that open a part", "  R  2    C  4  ", "00 87 40 90 3C 64 83 30 90 3C 00 30", {{0, 2880, 432, 60}}},
      {"a dotted half", "  C  2. ", "90 3C 64 8A 10 90 3C 00 81 10", {{0, 1920, 1296, 60}}},
      {"triplet eighth and sixteenth", "  C 12    D 16  ", "90 3C 64 81 10 90 3C 00 10 90 3E 64 6C 90 3E 00 0C",
       {{0, 1920, 144, 60}, {0, 2080, 108, 62}}},
      {"octaves and sharps", "< A  4  > C# 4  >>F# 4    B  4  ",
       "90 39 64 83 30 90 39 00 30 90 49 64 83 30 90 49 00 30 90 5A 64 83 30 90 5A 00 30 "
       "90 47 64 83 30 90 47 00 30",
       {{0, 1920, 432, 57}, {0, 2400, 432, 73}, {0, 2880, 432, 90}, {0, 3360, 432, 71}}},
      {"a tie into another pitch sounds at the last one", "  C  4 =  E  4  ", "90 40 64 86 60 90 40 00 60",
       {{0, 1920, 864, 64}}},
      // The song's notes are laid out by bars first: the filler rest is the one the layout
      // puts before a triplet group that would cross the bar line.
      {"a filler rest is a rest", "  C  2.   C  8.   R!16    C 12    C 12    C 12  ",
       "90 3C 64 8A 10 90 3C 00 81 10 90 3C 64 82 44 90 3C 00 81 1C 90 3C 64 81 10 90 3C 00 10 "
       "90 3C 64 81 10 90 3C 00 10 90 3C 64 81 10 90 3C 00 10",
       {{0, 1920, 1296, 60}, {0, 3360, 324, 60}, {0, 3840, 144, 60}, {0, 4000, 144, 60}, {0, 4160, 144, 60}}},
      {"rests only", "  R  1    R  4  ", "00 92 60", {}},
  };
  for (const auto& c : cases) {
    const auto file = midiFromSong(song("T", 3, "4/4", {c.notes}), kVolumes);
    // The bytes end with the delta before the end of track, so this also checks that a part lasts
    // to the end of its final note or rest.
    EXPECT_EQ(partOneNotes(file), c.bytes) << c.name;
    auto rb = test::readBackBytes(file);
    EXPECT_TRUE(rb.ok) << c.name << ": " << rb.diagnostics;
    EXPECT_EQ(rb.notes, c.heard) << c.name;
  }
}

TEST(SongToMidi, RhythmSpeedAndVolumeSettings) {
  struct Case { int speed; const char* rhythm; const char* tempo; const char* signature; const char* leadIn; };
  // Each step up in speed halves the microseconds a quarter, from 1920000 down to 240000. The
  // signature's second byte is a power of two, so 8 is 03 and 16 is 04. The lead-in is as many
  // quarters as the upper number, 6 * 480 = 2880 = 96 40 in 6/8, and it doubles in halves.
  const Case cases[] = {
      {1, "4/4", "1D 4C 00", "04 02", "8F 00"},  // 31.25 beats a minute, half of speed 2
      {2, "3/4", "0E A6 00", "03 02", "8B 20"},
      {3, "6/8", "07 53 00", "06 03", "96 40"},
      {4, "2/2", "03 A9 80", "02 01", "8F 00"},  // a whole bar of halves, not half of it
      {4, "3/16", "03 A9 80", "03 04", "8B 20"},
  };
  for (const auto& c : cases) {
    const auto file = midiFromSong(song("A", c.speed, c.rhythm, {}), kVolumes);
    const auto ch = chunks(file);
    const std::string conductor = ch.at(1);
    EXPECT_NE(conductor.find(std::string("00 FF 51 03 ") + c.tempo + " 00 FF 58 04 " + c.signature + " 18 08"),
              std::string::npos)
        << c.rhythm << " " << conductor;
    EXPECT_NE(ch.at(2).find(std::string("00 C0 00 ") + c.leadIn + " 00 00 FF 2F 00"), std::string::npos) << c.rhythm;
    EXPECT_TRUE(test::readBackBytes(file).ok);
  }

  const auto file = midiFromSong(song("A", 3, "4/4", {}), {0, 1, 2, 3, 4, 5, 5, 0, 1});
  // One volume step is 25, so 1 gives 19 and 5 gives 7D = 125.
  const char* expected[] = {"00", "19", "32", "4B", "64", "7D", "7D", "00", "19"};
  const auto ch = chunks(file);
  for (int k = 0; k < kPartCount; ++k) {
    char head[16];
    std::snprintf(head, sizeof head, "00 B%d 07 ", k);
    // Part k + 1 is chunk k + 2, behind the header and the conductor, and plays on channel k.
    EXPECT_NE(ch.at(static_cast<size_t>(k + 2)).find(head + std::string(expected[k])), std::string::npos) << k;
  }
}

TEST(SongToMidi, NameBytesInTheLegacyCodePageAndLongNamesStayReadable) {
  // "あ" is one double-byte character of the song file, 82 A0: it counts 2.
  auto file = midiFromSong(song("\xE3\x81\x82Z", 3, "4/4", {}), kVolumes);
  // 47 characters are 16 bytes of hex without the last space. The name length 03 counts bytes
  // after conversion: two for the first character and one for "Z".
  EXPECT_EQ(chunks(file).at(1).substr(0, 47), "4D 54 72 6B 00 00 00 28 00 FF 03 03 82 A0 5A 00");

  // "ゾ" is 83 5D: its second byte is the "]" that ends a name in the song file, and
  // the name goes on after it.
  file = midiFromSong(song("\xE3\x82\xBE\xE6\x97\xA5", 3, "4/4", {}), kVolumes);
  EXPECT_EQ(chunks(file).at(1).substr(0, 50), "4D 54 72 6B 00 00 00 29 00 FF 03 04 83 5D 93 FA 00");

  // A name read from a hand-made file may exceed what one length byte holds: the
  // lengths stay true (a variable-length name length, a full chunk length).
  file = midiFromSong(song(std::string(300, 'N'), 3, "4/4", {}), kVolumes);
  // 300 = 2 * 128 + 44 is written 82 2C. The chunk is 38 bytes for a one-letter name, so 299 more
  // letters and a second length byte make 338 = 01 52.
  EXPECT_EQ(chunks(file).at(1).substr(0, 38), "4D 54 72 6B 00 00 01 52 00 FF 03 82 2C");
  auto rb = test::readBackBytes(file);
  EXPECT_TRUE(rb.ok) << rb.diagnostics;
  EXPECT_NE(rb.csv.find("Title_t, \"" + std::string(300, 'N') + "\""), std::string::npos);
}

TEST(SongToMidi, PartsGoToTheirOwnChannels) {
  std::array<std::string, kPartCount> notes;
  for (int k = 0; k < kPartCount; ++k) notes[k] = k == 0 ? "  R  4    C  4  " : "  C  2  ";
  // Replaces the half note that the loop gave part 9. The eighth rest moves G to 1920 + 240 =
  // 2160, and A follows at 2400.
  notes[8] = "  R  8    G  8    A  4  ";
  const auto file = midiFromSong(song("Nine", 3, "4/4", notes), {2, 2, 2, 2, 2, 2, 2, 2, 2});
  auto rb = test::readBackBytes(file);
  ASSERT_TRUE(rb.ok) << rb.diagnostics;
  // Listed by channel and then by start, the order in which the read-back sorts its notes.
  std::vector<HeardNote> expected{{0, 2400, 432, 60}};
  for (int ch = 1; ch < 8; ++ch) expected.push_back({ch, 1920, 864, 60});
  expected.push_back({8, 2160, 216, 67});
  expected.push_back({8, 2400, 432, 69});
  EXPECT_EQ(rb.notes, expected);
}

TEST(writeMidiFile, WritesTheMidiFileSafely) {
  const std::string dir = test::makeTempDir();
  const std::string mid = dir + "/song.mid";
  const Song a = song("A", 3, "4/4", {"  C  4  "});
  { std::ofstream(mid) << "an older file"; }

  ASSERT_TRUE(writeMidiFile(a, kVolumes, mid).ok());
  const std::string written = test::slurp(mid);
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), midiFromSong(a, kVolumes));
  EXPECT_TRUE(test::readBackFile(mid).ok);

  // A folder that does not exist comes back as a failed result with a reason in detail.
  const WriteResult unwritable = writeMidiFile(a, kVolumes, dir + "/no/such/folder.mid");
  EXPECT_FALSE(unwritable.ok());
  EXPECT_FALSE(unwritable.detail.empty());

  // A write that fails half-way leaves the earlier file whole.
  injectWriteFailureAfter(20);
  // The volumes differ from those of the first write, so if this song replaced the file, even
  // completely, the comparison with the earlier bytes would fail.
  const WriteResult half = writeMidiFile(a, {5, 5, 5, 5, 5, 5, 5, 5, 5}, mid);
  injectWriteFailureAfter(-1);
  EXPECT_FALSE(half.ok());
  EXPECT_EQ(test::slurp(mid), written);

  ::unlink(mid.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace nt
