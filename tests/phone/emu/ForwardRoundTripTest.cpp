// Songs sent to the phone and loaded back: what sounds must come back, and every file
// the program writes must be one the phone takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "../PhoneTestSongs.h"
#include "song/SongFile.h"
#include "phone/ForwardConversion.h"
#include "phone/ForwardReading.h"
#include "phone/PhoneFormat.h"
#include "phone/emu/PhoneSong.h"
#include "song/PitchTables.h"
#include "tests/RandomMusic.h"

namespace nt {
namespace {

using test::songOf;

// A note as the phone plays it: start and length in units (the length before the
// release was taken off, and no longer than until the next note of its channel or the
// end of the song), channel, tone, and whether it is silent.
struct PhoneNote {
  long start;
  int channel, tone, length;
  bool silent;
  auto operator<=>(const PhoneNote&) const = default;
};

void PrintTo(const PhoneNote& n, std::ostream* os) {
  *os << "(unit " << n.start << ", channel " << n.channel << ", tone " << n.tone << ", " << n.length << " units"
      << (n.silent ? ", silent)" : ")");
}

// The first note where two lists part, for a readable failure.
std::string firstDifference(const std::vector<PhoneNote>& a, const std::vector<PhoneNote>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "none";
  return "note " + std::to_string(i) + ": " + (i < a.size() ? testing::PrintToString(a[i]) : "-") + " against " +
         (i < b.size() ? testing::PrintToString(b[i]) : "-");
}

std::vector<PhoneNote> phoneNotes(const std::string& bytes) {
  const ForwardParseResult parsed = parseForwardFile(bytes);
  EXPECT_EQ(parsed.closingStep, static_cast<int>(parsed.file.steps.size()) - 1);
  const std::vector<ForwardStep>& steps = parsed.file.steps;
  std::array<int, kPartCount> release{};
  std::array<int, kPartCount> last;
  last.fill(-1);
  std::vector<PhoneNote> notes;
  long unit = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    unit += steps[i].delay;
    const bool closing = static_cast<int>(i) == parsed.closingStep;
    for (int k = 0; k < kPartCount; ++k) {
      if (!steps[i].active[k] && !closing) continue;
      if (last[k] >= 0) {
        PhoneNote& n = notes[static_cast<size_t>(last[k])];
        n.length = static_cast<int>(std::min<long>(n.length, unit - n.start));
      }
      if (closing) continue;
      const ChannelEntry& c = steps[i].channels[k];
      if (c.envelope) release[k] = c.release;
      last[k] = static_cast<int>(notes.size());
      notes.push_back({unit, k, c.toneCoefficient, c.length + release[k], c.amplitude == 0});
    }
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

// The song a load builds from the phone file: header, parts and timelines as read,
// and the note strings rebuilt from them.
SongState loadBack(const std::string& bytes) {
  SongState st;
  applyForwardFile(st, parseForwardFile(bytes));
  notesFromTimelines(st);
  return st;
}

// Random songs to send: notes the phone can play with the song's shift, triplet
// groups with ties inside, ties to the same pitch (merged notes), and short values at
// slow speeds so that most songs fit the phone's longest delay. Dotted sixteenths are no
// value of a song from a file or the editor (the dot is not read), but a phone file from
// elsewhere can hold their lengths.
class SongMaker {
 public:
  explicit SongMaker(uint32_t seed, bool dottedSixteenths = false)
      : m_music(seed), m_dottedSixteenths(dottedSixteenths) {}

  SongState make(int speed, const std::array<int, kPartCount>& releases) {
    SongState st;
    newSong(st, 0);
    Song& song = st.song;
    song.name = name();
    song.speed = speed;
    song.shift = m_music.between(-9, 9);
    m_music.rhythm(song);
    const test::NoteMix mix = notes(song.shift, speed);
    for (int k = 0; k < kPartCount; ++k) {
      MelodyPart& part = song.parts[k];
      m_music.settings(part);
      part.release = releases[k];
      st.listenParts[k] = m_music.between(0, 1) == 1;
      // About a third of the parts stay silent.
      if (m_music.between(0, 2) > 0) part.notes = m_music.notes(m_music.between(1, 24), mix);
    }
    relayoutSong(st);
    return st;
  }

 private:
  test::RandomMusic m_music;
  bool m_dottedSixteenths;

  // Names of 1 to 26 characters: ASCII, kana and a character outside the BMP, so that
  // the phone's 20-unit cut falls anywhere, also inside a surrogate pair.
  std::string name() {
    static const std::vector<std::string> kPieces = {"a", "Z", "7", " ", "-", "\xE3\x83\x8A", "\xE3\x81\x8B",
                                                     "\xF0\x9F\x8E\xB5"};
    return m_music.text(kPieces, 1, 26);
  }

  test::NoteMix notes(int shift, int speed) const {
    test::NoteMix mix;
    // Written pitches whose index after the shift is 0 to 38.
    mix.pitches = std::pair{std::max(-shift, -9), std::min(38 - shift, 38)};
    mix.rest = 1.0 / 9;
    mix.tripletGroup = 1.0 / 10;
    mix.groupOfOnePitch = false;
    mix.tieInGroup = 1.0 / 4;
    mix.tie = 1.0 / 5;
    mix.tieKeepsPitch = 1.0 / 2;
    mix.dot = 1.0 / 5;
    mix.dottedSixteenths = m_dottedSixteenths;
    if (speed == 1) mix.durations = {"16", "16", " 8", " 8", " 4"};
    else if (speed == 2) mix.durations = {"16", "16", "16", "16", " 8", " 8", " 8", " 8", " 4", " 4", " 2"};
    else mix.durations = {"16", "16", "16", "16", "16", "16", " 8", " 8", " 8", " 8", " 8", " 8",
                          " 4", " 4", " 4", " 4", " 2", " 2", " 1"};
    return mix;
  }
};

// Loads the phone file and sends what was loaded again: the phone must be sent the
// same notes, and the song must have the same header, waves and envelopes. (A loaded
// song is laid out by bars before it is used; that layout is the song's own affair.)
SongState expectSameSound(const SongState& sent, const std::string& bytes) {
  const SongState back = loadBack(bytes);
  EXPECT_EQ(back.song.name, phoneKeptName(sent.song.name));
  EXPECT_EQ(std::tie(back.song.speed, back.song.shift, back.song.rhythmNumerator, back.song.rhythmDenominator),
            std::tie(sent.song.speed, sent.song.shift, sent.song.rhythmNumerator, sent.song.rhythmDenominator));
  ForwardFile again;
  EXPECT_EQ(makeForwardData(back, true, again), kForwardOk);
  const std::vector<PhoneNote> first = phoneNotes(bytes), second = phoneNotes(forwardFileBytes(again));
  EXPECT_TRUE(second == first) << firstDifference(second, first);
  for (int k = 0; k < kPartCount; ++k) {
    if (std::none_of(first.begin(), first.end(), [k](const PhoneNote& n) { return n.channel == k; })) continue;
    SCOPED_TRACE(testing::Message() << "part " << k + 1 << ": " << sent.song.parts[k].notes);
    const MelodyPart& x = sent.song.parts[k];
    const MelodyPart& y = back.song.parts[k];
    // A release of 0 is outside the song's range and comes back as 1; its notes keep
    // their full length all the same.
    EXPECT_EQ(std::tie(y.wave, y.attack, y.decay, y.release, y.sustain),
              std::make_tuple(x.wave, x.attack, x.decay, std::max(x.release, 1), x.sustain));
  }
  return back;
}

TEST(ForwardRoundTripTest, RandomSongsSoundTheSameAfterTheTripAndThePhoneTakesThem) {
  constexpr int kSongs = 3000;
  SongMaker maker(20261224);
  int refused = 0;
  for (int i = 0; i < kSongs; ++i) {
    // Every speed with every release, for all parts or only those listened to.
    const int speed = 1 + i % 4;
    std::array<int, kPartCount> releases{};
    for (int k = 0; k < kPartCount; ++k) releases[k] = (i / 4 + k) % 4;
    const bool allParts = (i / 16) % 2 == 0;
    SCOPED_TRACE(testing::Message() << "song " << i << ", speed " << speed << (allParts ? ", all parts" : ", listened"));
    const SongState sent = maker.make(speed, releases);

    ForwardFile f;
    const int result = makeForwardData(sent, allParts, f);
    if (result != kForwardOk) {
      ASSERT_TRUE(result == kForwardDelayTooLong || result == kForwardLengthTooLong);
      ++refused;
      continue;
    }
    const std::string bytes = forwardFileBytes(f);
    const PhoneSongCheck check = checkPhoneSong(bytes);
    ASSERT_TRUE(check.ok) << check.why;
    const ForwardParseResult parsed = parseForwardFile(bytes);
    ASSERT_EQ(parsed.closingStep, static_cast<int>(parsed.file.steps.size()) - 1);

    const SongState back = expectSameSound(sent, bytes);
    // Silence stays silent: a part sent without volume comes back at level 0.
    const std::array<int, kPartCount> volumes = normalisedVolumes(sent, allParts);
    for (int k = 0; k < kPartCount; ++k)
      if (volumes[k] == 0) {
        EXPECT_EQ(back.song.parts[k].volume, 0) << "part " << k + 1;
      }
    if (HasFailure()) break;
  }
  // The generator keeps most songs within the phone's limits; the test means little
  // if it does not.
  RecordProperty("refused", refused);
  EXPECT_LT(refused, kSongs / 4);
}

// A cell's place and sound: tick, pitch index (or -1 for a rest) and ticks.
std::vector<std::tuple<Tick, int, int>> timelineCells(const PartTimeline& timeline) {
  std::vector<std::tuple<Tick, int, int>> out;
  for (const TimelineToken& t : timeline.tokens()) {
    int index = -1;
    if (t.cell.note != 'R') index = t.cell.pitchIndex(0).index;
    const std::string token = notesFromTimeline([&] {
      PartTimeline one;
      one.place(0, t.cell);
      return one;
    }());
    out.emplace_back(t.at, index, tokenTicks(token));
  }
  return out;
}

void expectSameAfterSaveAndOpen(SongState loaded) {
  relayoutSong(loaded);
  const std::string saved = songText(loaded.song);
  SongState opened;
  newSong(opened, 2);
  readSongText(opened.song, saved);
  relayoutSong(opened);
  for (int k = 0; k < kPartCount; ++k) {
    SCOPED_TRACE(testing::Message() << "part " << k + 1 << ": " << loaded.song.parts[k].notes);
    EXPECT_EQ(timelineCells(opened.timelines[k]), timelineCells(loaded.timelines[k]));
  }
  EXPECT_EQ(songText(opened.song), saved);
}

// Load as from-phone does it, Save, Open: the song that was loaded is the one that is
// opened, and saving it again writes the same file. Phone lengths of dotted sixteenths
// (half a tick more than their ticks below speed 4) are sent too, as a phone file from
// elsewhere may hold them.
TEST(ForwardRoundTripTest, ALoadedSongIsTheSameAfterSaveAndOpen) {
  constexpr int kSongs = 3000;
  SongMaker maker(20261225, true);
  for (int i = 0; i < kSongs; ++i) {
    const int speed = 1 + i % 4;
    std::array<int, kPartCount> releases{};
    for (int k = 0; k < kPartCount; ++k) releases[k] = (i / 4 + k) % 4;
    const bool allParts = (i / 16) % 2 == 0;
    SCOPED_TRACE(testing::Message() << "song " << i << ", speed " << speed);
    const SongState sent = maker.make(speed, releases);
    ForwardFile f;
    if (makeForwardData(sent, allParts, f) != kForwardOk) continue;

    expectSameAfterSaveAndOpen(loadBack(forwardFileBytes(f)));
    if (HasFailure()) break;
  }
}

// Phone files from elsewhere: delays and lengths of any units, so that rests and notes
// of 1, 2 or 5 ticks occur, which no tokens write. Each note still starts where the
// phone plays it or up to 2 ticks earlier (the error never adds up), and the loaded
// song survives Save and Open.
TEST(ForwardRoundTripTest, PhoneFilesOfAnyTimingLoadWithNotesInPlace) {
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    ForwardFile f;
    f.name = "Any";
    const int speed = pick(1, 4);
    f.rhythmByte = rhythmByteOf(pick(1, 16), 1 << pick(1, 4), speed);
    const int slot = phoneUnit(speed) / 3;
    int words = 0;
    for (int n = pick(1, 40); n > 0; --n) {
      ForwardStep step;
      // Notes of a channel at least 3 ticks apart, so that each can have its sixteenth.
      step.delay = pick(3 * slot, kMaxDelay);
      for (int k = 0; k < kPartCount; ++k) {
        if (pick(0, 2) != 0) continue;
        step.active[k] = true;
        ChannelEntry& c = step.channels[k];
        c.toneCoefficient = toneCoefficientTable()[static_cast<size_t>(pick(0, 38))];
        c.length = pick(slot, kMaxLength);
        c.sound = true;
        c.amplitude = pick(1, 400);
        c.wave = pick(0, 1);
      }
      if (!step.anyActive()) continue;
      words += step.words();
      f.steps.push_back(step);
    }
    ForwardStep closing;
    closing.delay = pick(3 * slot, kMaxDelay);
    closing.active[0] = true;
    closing.channels[0].sound = true;
    closing.channels[0].length = 1;
    words += closing.words();
    f.steps.push_back(closing);
    f.wordCount = words + 1;
    const std::string bytes = forwardFileBytes(f);
    const ForwardParseResult parsed = parseForwardFile(bytes);
    ASSERT_EQ(parsed.closingStep, static_cast<int>(f.steps.size()) - 1);

    const SongState loaded = loadBack(bytes);
    for (int k = 0; k < kPartCount; ++k) {
      std::vector<Tick> played, placed;
      Tick p = 0;
      for (size_t i = 0; i + 1 < f.steps.size(); ++i) {
        p += (i == 0 ? std::max(f.steps[i].delay - 1, 0) : f.steps[i].delay) / slot;
        if (f.steps[i].active[k]) played.push_back(p);
      }
      // Where the notes stand in the note string that is saved: tokens follow one another.
      const std::string& notes = loaded.song.parts[k].notes;
      bool tied = false;
      Tick at = 0;
      for (size_t n = 0; n + kTokenSize <= notes.size(); n += kTokenSize) {
        const std::string_view t = std::string_view(notes).substr(n, kTokenSize);
        if (t[2] != 'R' && !tied) placed.push_back(at);
        tied = t[2] != 'R' && t[7] == '=';
        at += tokenTicks(t);
      }
      ASSERT_EQ(placed.size(), played.size()) << "part " << k + 1;
      for (size_t n = 0; n < placed.size(); ++n)
        EXPECT_TRUE(placed[n] <= played[n] && placed[n] >= played[n] - 2)
            << "part " << k + 1 << ", note " << n << " at tick " << placed[n] << ", played at " << played[n];
    }
    expectSameAfterSaveAndOpen(loaded);
    if (HasFailure()) break;
  }
}

TEST(ForwardRoundTripTest, AMutedMelodyOneOfSixteenthsAtSpeedFourLoadsWhole) {
  // Volume 0, or unticked for listening: either way its notes go out silent, and at
  // speed 4 with release 2 a sixteenth goes out 1 unit long.
  for (const bool unticked : {false, true}) {
    SCOPED_TRACE(unticked ? "unticked for listening" : "volume 0");
    SongState st = songOf({"  C 16    D 16    E 16    F 16    G  4  ", "  R  4    A  4    B  4  "}, 4);
    st.song.parts[0].release = 2;
    if (unticked) {
      st.listenParts.fill(true);
      st.listenParts[0] = false;
    } else {
      st.song.parts[0].volume = 0;
    }
    ForwardFile f;
    ASSERT_EQ(makeForwardData(st, unticked ? false : true, f), kForwardOk);
    ASSERT_EQ(f.steps[1].channels[0].length, 1);
    ASSERT_EQ(f.steps[1].channels[0].amplitude, 0);
    const std::string bytes = forwardFileBytes(f);
    EXPECT_TRUE(checkPhoneSong(bytes).ok) << checkPhoneSong(bytes).why;
    const SongState back = expectSameSound(st, bytes);
    // Melody 1 is filled with a rest up to the end of the song.
    EXPECT_EQ(back.song.parts[0].notes, "  C 16    D 16    E 16    F 16    G  4    R  4  ");
    EXPECT_EQ(back.song.parts[1].notes, "  R  4    A  4    B  4  ");
  }
}

}  // namespace
}  // namespace nt
