/*
 * Checks the MIDI writer from its smallest pieces up: number and value encoding, the byte buffer,
 * the length counter, the sorted list, then whole tracks and files. A track goes from new to open
 * with startTrack and to ended with endTrack, and it takes events only while open. Moving the
 * cursor writes no event of its own; the time waits as a pending delta for the next event. Note
 * ends wait in a time-ordered queue and are written when the cursor passes them or the track ends.
 * Expected results are hex dumps, some of them also read back with midicsv.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <random>
#include <unistd.h>

#include "MidiReadBack.h"
#include "midi/MidiValue.h"
#include "midi/export/ByteBuffer.h"
#include "midi/export/ByteCounter.h"
#include "midi/export/MidiFileWriter.h"
#include "midi/export/MidiTrackWriter.h"
#include "midi/export/SortedList.h"

namespace nt {
namespace {

using test::hex;
using test::toHex;

// Both forms show the bytes written so far, so a track can be looked at while still open; its
// chunk length then reads 00 00 00 00 until endTrack fills it in.
std::string hexOf(const ByteBuffer& a) { return toHex(a.bytes()); }
std::string hexOf(const MidiTrackWriter& t) { return toHex(t.bytes()); }

// Groups go out highest first, and every byte but the last has its top bit set: 480 = 3 * 128 + 96
// gives 83 60. Bits above the 28th are dropped, so 1 << 28 comes out as a plain 00.
TEST(MidiVarLen, EncodesLow28BitsInSevenBitGroups) {
  struct Case { std::uint32_t value; const char* bytes; };
  const Case cases[] = {
      {0, "00"}, {127, "7F"}, {128, "81 00"}, {480, "83 60"}, {1920, "8F 00"},
      {16383, "FF 7F"}, {16384, "81 80 00"}, {(1u << 28) - 1, "FF FF FF 7F"}, {1u << 28, "00"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> out;
    appendVarLen(out, c.value);
    EXPECT_EQ(toHex(out), c.bytes) << c.value;
  }
}

// The C++ type decides the width: one byte, two for int16, four for int32. Text is converted to
// the legacy code page, null adds nothing, and a nested list is flattened in order, so 1, 2, "A"
// and null give 01, 00 02, 41.
TEST(MidiValue, TypingRuleGivesBigEndianBytes) {
  struct Case { const char* name; MidiValue value; const char* bytes; };
  const Case cases[] = {
      {"byte", MidiValue(std::uint8_t{0x9C}), "9C"},
      {"int16", MidiValue(std::int16_t{0x01E0}), "01 E0"},
      {"negative int16", MidiValue(std::int16_t{-2}), "FF FE"},
      {"int32", MidiValue(std::int32_t{0x12345678}), "12 34 56 78"},
      {"ascii text", MidiValue("MTrk"), "4D 54 72 6B"},
      {"text in the legacy code page", MidiValue("\xE3\x81\x82"), "82 A0"},  // hiragana a
      {"null", MidiValue(), ""},
      {"nested list", MidiValue(std::vector<MidiValue>{std::uint8_t{1}, std::int16_t{2},
                                                       std::vector<MidiValue>{MidiValue("A"), MidiValue()}}),
       "01 00 02 41"},
  };
  for (const auto& c : cases) EXPECT_EQ(toHex(c.value.bytes()), c.bytes) << c.name;
}

TEST(ByteArray, AppendUpdateAndValue) {
  ByteBuffer a;
  EXPECT_EQ(a.count(), 0);
  a.append(std::int16_t{0x0102});
  a.append(std::vector<std::uint8_t>{3, 4});
  EXPECT_EQ(hexOf(a), "01 02 03 04");
  // Places count from 0. A place past the end gives null, and -1 stands for the whole content.
  EXPECT_EQ(a.value(1).intValue(), 2);
  EXPECT_TRUE(a.value(4).isNull());
  EXPECT_EQ(toHex(a.value(-1).bytes()), "01 02 03 04");

  a.update(1, std::vector<std::uint8_t>{0xAA, 0xBB});  // list elements go to consecutive places
  EXPECT_EQ(hexOf(a), "01 AA BB 04");
  // Four bytes are present, so places 4 and 5 are filled with zeros before CC lands at place 6.
  a.update(6, std::uint8_t{0xCC});  // beyond the end: the gap is zeros
  EXPECT_EQ(hexOf(a), "01 AA BB 04 00 00 CC");

  a.setValue(-1, std::int32_t{5});  // clears, then appends
  EXPECT_EQ(hexOf(a), "00 00 00 05");
}

TEST(ByteCounter, FillsTheLengthOfOneStretchAndDoesNotNest) {
  ByteCounter c;
  c.byteData().append("AB");
  c.endCount();  // idle: nothing
  // startCount leaves a four-byte field at this point, and endCount fills it with the number of
  // bytes that came after it: 00 07 09 makes 3. The "AB" in front is not counted.
  c.startCount();
  c.byteData().append(std::int16_t{7});
  c.startCount();  // running: nothing, no second length field
  c.byteData().append(std::uint8_t{9});
  c.endCount();
  EXPECT_FALSE(c.counting());
  EXPECT_EQ(hexOf(c.byteData()), "41 42 00 00 00 03 00 07 09");
}

// Compares the number alone, so the letter shows which of several equal items came first. The
// subtraction cannot overflow with the small numbers used here.
struct IntOrder : SortComparer<std::pair<int, char>> {
  std::int32_t compare(const std::pair<int, char>& a, const std::pair<int, char>& b) const override {
    return a.first - b.first;
  }
};

TEST(SortMng, KeepsAscendingOrderEqualItemsInArrivalOrder) {
  SortedList<std::pair<int, char>> list;
  list.add({1, 'x'});
  // Without a comparer the list cannot place an item, so the add is dropped, not kept for later.
  EXPECT_EQ(list.count(), 0);  // no comparison object yet

  IntOrder order;
  list.setComparer(&order);
  for (auto item : {std::pair{5, 'a'}, {2, 'b'}, {5, 'c'}, {9, 'd'}, {2, 'e'}}) list.add(item);
  std::string seen;
  // Positions count from 1, and positions 0 and count + 1 give nullptr. The two 2s come out as b,
  // e and the two 5s as a, c, in the order they were added.
  for (long i = 1; i <= list.count(); ++i) seen += list.item(i)->second;
  EXPECT_EQ(seen, "beacd");
  EXPECT_EQ(list.item(6), nullptr);
  EXPECT_EQ(list.item(0), nullptr);

  // Removes 'e', so the items behind it move up by one and 'a' takes position 2.
  list.remove(2);
  EXPECT_EQ(list.item(2)->second, 'a');
  EXPECT_EQ(list.count(), 4);
}

TEST(SortMng, RandomAddsAndRemovesMatchAStableSort) {
  // Against a plain list: items appended, kept stably sorted, removed by position.
  IntOrder order;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    SortedList<std::pair<int, char>> list;
    list.setComparer(&order);
    std::vector<std::pair<int, char>> model;
    for (int step = 0; step < 300; ++step) {
      // An empty model forces an add, which also keeps the modulo in the other branch from
      // dividing by zero. Otherwise about two steps in three add, so the list tends to grow.
      if (model.empty() || rng() % 3 != 0) {
        // With 20 possible numbers duplicates are frequent, which puts the order of equal items to
        // the test.
        const std::pair<int, char> item{static_cast<int>(rng() % 20), static_cast<char>('a' + step % 26)};
        list.add(item);
        model.push_back(item);
        // The new item was appended last, so the stable sort leaves it behind its equals, the
        // place the list must give it too.
        std::stable_sort(model.begin(), model.end(), [](auto& a, auto& b) { return a.first < b.first; });
      } else {
        const long at = 1 + static_cast<long>(rng() % model.size());
        list.remove(at);
        // The list counts positions from 1 and the vector from 0.
        model.erase(model.begin() + (at - 1));
      }
      ASSERT_EQ(list.count(), static_cast<long>(model.size())) << seed;
    }
    // Moved to a new owner with a new comparison object, the order stays.
    SortedList<std::pair<int, char>> moved(std::move(list));
    IntOrder other;
    moved.setComparer(&other);
    // 10 lies in the middle of the possible numbers, so the add has to compare through the new
    // object and land behind any 10 already there.
    moved.add({10, '!'});
    model.push_back({10, '!'});
    std::stable_sort(model.begin(), model.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::pair<int, char>> seen;
    for (long i = 1; i <= moved.count(); ++i) seen.push_back(*moved.item(i));
    EXPECT_EQ(seen, model) << seed;
  }
}

TEST(MidiTrack, NoteWithQueuedEndAndEndOfTrack) {
  struct Case { int putMode; const char* chunk; };
  // A fifth argument of -1 ends the note after nine tenths of its length: 83 30 = 432 ticks, then
  // 30 = 48 more to the end of track at 480. The note-off form repeats the note's velocity, 40,
  // where the other form writes a note-on with velocity 00.
  const Case cases[] = {
      {kPutNoteOnZero, "4D 54 72 6B 00 00 00 0D 00 90 3C 40 83 30 90 3C 00 30 FF 2F 00"},
      {kPutNoteOff, "4D 54 72 6B 00 00 00 0D 00 90 3C 40 83 30 80 3C 40 30 FF 2F 00"},
      // no note end: the track still lasts the note's full length
      {kPutNoEnd, "4D 54 72 6B 00 00 00 09 00 90 3C 40 83 60 FF 2F 00"},
  };
  for (const auto& c : cases) {
    MidiTrackWriter t;
    t.startTrack();
    t.addNote(0, 60, 64, 480, -1, c.putMode);
    t.endTrack();
    EXPECT_EQ(hexOf(t), c.chunk) << "mode " << c.putMode;
    EXPECT_EQ(t.state(), MidiTrackWriter::kEnded);
  }
}

TEST(MidiTrack, QueuedEndsAreWrittenInTimeOrderAsTheCursorPasses) {
  MidiTrackWriter t;
  t.startTrack();
  // A fifth argument of 0 makes the note sound for its full length, unlike the -1 used above.
  t.addNote(1, 60, 100, 100, 0, kPutNoteOnZero);  // ends at 100
  t.addNote(1, 64, 100, 100, 0, kPutNoteOnZero);  // also at 100, queued second
  t.addNote(1, 67, 100, 300, 0, kPutNoteOnZero);  // ends at 300
  t.moveTo(100);
  t.addNote(1, 72, 100, 100, 0, kPutNoteOnZero);  // starts where the first two end
  // Ending the track writes the ends still queued, here those at 200 and 300, before the
  // end-of-track event.
  t.endTrack();
  EXPECT_EQ(hexOf(t),
            "4D 54 72 6B 00 00 00 24 "
            "00 91 3C 64 00 91 40 64 00 91 43 64 "  // three note-ons at 0
            "64 91 3C 00 00 91 40 00 "              // both ends at 100, in queued order
            "00 91 48 64 "                          // the new note after them, delta 0
            "64 91 48 00 "                          // its end at 200
            "64 91 43 00 "                          // the long note's end at 300, after it
            "00 FF 2F 00");
  // midicsv needs a whole file, so the track gets a format 0 header with one track and 480 ticks a
  // quarter. It has to be ended first, since its chunk length is not filled in before that.
  auto rb = test::readBackBytes(hex("4D 54 68 64 00 00 00 06 00 00 00 01 01 E0 " + hexOf(t)));
  EXPECT_TRUE(rb.ok) << rb.diagnostics;
  EXPECT_EQ(rb.notes.size(), 4u);
}

TEST(MidiTrack, CursorMovesAndTheirRefusals) {
  MidiTrackWriter t;
  t.startTrack();
  t.moveTo(0);  // not above 0: nothing
  EXPECT_EQ(t.pendingDelta(), 0);
  t.moveTo(200);
  t.addChannelMessage(0xC0, 0, 5);  // program change at 200
  // Now time is the time of the last event written, not the cursor's; the event used up the
  // pending 200.
  EXPECT_EQ(t.nowTime(), 200);
  t.moveTo(300);
  t.moveTo(150);  // before the last event: nothing, not even the pending delta
  EXPECT_EQ(t.pendingDelta(), 100);
  t.moveBy(50);  // from now time, not from the cursor
  EXPECT_EQ(t.pendingDelta(), 50);

  t.addNote(0, 60, 64, 480, 0, kPutNoteOff);  // at 250: off at 730, marker at 730
  t.addNote(0, 62, 64, 100, 0, kPutNoEnd);    // marker at 350
  t.moveToEarliestQueued(kNoteEndMarker);                // the earliest marker: 350
  // Now time is 250 after the two note-ons, so the marker at 350 is 100 ticks away.
  EXPECT_EQ(t.pendingDelta(), 100);
  t.moveToLatestQueued(0x80);  // the note-off on channel 0: 730, written on the way
  // Writing the note-off is what brings now time to 730. The marker at 350 was passed on the way
  // and leaves no bytes.
  EXPECT_EQ(t.nowTime(), 730);
  EXPECT_EQ(t.queuedCount(), 0);  // its marker was due at the same tick and went too
  t.moveToLatestQueued(0x81);  // none on channel 1: the cursor stays
  EXPECT_EQ(t.pendingDelta(), 0);
}

TEST(MidiTrack, ControlChangePairsMetaAndSystemExclusive) {
  MidiTrackWriter t;
  t.startTrack();
  // The second value goes out as its own message on controller 7 + 32 = 39, hex 27.
  t.addControlChange(7, 0, 100, 5);
  t.addControlChange(64, 0, 127, 1);  // no fine part above controller 31
  t.addControlChange(10, 2, 64);      // no second value: one message
  t.addMetaEvent(0x03, "Tune");
  t.addMetaEvent(0x51, std::vector<std::uint8_t>{0x07, 0xA1, 0x20});
  // The length byte 05 counts what follows it, including the closing F7; the leading F0 is added
  // by the writer.
  t.addSysEx(std::vector<std::uint8_t>{0x7E, 0x7F, 0x09, 0x01, 0xF7});
  const std::uint8_t raw[] = {0xE0, 0x00, 0x40};
  // The raw bytes are taken as they are, with only the delta time put in front.
  t.addEncodedEvent(raw);
  EXPECT_EQ(hexOf(t), "4D 54 72 6B 00 00 00 00 "
                      "00 B0 07 64 00 B0 27 05 00 B0 40 7F 00 B2 0A 40 "
                      "00 FF 03 04 54 75 6E 65 00 FF 51 03 07 A1 20 "
                      "00 F0 05 7E 7F 09 01 F7 00 E0 00 40");
}

TEST(MidiTrack, MetaLengthCountsTheBytesWrittenForAMixedList) {
  MidiTrackWriter t;
  t.startTrack();
  // The length is 3, two bytes for the int16 and one for the byte, although the list has two
  // elements.
  t.addMetaEvent(0x7F, std::vector<MidiValue>{std::int16_t{1}, std::uint8_t{2}});
  EXPECT_EQ(hexOf(t), "4D 54 72 6B 00 00 00 00 00 FF 7F 03 00 01 02");
}

TEST(MidiTrack, WritesNothingOutsideItsOpenStateOrOnABadChannel) {
  MidiTrackWriter t;
  t.addNote(0, 60, 64, 480, -1, kPutNoteOff);  // new: nothing
  t.endTrack();                                  // not open: nothing
  EXPECT_EQ(t.state(), MidiTrackWriter::kNew);
  EXPECT_TRUE(t.bytes().empty());

  t.startTrack();
  // A second start adds no second chunk header; the final bytes hold a single MTrk.
  t.startTrack();  // once only
  t.addChannelMessage(0x90, 16, 60, 64);
  t.addNote(-1, 60, 64, 480, -1, kPutNoteOff);
  t.addDelayedMessage(0, 0, 0x80, 60, 0);     // a delay not above 0
  t.addDelayedMessage(10, 16, 0x80, 60, 0);   // a bad channel
  EXPECT_EQ(t.queuedCount(), 0);
  t.endTrack();
  t.addChannelMessage(0x90, 0, 60, 64);  // ended: nothing
  EXPECT_EQ(hexOf(t), "4D 54 72 6B 00 00 00 04 00 FF 2F 00");
}

TEST(MidiTrack, DelayedEventsOnlyNoteMessagesAreWritten) {
  MidiTrackWriter t;
  t.startTrack();
  t.addDelayedMessage(10, 3, 0x80, 60, 0);
  // Dropping the message does not drop its time: the end of track still comes 0A = 10 ticks after
  // the note-off at 10.
  t.addDelayedMessage(20, 3, 0xB0, 7, 1);  // queued as is, dropped when due
  t.endTrack();
  EXPECT_EQ(hexOf(t), "4D 54 72 6B 00 00 00 08 0A 83 3C 00 0A FF 2F 00");
}

TEST(MidiTrack, NoteNamesGiveNoteNumbers) {
  struct Case { const char* name; int key; };
  // Without an octave a name lies in octave 5, where C is 60, so O4A is 48 + 9 = 57. # and + raise
  // by one and - lowers by one, held at 0 for "o0c-". A name that cannot be read gives 60.
  const Case cases[] = {{"C", 60}, {"c#", 61}, {"C+", 61}, {"D-", 61}, {"O4A", 57},
                        {"o0c-", 0}, {"O9B", 119}, {"X", 60}, {"", 60}, {"O", 60}};
  for (const auto& c : cases) EXPECT_EQ(noteNumberFromName(c.name), c.key) << c.name;

  MidiTrackWriter t;
  t.startTrack();
  t.addNote(0, "O4A", 64, 0, -1, kPutNoteOff);  // length 0: its start and no end
  EXPECT_EQ(t.queuedCount(), 0);
  EXPECT_EQ(hexOf(t), "4D 54 72 6B 00 00 00 00 00 90 39 40");
}

TEST(MidiHeader, SetOnceFormatAndTrackRefusals) {
  MidiFileWriter h;
  // -1 is the format of a header that has not been set, and such a file takes no tracks.
  EXPECT_EQ(h.midiFormat(), -1);
  EXPECT_EQ(h.addTrack(MidiTrackWriter()), MidiFileWriter::kTrackRefused);

  h.setHeader(0, 0, 480);
  h.setHeader(1, 0, 96);  // a set header is not changed
  EXPECT_EQ(toHex(h.headerData().bytes()), "4D 54 68 64 00 00 00 06 00 00 00 00 01 E0");
  EXPECT_EQ(h.midiFormat(), 0);
  EXPECT_EQ(h.addTrack(MidiTrackWriter()), 0);
  EXPECT_EQ(h.addTrack(MidiTrackWriter()), MidiFileWriter::kTrackRefused);  // format 0 holds one
  EXPECT_EQ(h.trackCount(), 1);

  MidiFileWriter smpte;
  // The high byte E7 is -25 in two's complement and the low byte 28 is 40. The value must pass as
  // a negative int16 with its high byte unchanged.
  smpte.setHeader(1, static_cast<std::int16_t>(0xE700), 40);  // -25 frames, 40 ticks a frame
  EXPECT_EQ(toHex(smpte.headerData().bytes()), "4D 54 68 64 00 00 00 06 00 01 00 00 E7 28");
}

TEST(MidiHeader, SavesTheWholeFileAndReplacesAnEarlierOne) {
  MidiFileWriter h;
  h.setHeader(1, 0, 480);
  for (int ch = 0; ch < 2; ++ch) {
    MidiTrackWriter t;
    t.startTrack();
    // For channel 0 this is moveTo(0), which does nothing. For channel 1 it puts 83 60 = 480
    // before the note.
    t.moveTo(480 * ch);
    t.addNote(ch, static_cast<std::uint8_t>(60 + ch), 64, 480, -1, kPutNoteOnZero);
    t.endTrack();
    ASSERT_EQ(h.addTrack(std::move(t)), 0);
  }
  // a track moved in keeps comparing through itself
  EXPECT_EQ(h.track(1).state(), MidiTrackWriter::kEnded);

  const std::string dir = test::makeTempDir();
  const std::string path = dir + "/clean.mid";
  { std::ofstream(path) << "an older, longer file that must go away entirely"; }
  ASSERT_EQ(h.save(path), 0);
  const std::string saved = test::slurp(path);
  // The header was set with 0 tracks; the 00 02 in the file comes from the tracks added since.
  EXPECT_EQ(toHex(std::vector<std::uint8_t>(saved.begin(), saved.end())),
            "4D 54 68 64 00 00 00 06 00 01 00 02 01 E0 "
            "4D 54 72 6B 00 00 00 0D 00 90 3C 40 83 30 90 3C 00 30 FF 2F 00 "
            "4D 54 72 6B 00 00 00 0E 83 60 91 3D 40 83 30 91 3D 00 30 FF 2F 00");
  auto rb = test::readBackFile(path);
  EXPECT_TRUE(rb.ok) << rb.diagnostics;
  EXPECT_EQ(rb.notes, (std::vector<test::HeardNote>{{0, 0, 432, 60}, {1, 480, 432, 61}}));

  // A missing folder is reported through the return value, with the reason kept in lastSaveError.
  EXPECT_EQ(h.save(dir + "/missing/clean.mid"), MidiFileWriter::kSaveFailed);
  EXPECT_FALSE(h.lastSaveError().empty());
  ::unlink(path.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace nt
