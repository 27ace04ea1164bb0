#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "song/Song.h"

namespace nt {

// The phone's tone generator: nine voices, each a two-pole resonator at 8000 samples
// a second whose coefficient is the tone coefficient / 8192. Started at 0 and at the
// note's amplitude, the resonator rings with a peak of amplitude / sin(w); a square
// voice takes the sign of the resonator at that peak. Each voice follows its envelope
// (attack to the peak, decay to the sustain level, release after the note's length),
// with times in units of 20 ms.
constexpr int kToneSampleRate = 8000;
constexpr int kSamplesPerUnit = kToneSampleRate / 50;  // one unit is 20 ms
// The nine amplitudes of a song sum to at most 8 x 460; this gain takes that near full
// scale of 16-bit samples.
constexpr double kToneOutputGain = 8.0;
// Longest rendering: ten minutes, far beyond a ring melody.
constexpr long kMaxRenderUnits = 10L * 60 * 50;

// The envelope of a voice; a channel keeps the last one it was sent.
struct ToneEnvelope {
  int attack = kDefaultEnvelope.attack, decay = kDefaultEnvelope.decay, release = kDefaultEnvelope.release,
      sustain = kDefaultEnvelope.sustain;
};

// Envelope level (0..1) at `t` units after the note started, the note held for
// `held` units. Sustain counts in 32nds of the peak.
double envelopeLevel(const ToneEnvelope& e, double t, double held);

// One note as the generator plays it.
struct ToneNote {
  long startUnit = 0;
  int channel = 0;
  int toneCoefficient = 0;  // 14 bits, two's complement
  int length = 0;           // units the note is held
  int amplitude = 0;
  int wave = 0;             // 0 sine, 1 square
  ToneEnvelope envelope;
};

struct ToneRendering {
  std::vector<int16_t> samples;  // mono, 8000 a second
  long units = 0;                // length in units
  bool cut = false;              // longer than kMaxRenderUnits
};

// Renders notes in time order until the last one has had its unit and every release
// has ended.
ToneRendering renderNotes(std::vector<ToneNote> notes, long maxUnits = kMaxRenderUnits);

// The frequency in hertz a tone coefficient sounds.
// The resonator's c of a 14-bit tone coefficient (two's complement over 8192).
double coefficientRatio(int toneCoefficient);
double toneFrequency(int toneCoefficient);

}  // namespace nt
