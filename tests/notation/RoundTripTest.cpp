// Written and read back, a song is the same song: MusicXML export then import, and
// ringtone text read, written and read again.
#include <gtest/gtest.h>

#include "RandomScores.h"
#include "ScoreFixtures.h"
#include "ScoreTools.h"
#include "midi/import/ImportTokens.h"
#include "notation/MusicXmlWriter.h"
#include "notation/Rtttl.h"
#include "notation/RtttlWriter.h"

namespace nt::test {
namespace {

// Every token of a laid-out string, with what only says how it was made left out: a
// tie is a tie whether the user or the layout made it, a rest is a rest.
std::vector<std::string> sounding(std::string_view laid) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 8 <= laid.size(); i += 8) {
    std::string t(laid.substr(i, 8));
    if (t[2] == 'R') t = "  R " + t.substr(4, 3) + " ";
    else if (t[7] == '|') t[7] = '=';
    out.push_back(t);
  }
  while (!out.empty() && out.back()[2] == 'R') out.pop_back();  // the export fills melodies up to the song's end
  if (!out.empty()) out.back()[7] = ' ';  // a tie from the last note goes nowhere
  return out;
}

// Where two token lists first part, for a failure's message (the lists are long).
std::string firstDifference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  auto at = [i](const std::vector<std::string>& v) { return i < v.size() ? "\"" + v[i] + "\"" : std::string("the end"); };
  return "token " + std::to_string(i + 1) + ": got " + at(got) + ", want " + at(want);
}

// True when a bar line falls inside a triplet group of the laid-out string, between
// its notes or inside one (the layout never splits a triplet eighth): such a group has no
// place on the import's grid, which keeps triplets inside bars.
bool tripletCut(std::string_view laid, int barTicks) {
  std::int64_t pos = 0;
  int run = 0;
  for (size_t i = 0; i + 8 <= laid.size(); i += 8) {
    const bool triplet = laid.substr(i + 4, 2) == "12";
    const std::int64_t ticks = tokenTicks(laid.substr(i, 8));
    if (triplet && run % 3 != 0 && pos % barTicks == 0) return true;
    if (triplet && (pos + ticks - 1) / barTicks != pos / barTicks) return true;
    run = triplet ? run + 1 : 0;
    pos += ticks;
  }
  return false;
}

TEST(ScoreRoundTrip, EveryMelodyExportedAndImportedIsTheSame) {
  RandomMusic music(2501);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    const Song song = randomSong(music, someMelodies(music, 1.0 / 3));
    std::vector<int> melodies;  // the export's parts: the melodies with notes
    for (int m = 0; m < kPartCount; ++m)
      if (!songNotes(laidOut(song, m)).empty()) melodies.push_back(m);
    if (melodies.empty()) continue;
    const int bar = ticksPerBar(song.rhythmNumerator, song.rhythmDenominator);
    const MusicXmlWriteResult xml = writeMusicXml(song);
    ASSERT_TRUE(xml.ok) << xml.message;
    const ScoreReadResult read = readScore(xml.xml);
    ASSERT_TRUE(read.ok()) << read.message;
    ASSERT_EQ(read.score.parts.size(), melodies.size());
    for (size_t p = 0; p < melodies.size(); ++p) {
      const std::string original = laidOut(song, melodies[p]);
      Imported im;
      newSong(im.st, 2);
      AutoNotePicker picker;
      ScorePartChoice choice;
      choice.rows = {static_cast<int>(p), kNoPart, kNoPart};
      im.result = importScore(read.score, choice, picker, im.st.song);
      if (tripletCut(original, bar)) {
        // Notes moved to the grid are said to be.
        if (songNotes(im.melody(1)) != songNotes(original)) {
          EXPECT_GT(im.result.report.parts.at(0).counts.inexact, 0) << "round " << round << "\n" << original;
        }
        continue;
      }
      const Song& back = im.st.song;
      const auto got = sounding(im.melody(1)), want = sounding(original);
      ASSERT_EQ(got, want) << "round " << round << ", melody " << melodies[p] + 1 << " in " << song.rhythmNumerator
                           << "/" << song.rhythmDenominator << ", " << firstDifference(got, want) << "\n"
                           << original << "\n" << im.melody(1);
      EXPECT_EQ(back.name, song.name);
      EXPECT_EQ(back.speed, song.speed);
      EXPECT_EQ(back.rhythmNumerator, song.rhythmNumerator);
      EXPECT_EQ(back.rhythmDenominator, song.rhythmDenominator);
      EXPECT_EQ(back.parts[0].name, song.parts[static_cast<size_t>(melodies[p])].name);
      EXPECT_EQ(im.result.report.parts.at(0).counts.inexact, 0);
      // What the import wrote is laid out as it stands: laying it out again changes nothing.
      EXPECT_EQ(layoutBars(im.melody(1), back.rhythmNumerator, back.rhythmDenominator), im.melody(1));
      ++checked;
    }
  }
  EXPECT_GT(checked, 400);
}

TEST(ScoreRoundTrip, ASongOfThreeRowsComesBackWhole) {
  RandomMusic music(7);
  for (int round = 0; round < 60; ++round) {
    const Song song = randomSong(music, {0, 3, 6});
    const int bar = ticksPerBar(song.rhythmNumerator, song.rhythmDenominator);
    // A melody of rests only is no part of the score.
    std::array<int, 3> rows{};
    int parts = 0;
    for (int r = 0; r < 3; ++r) rows[static_cast<size_t>(r)] = songNotes(laidOut(song, 3 * r)).empty() ? kNoPart : parts++;
    if (parts == 0) continue;
    const Imported im = importXml(writeMusicXml(song).xml, rows);
    ASSERT_TRUE(im.read.ok());
    for (int m = 0; m < kPartCount; ++m) {
      // A row whose triplets a bar line cuts is moved to the grid; the other rows keep their bars.
      if (tripletCut(laidOut(song, m), bar)) continue;
      const auto got = sounding(im.melody(m + 1)), want = sounding(laidOut(song, m));
      EXPECT_EQ(got, want) << "round " << round << ", melody " << m + 1 << " in " << song.rhythmNumerator << "/"
                           << song.rhythmDenominator << ", " << firstDifference(got, want);
      if (rows[static_cast<size_t>(m / 3)] != kNoPart) {
        EXPECT_EQ(im.st.song.parts[static_cast<size_t>(m)].name, song.parts[static_cast<size_t>(m)].name);
      }
    }
  }
}

// Songs in which the property once found a fault, exported and imported row by row.
TEST(ScoreRoundTrip, SongsOnceFoundWrongComeBackTheSame) {
  for (const FoundSong& c : songsOnceFoundWrong()) {
    std::array<int, 3> rows{};
    int parts = 0;
    for (int r = 0; r < 3; ++r) rows[static_cast<size_t>(r)] = songNotes(laidOut(c.song, 3 * r)).empty() ? kNoPart : parts++;
    const Imported im = importXml(writeMusicXml(c.song).xml, rows);
    ASSERT_TRUE(im.read.ok()) << c.what << ": " << im.read.message;
    const int bar = ticksPerBar(c.song.rhythmNumerator, c.song.rhythmDenominator);
    for (int r = 0; r < 3; ++r) {
      const std::string laid = laidOut(c.song, 3 * r);
      if (tripletCut(laid, bar)) continue;  // moved to the grid
      const auto got = sounding(im.melody(3 * r + 1)), want = sounding(laid);
      EXPECT_EQ(got, want) << c.what << ", row " << r + 1 << ", " << firstDifference(got, want);
    }
  }
}

// Songs that begin with silences of their own in each row come back from the first
// note's bar: every note of every row, at its place less the whole silent bars before
// the first note of all three.
TEST(ScoreRoundTrip, FromTheFirstNoteOnlyWholeSilentBarsAreLeftOut) {
  RandomMusic music(2210);
  int checked = 0, withBars = 0;
  for (int round = 0; round < 120; ++round) {
    Song song = randomSong(music, {0, 3, 6});
    const int bar = ticksPerBar(song.rhythmNumerator, song.rhythmDenominator);
    static const char* leads[] = {"", "  R 16  ", "  R  4  ", "  R  2. ", "  R  1  "};
    const int wholes = music.between(0, 2);  // before every row
    for (int m : {0, 3, 6}) {
      std::string lead;
      for (int i = 0; i < wholes; ++i) lead += "  R  1  ";
      for (int i = music.between(0, 3); i > 0; --i) lead += music.pick(leads);
      song.parts[static_cast<size_t>(m)].notes = lead + song.parts[static_cast<size_t>(m)].notes;
    }
    std::array<std::vector<PlayedNote>, 3> want;
    std::int64_t first = -1;
    bool usable = true;
    for (int row = 0; row < 3; ++row) {
      const std::string laid = laidOut(song, 3 * row);
      usable = usable && !tripletCut(laid, bar) && !sounding(laid).empty();
      want[static_cast<size_t>(row)] = songNotes(laid);
      if (!want[static_cast<size_t>(row)].empty() && (first < 0 || want[static_cast<size_t>(row)][0].start < first))
        first = want[static_cast<size_t>(row)][0].start;
    }
    if (!usable) continue;
    const std::int64_t leftOut = first / bar * bar;
    if (leftOut > 0) ++withBars;
    Imported im;
    newSong(im.st, 2);
    im.read = readScore(writeMusicXml(song).xml);
    ASSERT_TRUE(im.read.ok()) << im.read.message;
    AutoNotePicker picker;
    ScorePartChoice choice;
    choice.rows = {0, 1, 2};
    choice.fromFirstNote = true;
    im.result = importScore(im.read.score, choice, picker, im.st.song);
    for (int row = 0; row < 3; ++row) {
      std::vector<PlayedNote> expected = want[static_cast<size_t>(row)];
      for (PlayedNote& n : expected) n.start -= leftOut;
      EXPECT_EQ(songNotes(im.melody(3 * row + 1)), expected) << "round " << round << ", row " << row + 1 << " in "
                                                              << song.rhythmNumerator << "/" << song.rhythmDenominator;
    }
    ++checked;
  }
  EXPECT_GT(checked, 60);
  EXPECT_GT(withBars, checked / 3);  // songs that lose bars, not only songs that keep them
}

// A random tune of what a song holds exactly: values 1 to 16 (dotted but for 16), notes
// from a4 to b7, pauses, tempos of the four speeds.
std::string randomTuneText(RandomMusic& music) {
  static const char* letters[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  static const int durations[] = {1, 2, 4, 8, 16};
  static const int beats[] = {31, 63, 125, 250};
  const int d = music.pick(durations), o = music.between(4, 7);
  std::string s = "Tune" + std::to_string(music.between(0, 99)) + ":d=" + std::to_string(d) + ",o=" + std::to_string(o) +
                  ",b=" + std::to_string(music.pick(beats)) + ":";
  const int n = music.between(1, 40);
  for (int i = 0; i < n; ++i) {
    if (i) s += music.chance(1.0 / 4) ? ", " : ",";
    const int dur = music.pick(durations);
    const bool written = music.chance(2.0 / 3);
    if (written) s += std::to_string(dur);
    if (music.chance(1.0 / 6)) {
      s += "p";
    } else {
      const int octave = music.between(4, 7);
      const int semitone = octave == 4 ? music.between(9, 11) : music.between(0, 11);
      std::string letter = letters[semitone];
      if (music.chance(1.0 / 4)) letter[0] = static_cast<char>(std::toupper(letter[0]));
      s += letter;
      s += std::to_string(octave);
    }
    if ((written ? dur : d) != 16 && music.chance(1.0 / 5)) s += ".";
  }
  return s;
}

// The notes of a tune: start, length in ticks, key; pauses only move the time on.
std::vector<std::array<std::int64_t, 3>> tuneNotes(const RtttlTune& t) {
  std::vector<std::array<std::int64_t, 3>> out;
  std::int64_t pos = 0;
  for (const RtttlNote& n : t.notes) {
    const std::int64_t ticks = 48 / n.duration * (n.dotted ? 3 : 2) / 2;
    if (n.semitone >= 0) out.push_back({pos, ticks, rtttlKey(n)});
    pos += ticks;
  }
  return out;
}

TEST(RtttlRoundTrip, ATuneReadWrittenAndReadIsTheSameTune) {
  RandomMusic music(1225);
  for (int round = 0; round < 500; ++round) {
    std::string text = randomTuneText(music);
    // A dotted sixteenth is not a value of the song; such a tune is drawn again.
    const RtttlReadResult first = readRtttl(text);
    ASSERT_TRUE(first.ok) << text << ": " << first.message;
    const RtttlTune& tune = first.tunes.at(0);
    if (std::any_of(tune.notes.begin(), tune.notes.end(), [](const RtttlNote& n) { return n.dotted && n.duration == 16; }))
      continue;
    SongState st;
    newSong(st, 2);
    AutoNotePicker picker;
    ScorePartChoice choice;
    choice.rows = {0, kNoPart, kNoPart};
    importScore(scoreOfTune(tune), choice, picker, st.song);
    if (tuneNotes(tune).empty()) continue;
    const RtttlWriteResult out = writeRtttl(st.song, 0);
    ASSERT_TRUE(out.ok) << text << ": " << out.message;
    EXPECT_EQ(out.moved + out.split + out.dropped, 0) << text;
    const RtttlReadResult second = readRtttl(out.text);
    ASSERT_TRUE(second.ok) << out.text << ": " << second.message;
    const RtttlTune& again = second.tunes.at(0);
    EXPECT_EQ(tuneNotes(again), tuneNotes(tune)) << text << "\n" << out.text;
    EXPECT_EQ(again.name, tune.name);
    EXPECT_EQ(again.beats, tune.beats);
  }
}

}  // namespace
}  // namespace nt::test
