// A song exported to MIDI and imported again, starting at the bar of the first note,
// gives back every note of every part: start, pitch and length, in every rhythm.
#include <gtest/gtest.h>

#include <random>

#include "MidiFixtures.h"
#include "midi/export/SongToMidi.h"
#include "midi/import/ImportMidi.h"
#include "midi/import/ImportTokens.h"
#include "midi/import/MidiCleaner.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "song/SongState.h"

namespace nt::test {
namespace {

// A random part for a rhythm: notes and rests of every length the editor writes, notes
// tied over bar lines, and beats of triplet eighths where no bar line cuts the beat.
// Every triplet beat has a note start on its second or third eighth, as a beat needs
// for the import to see its thirds.
std::string randomPart(std::mt19937& rng, int barTicks, int from, int length) {
  static const std::vector<std::string> lengths = {" 1 ", " 1.", " 2 ", " 2.", " 4 ", " 4.", " 8 ", " 8.", "16 "};
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto head = [&] { return noteHeadOfKey(57 + pick(39)); };
  std::string text;
  int at = from;
  while (at < from + length) {
    const bool beatStart = at % 12 == 0;
    const bool cutByBar = (at / barTicks + 1) * barTicks < at + 12;
    if (beatStart && !cutByBar && pick(4) == 0) {
      // Three slots; a note (possibly held into the next slot) or a rest each.
      const int pattern = 1 + pick(7);  // which slots start a note; never the first alone
      if (pattern == 1) continue;
      std::string h = head();
      for (int s = 0; s < 3; ++s) {
        const bool starts = pattern & (1 << s);
        const bool holds = !starts && s > 0 && (pattern & (1 << (s - 1))) && pick(2) == 0 && text.back() == ' ' &&
                           text[text.size() - 6] != 'R';
        if (holds) {
          text.back() = '=';
          text += h + "12  ";
        } else if (starts) {
          h = head();
          text += h + "12  ";
        } else {
          text += "  R 12  ";
        }
      }
      at += 12;
      continue;
    }
    const std::string len = lengths[static_cast<size_t>(pick(static_cast<int>(lengths.size())))];
    const int ticks = tokenTicks("  C " + len + " ");
    if (pick(4) == 0) {
      text += "  R " + len + " ";
    } else {
      const std::string h = head();
      text += h + len + " ";
      // Now and then the note goes on for another length, as one note.
      if (pick(3) == 0) {
        text.back() = '=';
        text += h + lengths[static_cast<size_t>(pick(static_cast<int>(lengths.size())))] + " ";
        at += tokenTicks(std::string_view(text).substr(text.size() - 8));
      }
    }
    at += ticks;
  }
  return text;
}

// The rhythms the import keeps: the cleaner holds a time signature within its table
// (halves 1-3, quarters 1-7, eighths 3-15, sixteenths 4-16); a song of another rhythm
// comes back in the nearest one, its bars counted anew.
bool keptByTheImport(int numerator, int denominator) {
  switch (denominator) {
    case 2: return numerator <= 3;
    case 4: return numerator <= 7;
    case 8: return numerator >= 3 && numerator <= 15;
    default: return numerator >= 4;
  }
}

TEST(ImportRoundTrip, ExportedSongsComeBackNoteForNote) {
  std::mt19937 rng(20240607);
  int songs = 0, notes = 0;
  for (int numerator = 1; numerator <= 16; ++numerator)
    for (int denominator : {2, 4, 8, 16})
      for (int seed = 0; seed < 10; ++seed) {
        if (!keptByTheImport(numerator, denominator)) continue;
        Song song;
        song.name = "Trip";
        song.speed = 3;
        song.rhythmNumerator = numerator;
        song.rhythmDenominator = denominator;
        const int bar = ticksPerBar(numerator, denominator);
        for (auto& part : song.parts) {
          part.volume = 2;
          // A part may open with silence, even whole bars of it.
          std::string lead;
          if (rng() % 3 == 0) lead = "  R  4  ";
          if (rng() % 5 == 0) lead += "  R  1  ";
          const int length = std::max(2 * bar, 48 + static_cast<int>(rng() % 96));
          part.notes = lead + randomPart(rng, bar, tokenTicks(lead.substr(0, 8)) + (lead.size() > 8 ? 48 : 0), length);
        }
        const std::string text = songText(song);
        Song written;
        readSongText(written, text);
        std::array<int, kPartCount> volumes;
        volumes.fill(2);
        const std::vector<std::uint8_t> midi = midiFromSong(song, volumes);

        MidiCleaner cleaner;
        std::vector<std::uint8_t> normalised;
        ASSERT_EQ(cleaner.cleanMidiBytes(std::string_view(reinterpret_cast<const char*>(midi.data()), midi.size()),
                                          normalised),
                  0);
        const std::string_view bytes(reinterpret_cast<const char*>(normalised.data()), normalised.size());
        for (int group = 0; group < 3; ++group) {
          ChannelChoice choice = ChannelChoice::fromRows({3 * group + 1, 3 * group + 2, 3 * group + 3});
          choice.fromFirstNote = true;
          Song imported;
          imported.rhythmNumerator = 4;
          imported.rhythmDenominator = 4;
          WorkLines work;
          AutoNotePicker picker;
          const ImportResult r = importNormalised(bytes, choice, picker, imported, work, &cleaner);
          ASSERT_TRUE(r.ok()) << numerator << "/" << denominator;
          ASSERT_EQ(imported.rhythmNumerator, numerator);
          ASSERT_EQ(imported.rhythmDenominator, denominator);
          // The whole bars of silence before the group's first note are left out.
          int first = -1;
          for (int row = 0; row < 3; ++row) {
            const auto n = songNotesOf(written.parts[static_cast<size_t>(3 * group + row)].notes);
            if (!n.empty() && (first < 0 || n.front().start < first)) first = n.front().start;
          }
          const int shift = first < 0 ? 0 : first / bar * bar;
          for (int row = 0; row < 3; ++row) {
            std::vector<SongNote> expected = songNotesOf(written.parts[static_cast<size_t>(3 * group + row)].notes);
            for (auto& n : expected) n.start -= shift;
            const auto& line = imported.parts[static_cast<size_t>(3 * row)].notes;
            // Laid out for its rhythm, as the song is saved and shown.
            const std::vector<SongNote> got = songNotesOf(layoutBars(line, numerator, denominator));
            EXPECT_EQ(got, expected) << numerator << "/" << denominator << " seed " << seed << " part "
                                     << 3 * group + row + 1 << "\n  source " << written.parts[static_cast<size_t>(3 * group + row)].notes
                                     << "\n  import " << line;
            EXPECT_EQ(imported.parts[static_cast<size_t>(3 * row + 1)].notes, "") << "one voice, one line";
            notes += static_cast<int>(expected.size());
          }
        }
        ++songs;
      }
  EXPECT_EQ(songs, (3 + 7 + 13 + 13) * 10);
  EXPECT_GT(notes, 10000);
}

}  // namespace
}  // namespace nt::test
