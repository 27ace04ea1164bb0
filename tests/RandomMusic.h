#pragma once

// Seeded random material for the properties of the readers, writers and converters:
// note strings of a chosen mix, tokens of any fields, names, and a part's settings.

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "song/Song.h"
#include "song/SongLimits.h"

namespace nt::test {

// What a random note string holds, and how often. Every chance is per token.
struct NoteMix {
  // Note heads: an octave prefix and a letter; or, when `pitches` is set, a written
  // pitch (-9 for "< C" to 38 for ">>B") from that range, spelled in its octave.
  std::vector<std::string> octaves = {"< ", "  ", "> ", ">>"};
  std::optional<std::pair<int, int>> pitches;
  double rest = 1.0 / 8;
  double sharp = 1.0 / 3;        // on C, D, F, G and A (and E and B with sharpsOnEAndB)
  bool sharpsOnEAndB = false;
  double filler = 0;             // the filler mark "!" in place of the accidental, rests too
  // Durations, drawn alike (name one twice to weigh it); "12" is a single triplet eighth.
  std::vector<std::string> durations = {" 1", " 2", " 4", " 8", "16"};
  double dot = 1.0 / 4;          // never on triplet eighths, nor on sixteenths unless
  bool dottedSixteenths = false;  // ... a phone file from elsewhere may hold their lengths
  double tie = 1.0 / 5;          // "=" after a note
  double split = 0;              // "|", as the bar layout marks a split note
  bool marksOnRests = false;
  double tieKeepsPitch = 0;      // a tied note's next token is at its pitch (1: always)
  // A group of three triplet eighths, at one pitch (or three rests, as often as rests
  // come) with the mark on the last, or (when groupOfOnePitch is false) three notes each
  // of its own with ties inside now and then.
  double tripletGroup = 1.0 / 8;
  bool groupOfOnePitch = true;
  double tieInGroup = 0;
};

class RandomMusic {
 public:
  explicit RandomMusic(unsigned seed) : m_rng(seed) {}

  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  bool chance(double p) { return p > 0 && std::bernoulli_distribution(std::min(p, 1.0))(m_rng); }
  template <class List>
  const auto& pick(const List& items) {
    return items[static_cast<size_t>(between(0, static_cast<int>(std::size(items)) - 1))];
  }

  // `tokens` note tokens (a triplet group counts as one) of the mix.
  std::string notes(int tokens, const NoteMix& mix = {}) {
    std::string out;
    std::string held;  // the head a tie goes on with
    while (tokens-- > 0) {
      std::string head;
      char mark = ' ';
      if (held.empty() && chance(mix.tripletGroup)) {
        out += tripletGroup(mix, head, mark);
      } else {
        const bool rest = held.empty() && chance(mix.rest);
        head = !held.empty() ? held : accidental(rest ? std::string("  R ") : noteHead(mix), mix);
        const std::string duration = pick(mix.durations);
        const bool dotted = duration != "12" && (duration != "16" || mix.dottedSixteenths) && chance(mix.dot);
        mark = markOf(mix, rest);
        out += head + duration + (dotted ? '.' : ' ') + mark;
      }
      held = mark == '=' && chance(mix.tieKeepsPitch) ? head : std::string();
    }
    return out;
  }

  // Tokens whose every field takes any of its values, the octave of rests too, and now
  // and then a duration no token has ("3x"): what a hand-made file may hold.
  std::string anyTokens(int count) {
    static const char* const kOctaves[] = {"< ", "  ", "> ", ">>"};
    static const char* const kDurations[] = {" 1", " 2", " 4", " 8", "12", "16"};
    std::string out;
    for (int i = 0; i < count; ++i) {
      out += pick(kOctaves);
      out += "CDEFGABR"[between(0, 7)];
      out += " #!"[between(0, 2)];
      out += chance(1.0 / 40) ? "3x" : pick(kDurations);
      out += " ."[between(0, 1)];
      out += " =|"[between(0, 2)];
    }
    return out;
  }

  // Text of `lo` to `hi` pieces, each one of `pieces`.
  std::string text(const std::vector<std::string>& pieces, int lo, int hi) {
    std::string out;
    for (int n = between(lo, hi); n > 0; --n) out += pick(pieces);
    return out;
  }
  // `lo` to `hi` bytes of any value.
  std::string bytes(int lo, int hi) {
    std::string out;
    for (int n = between(lo, hi); n > 0; --n) out += static_cast<char>(between(0, 255));
    return out;
  }

  // A part's wave, volume and envelope, each anywhere in its range.
  void settings(MelodyPart& part) {
    part.wave = between(0, 1);
    part.volume = between(0, kMaxVolume);
    part.attack = between(kAttackRange.minimum, kAttackRange.maximum);
    part.decay = between(kDecayRange.minimum, kDecayRange.maximum);
    part.release = between(kReleaseRange.minimum, kReleaseRange.maximum);
    part.sustain = between(kSustainRange.minimum, kSustainRange.maximum);
  }
  // A rhythm the song may have: 1 to 16 over 2, 4, 8 or 16.
  void rhythm(Song& song) {
    song.rhythmNumerator = between(1, kMaxNumerator);
    song.rhythmDenominator = 2 << between(0, 3);
  }

 private:
  std::string noteHead(const NoteMix& mix) {
    if (!mix.pitches) return pick(mix.octaves) + "CDEFGAB"[between(0, 6)] + ' ';
    // A written pitch in the octave that holds it: "< " up to B below C, then octaves 5, 6, 7.
    static const char* const kOctaves[] = {"< ", "  ", "> ", ">>"};
    static constexpr char kLetters[] = "CCDDEFFGGAAB";
    static constexpr char kSharps[] = " # #  # # # ";
    const int pitch = between(mix.pitches->first, mix.pitches->second);
    const int octave = pitch <= 2 ? 0 : (pitch - 3) / 12 + 1;
    const int semitone = octave == 0 ? pitch + 9 : pitch - 3 - 12 * (octave - 1);
    return std::string(kOctaves[octave]) + kLetters[semitone] + kSharps[semitone];
  }
  // The head with its accidental: a sharp where the letter takes one, or the filler mark.
  std::string accidental(std::string head, const NoteMix& mix) {
    if (chance(mix.filler)) {
      head[3] = '!';
      return head;
    }
    const char letter = head[2];
    const bool canSharp = letter != 'R' && head[3] == ' ' && (mix.sharpsOnEAndB || (letter != 'E' && letter != 'B'));
    if (!mix.pitches && canSharp && chance(mix.sharp)) head[3] = '#';
    return head;
  }
  char markOf(const NoteMix& mix, bool rest) {
    if (rest && !mix.marksOnRests) return ' ';
    if (chance(mix.tie)) return '=';
    return chance(mix.split) ? '|' : ' ';
  }
  // A triplet group; head and mark: its last note's, for a tie that goes on.
  std::string tripletGroup(const NoteMix& mix, std::string& head, char& mark) {
    std::string out;
    const bool rest = mix.groupOfOnePitch && chance(mix.rest);
    head = rest ? std::string("  R ") : accidental(noteHead(mix), mix);
    mark = mix.groupOfOnePitch ? markOf(mix, rest) : ' ';
    for (int i = 0; i < 3; ++i) {
      if (mix.groupOfOnePitch) {
        out += head + "12 " + (i == 2 ? mark : ' ');
      } else {
        out += accidental(noteHead(mix), mix) + "12 " + (i < 2 && chance(mix.tieInGroup) ? '=' : ' ');
      }
    }
    return out;
  }

  std::mt19937 m_rng;
};

}  // namespace nt::test
