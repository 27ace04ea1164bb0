/*
 * Works out envelope levels and pitches, and renders notes in one go: renderNotes caps their
 * length and reads one ToneStream into a buffer.
 */
#include "synth/ToneGenerator.h"

#include "synth/ToneStream.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nt {

double coefficientRatio(int toneCoefficient) {
  int c = toneCoefficient & 0x3FFF;
  // 0x3000 becomes -4096, a ratio of -0.5.
  if (c >= 0x2000) c -= 0x4000;  // 14-bit two's complement
  return c / 8192.0;
}

double envelopeLevel(const ToneEnvelope& e, double t, double held) {
  const double sustain = std::clamp(e.sustain, 0, 31) / 32.0;
  auto before = [&](double at) {
    if (at < 0) return 0.0;
    // A zero attack or decay fails its test, so it is never divided by.
    if (at < e.attack) return at / e.attack;
    const double decayed = at - e.attack;
    if (decayed < e.decay) return 1 - (1 - sustain) * decayed / e.decay;
    return sustain;
  };
  if (t < held) return before(t);
  if (e.release <= 0) return 0;
  // Release falls from the level reached, even mid-attack: attack 4, held 2 starts it at 0.5.
  const double from = before(held);
  const double released = t - held;
  return released >= e.release ? 0 : from * (1 - released / e.release);
}

double toneFrequency(int toneCoefficient) {
  return std::acos(std::clamp(coefficientRatio(toneCoefficient), -1.0, 1.0)) * kToneSampleRate / (2 * std::numbers::pi);
}

ToneRendering renderNotes(std::vector<ToneNote> notes, long maxUnits) {
  ToneRendering out;
  // Measured before the notes are moved into the stream.
  long units = songUnits(notes);
  if (units > maxUnits) {
    units = maxUnits;
    out.cut = true;
  }
  out.units = units;
  ToneStream stream(std::move(notes), units);
  out.samples.assign(static_cast<size_t>(stream.length()), 0);
  stream.read(out.samples.data(), out.samples.size());
  return out;
}

}  // namespace nt
