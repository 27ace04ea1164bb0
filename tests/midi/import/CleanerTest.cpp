/*
 * Feeds MidiCleaner small files built in memory and checks the normalised file it writes: a
 * conductor track followed by one track for each of the sixteen channels. Most tests go through
 * clean, then read the result back with readNormalised and compare events or notes; a few compare
 * raw bytes. Lengths pass through the same steps everywhere: stretch by 10 / 9, fit to a grid of
 * 120 ticks, then sound for nine tenths of that. Malformed input must give -1, a named fault and
 * no output. The last test compares the cleaner's own track writer with the general one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>

#include "MidiFixtures.h"
#include "midi/import/MidiCleaner.h"

namespace nt::test {
namespace {

struct Cleaned {
  int result;
  SmfFault fault;
  std::string bytes;
};

// Each call uses a new cleaner, so no fault or state carries over between cases. The fault is
// copied out before the cleaner goes away.
Cleaned clean(std::string_view source) {
  MidiCleaner c;
  std::vector<std::uint8_t> out;
  const int r = c.cleanMidiBytes(source, out);
  return {r, c.fault(), std::string(out.begin(), out.end())};
}

std::string hex(std::string_view s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned because a signed char from 0x80 up would be negative and give
  // a negative index.
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// The conductor track's events (name, tempo, time signature, 16 volumes, end).
std::vector<std::string> conductor(const Cleaned& c) {
  std::vector<std::string> out;
  // Track 0 is the conductor, so channel n is found in track n + 1 throughout these tests.
  const auto tracks = readNormalised(c.bytes);
  for (const auto& e : tracks.at(0)) out.push_back(hex(e.bytes));
  return out;
}

// The source has 96 ticks per quarter, the result 480 (01 E0) in format 1 with 17 tracks (00 11).
// The quarter note is written as a start with velocity 64 and, 432 ticks later (83 30), a note-on
// with velocity 0. The track ends 48 ticks (30) after that, at the note's full length of 480.
TEST(Cleaner, WritesTheNormalisedShape) {
  const std::string source = smf(0, 96, {ev(0, {0xFF, 0x03, 0x04, 'T', 'u', 'n', 'e'}) +
                                        ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) +
                                        ev(0, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}) + ev(0, {0xB0, 0x07, 90}) +
                                        ev(0, {0x90, 60, 100}) + ev(96, {0x80, 60, 0}) + endOfTrack()});
  const Cleaned c = clean(source);
  ASSERT_EQ(c.result, 0);
  // The conductor's length 5B is 91 bytes: 8 for the name, 7 for the tempo, 8 for the time
  // signature, 16 times 4 for the volumes and 4 for the end.
  std::string expected = "4D 54 68 64 00 00 00 06 00 01 00 11 01 E0 4D 54 72 6B 00 00 00 5B "
                         "00 FF 03 04 54 75 6E 65 00 FF 51 03 0E A6 00 00 FF 58 04 03 02 18 08 00 B0 07 64";
  // Only channel 0 has a volume in the source; the other fifteen get the default of 50 (32).
  for (int ch = 1; ch < 16; ++ch) expected += " 00 B" + std::string(1, "0123456789ABCDEF"[ch]) + " 07 32";
  expected += " 00 FF 2F 00 4D 54 72 6B 00 00 00 0D 00 90 3C 40 83 30 90 3C 00 30 FF 2F 00";
  for (int ch = 1; ch < 16; ++ch) expected += " 4D 54 72 6B 00 00 00 04 00 FF 2F 00";
  EXPECT_EQ(hex(c.bytes), expected);
}

// The first off ends the note begun last, which nests B inside A. Pairing in order of starting
// would give lengths of 240 and 360 instead.
TEST(Cleaner, PairsOverlappingNotesOfOneKeyOutermostFirst) {
  // on A at 0, on B at 120, off at 240, off at 480: A lasts 480, B 120.
  const std::string source =
      smf(0, 480, {ev(0, {0x90, 60, 100}) + ev(120, {0x90, 60, 100}) + ev(120, {0x80, 60, 0}) +
                   ev(240, {0x90, 60, 0}) + endOfTrack()});
  const Cleaned c = clean(source);
  ASSERT_EQ(c.result, 0);
  const auto ch0 = readNormalised(c.bytes).at(1);
  // B's 120 ticks sound for 108 and end at 228, A's 480 sound for 432. The end of the track stands
  // at 480, where A's full length ends, and not at the last event before it.
  const std::vector<TimedEvent> expected = {{0, bytes({0x90, 60, 64})}, {120, bytes({0x90, 60, 64})},
                                            {228, bytes({0x90, 60, 0})}, {432, bytes({0x90, 60, 0})},
                                            {480, bytes({0xFF, 0x2F, 0})}};
  EXPECT_EQ(ch0, expected);
}

// Source times are first brought to 480 ticks per quarter. A length that falls below 120 is raised
// to 120 and then sounds for 108, whereas a length of 0 gets no end at all. In the last row 2592
// stretches to 2880, which is on the grid, and nine tenths of that is 2592 again.
TEST(Cleaner, SnapsNotesToTheSixteenthGrid) {
  struct Case {
    int division;
    Note source;
    Note normalised;  // start, sounding length (0: no end), key
  };
  const Case cases[] = {
      {480, {1000, 455, 60}, {960, 432, 60}},  // start 960, length 505 snapped to 480
      {96, {0, 5, 60}, {0, 108, 60}},          // below a twelfth, yet it sounded: a sixteenth
      {96, {0, 0, 60}, {0, 0, 60}},            // a note that never sounded stays a start without end
      {96, {0, 10, 60}, {0, 108, 60}},         // a twelfth is raised to a sixteenth
      {480, {0, 2592, 62}, {0, 2592, 62}},     // a normalised length comes back unchanged
  };
  for (const Case& k : cases) {
    const Cleaned c = clean(smf(0, k.division, {noteEvents({k.source})}));
    ASSERT_EQ(c.result, 0);
    const auto notes = notesOf(readNormalised(c.bytes).at(1));
    // Stops here if the count is off, since the next line reads the first element.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], k.normalised) << k.division << " " << k.source.start << " " << k.source.length;
  }
}

// Notes of channel 0 as the normalised file holds them: start, sounding length, key.
std::vector<Note> cleanedNotes(const std::string& source) {
  // A helper that returns a value cannot use ASSERT, so it records the failure and returns an
  // empty list, which the callers then notice by its size or by at(0).
  const Cleaned c = clean(source);
  EXPECT_EQ(c.result, 0);
  if (c.result != 0) return {};
  auto notes = notesOf(readNormalised(c.bytes).at(1));
  // Sorts by start alone and stably, so notes that start together keep the order they were read
  // in.
  std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
  return notes;
}

// Starts and ends of a normalised channel track as (time, is a start), in time order.
using NoteTimes = std::vector<std::pair<std::int64_t, bool>>;
NoteTimes noteTimes(const std::vector<TimedEvent>& track) {
  // An end-of-track event is also three bytes long, so the size alone would let it in; its 0xFF
  // status keeps it out.
  NoteTimes t;
  for (const auto& e : track)
    if (e.bytes.size() == 3 && std::uint8_t(e.bytes[0]) != 0xFF) t.push_back({e.time, e.bytes[2] != 0});
  // False sorts before true, so at equal times ends come before starts. The overload below sorts
  // the same way, which makes the two lists comparable.
  std::sort(t.begin(), t.end());
  return t;
}
NoteTimes noteTimes(const std::vector<Note>& notes) {
  NoteTimes t;
  for (const Note& n : notes) {
    t.push_back({n.start, true});
    // A length of 0 stands for a start without an end, so it adds no second entry.
    if (n.length > 0) t.push_back({n.start + n.length, false});
  }
  std::sort(t.begin(), t.end());
  return t;
}

// A note of 1900 stretches to 2111. If the channel's next start is at 1920 and the note had ended
// by then, it is cut to 1920; with no later start it comes down to the grid at 2040. A note of
// 2000 already overlaps that start, so it keeps its stretch: 2222, on the grid 2160. One of 1700
// reaches only 1888, on the grid 1800, and needs no cut.
TEST(Cleaner, StretchStopsAtTheChannelsNextStart) {
  // Lengths on the grid: (10 / 9) of the length, but not past the next start of the
  // channel when the note ended by it; sounding lengths are nine tenths of that.
  struct Case {
    const char* what;
    std::vector<Note> notes;  // division 480, channel 0
    // Full lengths on the grid, one per note in order of start. The loop below takes off a tenth
    // to get the sounding length: 2040 becomes 1836.
    std::vector<std::int64_t> lengths;
  };
  const Case cases[] = {
      {"four legato whole notes, the last played short", {{0, 1920, 60}, {1920, 1920, 62}, {3840, 1920, 64}, {5760, 1900, 65}},
       {1920, 1920, 1920, 2040}},  // the last keeps its stretch
      {"ends a little early", {{0, 1900, 60}, {1920, 480, 62}}, {1920, 480}},
      {"staccato: the stretch stays short of the next start", {{0, 1700, 60}, {1920, 480, 62}}, {1800, 480}},
      {"overlapping the next start: the stretch stays", {{0, 2000, 60}, {1920, 480, 62}}, {2160, 480}},
      {"a chord ends at the next start", {{0, 960, 60}, {0, 960, 64}, {960, 480, 67}}, {960, 960, 480}},
      {"a cut shorter than a sixteenth is not used", {{0, 30, 60}, {30, 30, 62}, {30, 30, 64}}, {120, 120, 120}},
  };
  for (const Case& k : cases) {
    const auto notes = cleanedNotes(smf(0, 480, {noteEvents(k.notes)}));
    ASSERT_EQ(notes.size(), k.lengths.size()) << k.what;
    for (size_t i = 0; i < notes.size(); ++i)
      EXPECT_EQ(notes[i].length, k.lengths[i] - k.lengths[i] / 10) << k.what << " note " << i;
  }
  // The next start may lie in another track of the channel; another channel's does not count.
  const std::string tempo = ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + endOfTrack();
  const std::string b = noteEvents({{1920, 480, 62}});
  // The same short note is tried twice against a start at 1920: on its own channel in another
  // track, where it is cut, and on the next channel, where it is not.
  const std::string shortA = noteEvents({{0, 1900, 60}});
  EXPECT_EQ(cleanedNotes(smf(1, 480, {tempo, shortA, b})).at(0).length, 1920 - 192);
  EXPECT_EQ(cleanedNotes(smf(1, 480, {tempo, shortA, noteEvents({{1920, 480, 62}}, 1)})).at(0).length, 2040 - 204);
}

// In the first row a repeated key has its new start written before the old note's end, both at
// 480. The off must end the note from 0; ending the one just begun would give lengths of 0 and
// 960. Only when every open note began at that same instant does the off take one of those,
// leaving a start without an end.
TEST(Cleaner, NoteOffNeverEndsANoteOfItsOwnInstantWhileAnEarlierIsOpen) {
  // Events of key 60 on channel 0, in file order: (delta, on?).
  struct Case {
    const char* what;
    // Times are deltas. In the second row the starts fall at 0, 240 and 480 and the offs at 480,
    // 720 and 960. They end the notes from 240, 480 and 0 in that order, so the first note lasts
    // 960 and sounds for 864.
    std::vector<std::pair<int, bool>> events;
    std::vector<Note> notes;  // start, sounding length (0: no end)
  };
  const Case cases[] = {
      {"repeat written on before off", {{0, true}, {480, true}, {0, false}, {480, false}},
       {{0, 432, 60}, {480, 432, 60}}},
      {"the latest of the earlier notes",
       {{0, true}, {240, true}, {240, true}, {0, false}, {240, false}, {240, false}},
       {{0, 864, 60}, {240, 216, 60}, {480, 216, 60}}},
      {"all began at its instant: the earliest", {{0, true}, {0, true}, {0, false}, {480, false}},
       {{0, 0, 60}, {0, 432, 60}}},
      {"otherwise outermost first", {{0, true}, {120, true}, {120, false}, {240, false}},
       {{0, 432, 60}, {120, 108, 60}}},
  };
  for (const Case& k : cases) {
    std::string events;
    for (const auto& [delta, on] : k.events)
      events += ev(static_cast<std::uint32_t>(delta), {on ? 0x90 : 0x80, 60, on ? 100 : 0});
    // Ends of one key cannot be told apart in the normalised file: its starts and ends
    // are compared as times.
    const Cleaned c = clean(smf(0, 480, {events + endOfTrack()}));
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(noteTimes(readNormalised(c.bytes).at(1)), noteTimes(k.notes)) << k.what;
  }
}

// The two sources differ only in how they write the end of a note, so the outputs must match byte
// for byte.
TEST(Cleaner, NoteOnWithVelocityZeroEndsANote) {
  const std::vector<Note> notes = {{0, 480, 60}, {480, 240, 64}};
  EXPECT_EQ(clean(smf(0, 480, {noteEvents(notes, 3, true)})).bytes, clean(smf(0, 480, {noteEvents(notes, 3)})).bytes);
}

TEST(Cleaner, NoteWithoutEndLastsToTheEndOfItsTrack) {
  const Cleaned c = clean(smf(0, 480, {ev(0, {0x90, 60, 100}) + endOfTrack(960)}));
  ASSERT_EQ(c.result, 0);
  // 960 stretched to 1066 and snapped back to 960; it ends 864 after its start.
  EXPECT_EQ(notesOf(readNormalised(c.bytes).at(1)), (std::vector<Note>{{0, 864, 60}}));
}

TEST(Cleaner, FormatZeroAndOneGiveTheSameChannels) {
  const std::string tempo = ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  const std::vector<Note> a = {{0, 480, 60}, {480, 480, 62}, {960, 960, 64}};
  const std::vector<Note> b = {{240, 240, 48}, {960, 480, 50}};
  // One track holding both channels, against a conductor and one track per channel.
  std::vector<std::tuple<std::int64_t, int, int, int>> merged;
  // Each note gives its start and its end in turn, so an end comes before the start of the
  // following note when both fall on the same tick.
  for (const Note& n : a) merged.push_back({n.start, 0x90, n.key, 100}), merged.push_back({n.start + n.length, 0x80, n.key, 0});
  for (const Note& n : b) merged.push_back({n.start, 0x91, n.key, 100}), merged.push_back({n.start + n.length, 0x81, n.key, 0});
  // Compares times only and is stable: at tick 480 the end of key 60 stays ahead of the start of
  // key 62.
  std::stable_sort(merged.begin(), merged.end(), [](auto& x, auto& y) { return std::get<0>(x) < std::get<0>(y); });
  std::string one = tempo;
  std::int64_t now = 0;
  // Turns absolute times into the deltas a track stores; the time reached is updated after each
  // event.
  for (auto& [t, s, k, v] : merged) one += ev(static_cast<std::uint32_t>(t - now), {s, k, v}), now = t;
  one += endOfTrack();
  const Cleaned single = clean(smf(0, 480, {one}));
  const Cleaned spread = clean(smf(1, 480, {tempo + endOfTrack(), noteEvents(a, 0), noteEvents(b, 1)}));
  ASSERT_EQ(single.result, 0);
  EXPECT_EQ(hex(single.bytes), hex(spread.bytes));
}

// The stored tempo is one of three values, each half of the one before: 960000, 480000 and 240000
// microseconds per quarter. It is not simply the nearest: 500000 lies close to 480000 yet becomes
// 960000.
TEST(Cleaner, FitsTempoIntoThreeSpeeds) {
  struct Case {
    std::string event;
    std::string stored;
  };
  const Case cases[] = {
      {"", "00 FF 51 03 07 53 00"},                                             // none: 480000
      {ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}), "00 FF 51 03 0E A6 00"},  // 120 bpm: 960000
      {ev(0, {0xFF, 0x51, 0x03, 0x04, 0x93, 0xE0}), "00 FF 51 03 07 53 00"},  // 200 bpm: 480000
      {ev(0, {0xFF, 0x51, 0x03, 0x03, 0x0D, 0x40}), "00 FF 51 03 03 A9 80"},  // 300 bpm: 240000
  };
  for (const Case& k : cases) {
    const Cleaned c = clean(smf(0, 480, {k.event + endOfTrack()}));
    ASSERT_EQ(c.result, 0);
    // readNormalised keeps the events without their deltas; the tempo is always the second.
    EXPECT_EQ("00 " + conductor(c).at(1), k.stored);
  }
}

// The second value is the power of two of the denominator, held within 1..4, and the limits of the
// numerator depend on the denominator. So 9/4 becomes 7/4, 2/8 becomes 3/8, 3/1 becomes 3/2 and
// 20/32 becomes 16/16 (10 04 in hex).
TEST(Cleaner, HoldsTheTimeSignatureWithinItsBounds) {
  struct Case {
    int n, p;
    std::string stored;
  };
  const Case cases[] = {{6, 3, "06 03"}, {2, 3, "03 03"}, {3, 0, "03 01"}, {9, 2, "07 02"}, {20, 5, "10 04"},
                        {0, 2, "01 02"}, {-1, -1, "04 02"}};
  for (const Case& k : cases) {
    // A negative numerator marks the row without any signature, which must come out as 4/4.
    const std::string sig = k.n < 0 ? "" : ev(0, {0xFF, 0x58, 0x04, k.n, k.p, 0x18, 0x08});
    const Cleaned c = clean(smf(0, 480, {sig + endOfTrack()}));
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(conductor(c).at(2), "FF 58 04 " + k.stored + " 18 08") << k.n << "/" << k.p;
  }
}

// The expected steps are 0, 25, 50, 100, 110 and 125. A volume of 1 becomes 25, so a faint channel
// does not fall silent, while 0 stays 0. A channel without a volume gets 50.
TEST(Cleaner, ReducesMainVolumesToSteps) {
  // Channels 0..5 with volumes 0, 1, 90, 110, 127, 26; channel 6 has none.
  std::string events;
  const int volumes[] = {0, 1, 90, 110, 127, 26};
  for (int ch = 0; ch < 6; ++ch) events += ev(0, {0xB0 | ch, 0x07, volumes[ch]});
  // Channel 0 already has volume 0, and its expected value remains 00 despite this later event.
  events += ev(0, {0xB0, 0x07, 5});  // only the first volume of a channel counts
  const Cleaned c = clean(smf(0, 480, {events + endOfTrack()}));
  ASSERT_EQ(c.result, 0);
  const auto events0 = conductor(c);
  const char* expected[] = {"B0 07 00", "B1 07 19", "B2 07 64", "B3 07 6E", "B4 07 7D", "B5 07 32", "B6 07 32"};
  // The volumes follow the name, the tempo and the time signature, hence the offset of 3.
  for (int ch = 0; ch < 7; ++ch) EXPECT_EQ(events0.at(3 + ch), expected[ch]);
  EXPECT_EQ(events0.at(0), "FF 03 06 4E 6F 4E 61 6D 65");  // no name: "NoName"
  // Three leading events, sixteen volumes and the end of the track.
  EXPECT_EQ(events0.size(), 20u);
}

TEST(Cleaner, DataByteAfterAMetaEventStartsAnotherMetaEvent) {
  // After FF 03 01 'x' the data byte 51 is the type of a tempo event of 120 bpm.
  const Cleaned c = clean(smf(0, 480, {ev(0, {0xFF, 0x03, 0x01, 'x'}) + ev(0, {0x51, 0x03, 0x07, 0xA1, 0x20}) +
                                       endOfTrack()}));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(conductor(c).at(0), "FF 03 01 78");
  EXPECT_EQ(conductor(c).at(1), "FF 51 03 0E A6 00");
}

// The events without a status byte reuse 0x90, so the pair 60, 0 is a note-on with velocity 0 and
// ends the note.
TEST(Cleaner, RunningStatusOfChannelMessages) {
  const Cleaned c = clean(smf(0, 480, {ev(0, {0x90, 60, 100}) + ev(480, {60, 0}) + ev(0, {62, 100}) +
                                       ev(480, {62, 0}) + endOfTrack()}));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(notesOf(readNormalised(c.bytes).at(1)), (std::vector<Note>{{0, 432, 60}, {480, 432, 62}}));
}

// Divisibility by 12 is what counts, not size: 12 itself passes, while 1000 in the next test
// leaves 4 and is refused.
TEST(Cleaner, AcceptsDivisionsDivisibleByTwelve) {
  for (int division : {12, 96, 120, 384, 480})
    EXPECT_EQ(clean(smf(1, division, {endOfTrack()})).result, 0) << division;
}

TEST(Cleaner, RejectsMalformedFiles) {
  const std::string eot = endOfTrack();
  const std::string good = smf(0, 480, {eot});
  struct Case {
    const char* what;
    std::string file;
    SmfFault fault;
  };
  // Some rows patch a finished chunk, whose length is in bytes 4 to 7. The header patched at byte
  // 7 claims 64 bytes where 6 follow. The length 0xFFFFFFF0 is chosen so large that adding the
  // track's offset of 22 would wrap round to 6 in 32 bits. The far note stands at 16777215 ticks
  // of division 12; times 40 that is about 671 million, beyond the 28 bits kept for a time.
  const Case cases[] = {
      {"empty", "", SmfFault::NoHeader},
      {"format 2", smf(2, 480, {eot}), SmfFault::BadHeader},
      {"format 0 announcing two tracks", header(0, 2, 480) + track(eot) + track(eot), SmfFault::BadHeader},
      {"division 100", smf(1, 100, {eot}), SmfFault::BadHeader},
      {"division 1000", smf(1, 1000, {eot}), SmfFault::BadHeader},
      {"time-code division", smf(1, 0xE728, {eot}), SmfFault::BadHeader},
      {"division with bit 15", smf(1, 0x8000 | 480, {eot}), SmfFault::BadHeader},
      {"unknown chunk", good + chunk("XFIH", "ab"), SmfFault::UnknownChunk},
      {"track before the header", track(eot) + good, SmfFault::TrackBeyondCount},
      {"track beyond the count", good + track(eot), SmfFault::TrackBeyondCount},
      {"two bytes after the last chunk", good + "MT", SmfFault::PastEnd},
      {"no track", header(1, 1, 480), SmfFault::NoTrack},
      {"header longer than the file", chunk("MThd", bytes({0, 1, 0, 1, 1, 0xE0})).replace(7, 1, "\x40"), SmfFault::NoTrack},
      {"undefined status F4", smf(0, 480, {ev(0, {0xF4}) + eot}), SmfFault::BadStatus},
      {"undefined status FD", smf(0, 480, {ev(0, {0xFD}) + eot}), SmfFault::BadStatus},
      {"data byte at the start of a track", smf(0, 480, {ev(0, {60, 100}) + eot}), SmfFault::BadStatus},
      {"data byte after sysex", smf(0, 480, {ev(0, {0xF0, 0x01, 0xF7}) + ev(0, {60, 100, 0}) + eot}), SmfFault::BadStatus},
      {"event past its chunk", header(0, 1, 480) + chunk("MTrk", eot).replace(7, 1, "\x03") + "\x00", SmfFault::EventPastChunk},
      {"chunk length that lies", header(0, 1, 480) + chunk("MTrk", eot).replace(4, 4, be32(0xFFFFFFF0)), SmfFault::PastEnd},
      {"meta length that lies", smf(0, 480, {ev(0, {0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F}) + eot}), SmfFault::PastEnd},
      {"tempo of two bytes", smf(0, 480, {ev(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}) + eot}), SmfFault::BadTempo},
      {"time signature of three bytes", smf(0, 480, {ev(0, {0xFF, 0x58, 0x03, 4, 2, 24}) + eot}), SmfFault::BadTimeSignature},
      {"division 0 with a note", smf(0, 0, {noteEvents({{0, 10, 60}})}), SmfFault::ZeroDivision},
      {"a note too far away", smf(0, 12, {ev(0x0FFFFFF, {0x90, 60, 1}) + ev(0x0FFFFFF, {0x80, 60, 0}) + eot}),
       SmfFault::TimeTooLarge},
  };
  for (const Case& k : cases) {
    const Cleaned c = clean(k.file);
    EXPECT_EQ(c.result, -1) << k.what;
    EXPECT_EQ(c.fault, k.fault) << k.what << ": " << smfFaultText(c.fault);
    // The output must stay empty even when the fault comes after parts that could be read.
    EXPECT_TRUE(c.bytes.empty()) << k.what;
  }
}

TEST(Cleaner, EveryTruncationIsRejectedAndASingleTrailingByteIgnored) {
  const std::string file = smf(1, 480, {ev(0, {0xFF, 0x03, 0x02, 'a', 'b'}) + endOfTrack(), noteEvents({{0, 480, 60}})});
  // The header takes 14 bytes, the chunk head 8, the name event with its delta 6 and the end of
  // the track 4, together 32.
  const size_t firstTrackEnd = 14 + 8 + 6 + 4;
  for (size_t n = 0; n < file.size(); ++n) {
    if (n == firstTrackEnd || n == firstTrackEnd + 1) continue;  // a whole first track (+1 stray byte)
    EXPECT_EQ(clean(file.substr(0, n)).result, -1) << n;
  }
  EXPECT_EQ(clean(file).result, 0);
  EXPECT_EQ(clean(file + "\x00").result, 0);
}

TEST(Cleaner, FileFormWritesOnlyOnSuccess) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "cleaner_files";
  std::filesystem::create_directories(dir);
  const auto in = dir / "in.mid", out = dir / "clean.mid";
  // The directory has a fixed name and may hold the output of an earlier run, which would spoil
  // the check that nothing was written.
  std::filesystem::remove(out);
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the cleaner opens it.
  std::ofstream(in, std::ios::binary) << smf(2, 480, {endOfTrack()});
  MidiCleaner a;
  EXPECT_EQ(a.cleanMidiFile(in.string(), out.string()), -1);
  EXPECT_FALSE(std::filesystem::exists(out));
  MidiCleaner b;
  EXPECT_EQ(b.cleanMidiFile((dir / "missing.mid").string(), out.string()), -1);
  EXPECT_EQ(b.fault(), SmfFault::CannotRead);
  std::ofstream(in, std::ios::binary | std::ios::trunc) << smf(0, 480, {noteEvents({{0, 480, 60}})});
  MidiCleaner c;
  EXPECT_EQ(c.cleanMidiFile(in.string(), out.string()), 0);
  // Together 316 bytes: the header, a conductor of 93 bytes, the one note track of 13, and fifteen
  // empty tracks of 12 each, which is 8 for the chunk head and 4 for the end.
  EXPECT_EQ(std::filesystem::file_size(out), 14u + 8 + 93 + 8 + 13 + 15 * 12);  // "NoName" in the conductor
}

// The cleaner writes its note tracks itself; they must be what the general track writer
// makes of the same notes, for notes in any order (a start before the time reached),
// of length 0, ending together, overlapping by thousands, and far apart (within the
// 28 bits of time the cleaner keeps to).
TEST(Cleaner, NoteTracksAreWhatThePlainTrackBuilderMakes) {
  std::mt19937 rng(20261224);
  for (int round = 0; round < 600; ++round) {
    const int channel = static_cast<int>(rng() % 16);
    // The first five rounds have 0 to 4 notes, so the empty and the smallest tracks are certain to
    // occur. After that, every fiftieth round may have up to 4999 notes, the others up to 59.
    const int count = round < 5 ? round : static_cast<int>(rng() % (round % 50 == 0 ? 5000 : 60));
    const int style = static_cast<int>(rng() % 4);
    std::vector<CleanNote> notes;
    // Style 1 sets the time anew for each note, while the others add to it. In the last style a
    // step is less than 0x07FFFFFF / (count + 1), so the sum of all steps stays below 0x07FFFFFF,
    // half of what 28 bits hold.
    std::int64_t t = 0;
    for (int i = 0; i < count; ++i) {
      if (style == 0) t += 120 * static_cast<std::int64_t>(rng() % 4);  // in order, on the grid
      else if (style == 1) t = 120 * static_cast<std::int64_t>(rng() % 64);  // any order
      else if (style == 2) t += 120;  // hanging: every note lasts to one end
      else t += rng() % 3 == 0 ? static_cast<std::int64_t>(rng() % (0x07FFFFFF / (count + 1))) : 0;  // far apart
      std::int32_t length;
      // In this style the time is 120 * (i + 1), so every note ends at 120 * count + 7 and the
      // last lasts only 7 ticks. All ends then fall on one tick while all notes are open.
      if (style == 2) length = static_cast<std::int32_t>(120 * count + 7 - t);
      else length = rng() % 5 == 0 ? 0 : static_cast<std::int32_t>(rng() % (rng() % 2 ? 100 : 40000));
      notes.push_back({t, length, static_cast<std::uint8_t>(rng() % 128)});
    }
    // The same notes in the same order, so that a difference can come only from the two writers.
    std::vector<Note> plain;
    for (const CleanNote& n : notes) plain.push_back({n.start, n.length, n.key});
    const std::string expected = noteTrackChunk(plain, channel);
    std::vector<std::uint8_t> written{0xAA};  // appended after what is there
    appendNoteTrack(written, channel, notes);
    ASSERT_EQ(std::string(written.begin() + 1, written.end()), expected)
        << "round " << round << ", style " << style << ", " << count << " notes";
  }
}

}  // namespace
}  // namespace nt::test
