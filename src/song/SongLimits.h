#pragma once

#include <cstdint>

namespace nt {

// The song's limits and defaults, in one place: what the phone can play and what a
// new song starts with.

constexpr int kPartCount = 9;

// Pitch indexes: 0 is the A of octave 4, 38 the B of octave 7 (39 semitones).
constexpr int kLowestPitch = 0;
constexpr int kHighestPitch = 38;
constexpr int kPitchCount = kHighestPitch + 1;
// The song's shift moves every note by up to the whole range either way.
constexpr int kMaxShift = kHighestPitch;

constexpr int kMinSpeed = 1, kMaxSpeed = 4;
constexpr int kMaxVolume = 5;  // volume levels 0 (silent) to 5
constexpr int kMaxNumerator = 16;

// A part's envelope in steps of 20 ms, and the one a new part has.
struct EnvelopeRange {
  int minimum;
  int maximum;
};
constexpr EnvelopeRange kAttackRange{1, 3};
constexpr EnvelopeRange kDecayRange{1, 127};
constexpr EnvelopeRange kReleaseRange{1, 3};
constexpr EnvelopeRange kSustainRange{1, 31};
struct EnvelopeSetting {
  int attack, decay, release, sustain;
};
constexpr EnvelopeSetting kDefaultEnvelope{1, 127, 1, 1};

// What the phone holds of a song: counted notes, and bytes of a name in the legacy
// code page.
constexpr int kMaxSongNotes = 340;
constexpr int kMaxNameBytes = 20;

// Note tokens: 8 characters; one tick is 1/48 of a whole note.
constexpr int kTokenSize = 8;
constexpr int kTicksPerWhole = 48;

// The rounding rule of every length and position the program computes: n / d to the
// nearest integer, halves to the even neighbour (d > 0).
constexpr std::int64_t roundHalfEven(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d, r = n % d;
  if (r < 0) {
    r += d;
    --q;
  }
  if (2 * r > d || (2 * r == d && (q & 1))) ++q;
  return q;
}

}  // namespace nt
