/*
 * Turns a parsed song into 16-bit samples. The steps are first flattened into notes with absolute
 * start times and the sound settings in force at that moment; the renderer then works out the
 * length, walks through it sample by sample, starts each note on its channel's voice and mixes the
 * active voices. There is one voice per channel, so a new note replaces the one still sounding
 * there.
 */
#include "phone/emu/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nt {

namespace {

double coefficientRatio(int toneCoefficient) {
  // Only the low 14 bits count: 0x3000 becomes 12288 - 16384 = -4096, a ratio of -0.5.
  int c = toneCoefficient & 0x3FFF;
  if (c >= 0x2000) c -= 0x4000;  // 14-bit two's complement
  return c / 8192.0;
}

// One voice: a note's resonator and envelope.
struct Voice {
  bool active = false;
  long startSample = 0;
  long produced = 0;      // resonator outputs so far
  double twoC = 0, y1 = 0, y2 = 0;  // y1 the last output, y2 the one before
  double amplitude = 0, peak = 0;
  int wave = 0;
  double held = 0, ends = 0;  // units after the start
  ToneEnvelope envelope;

  void start(const ToneNote& note, long sample) {
    active = true;
    startSample = sample;
    produced = 0;
    const double c = coefficientRatio(note.toneCoefficient);
    twoC = 2 * c;
    amplitude = note.amplitude;
    const double sine = std::sqrt(std::max(0.0, 1 - c * c));
    // The ratio is the cosine of the phase step per sample, and the resonator swings up to the
    // amplitude divided by the sine of that step. At ratio 0.5 the peak is about 1.155 times the
    // amplitude. The threshold avoids dividing by almost zero.
    peak = sine > 1e-6 ? amplitude / sine : amplitude;
    y1 = y2 = 0;
    wave = note.wave;
    held = note.length;
    envelope = note.envelope;
    ends = held + envelope.Release;
  }

  // The resonator: 0, then the amplitude, then 2c y[n-1] - y[n-2].
  double next() {
    const double y = produced == 0 ? 0 : produced == 1 ? amplitude : twoC * y1 - y2;
    ++produced;
    y2 = y1;
    y1 = y;
    return y;
  }

  double sample(long n) {
    const double t = static_cast<double>(n - startSample) / kSamplesPerUnit;
    if (t >= ends) {
      active = false;
      return 0;
    }
    const double y = next();
    // Wave 1 keeps only the sign of the resonator and gives a square wave at its peak level; other
    // values pass the sine through.
    const double tone = wave == 1 ? (y > 0 ? peak : y < 0 ? -peak : 0) : y;
    return tone * envelopeLevel(envelope, t, held);
  }
};

}  // namespace

double envelopeLevel(const ToneEnvelope& e, double t, double held) {
  // Sustain 16 gives 0.5; the highest value, 31, stays just below full level.
  const double sustain = std::clamp(e.Sustain, 0, 31) / 32.0;
  auto before = [&](double at) {
    if (at < 0) return 0.0;
    // With an attack or decay of 0 the comparison fails, so the division by it is not reached.
    if (at < e.Attack) return at / e.Attack;
    const double decayed = at - e.Attack;
    if (decayed < e.Decay) return 1 - (1 - sustain) * decayed / e.Decay;
    return sustain;
  };
  if (t < held) return before(t);
  if (e.Release <= 0) return 0;
  // The release falls from the level reached when the note ends, which may still be in the attack.
  // With attack 10, length 5 and release 10 it starts at 0.5 and is at 0.25 five units later.
  const double from = before(held);
  const double released = t - held;
  return released >= e.Release ? 0 : from * (1 - released / e.Release);
}

double toneFrequency(int toneCoefficient) {
  return std::acos(std::clamp(coefficientRatio(toneCoefficient), -1.0, 1.0)) * kToneSampleRate / (2 * std::numbers::pi);
}

std::vector<ToneNote> toneNotes(const ForwardFile& song) {
  std::vector<ToneNote> notes;
  std::array<ToneEnvelope, kPartCount> envelopes{};
  std::array<int, kPartCount> amplitudes{}, waves{};
  long unit = 0;
  for (const ForwardStep& step : song.Steps) {
    // A delay counts from the previous step, so the sum is the absolute start.
    unit += step.Delay;
    for (int k = 0; k < kPartCount; ++k) {
      if (!step.Active[k]) continue;
      const ChannelEntry& c = step.Channels[k];
      // Settings carry over per channel: a note without its own envelope or sound takes the last
      // ones given there, or zeros when there were none.
      if (c.Envelope) envelopes[k] = {c.Attack, c.Decay, c.Release, c.Sustain};
      if (c.Sound) amplitudes[k] = c.Amplitude, waves[k] = c.Wave;
      notes.push_back({unit, k, c.ToneCoefficient, c.Length, amplitudes[k], waves[k], envelopes[k]});
    }
  }
  return notes;
}

ToneRendering renderSong(const ForwardFile& song, long maxUnits) {
  const std::vector<ToneNote> notes = toneNotes(song);
  ToneRendering out;
  long units = 0;
  // The song lasts until its last step has had its unit and every sounding note its
  // release; a silent note (the closing step) adds no release.
  for (const ToneNote& n : notes)
    units = std::max(units, n.startUnit + std::max(n.length, 1) + (n.amplitude > 0 ? n.envelope.Release : 0));
  if (units > maxUnits) {
    units = maxUnits;
    out.cut = true;
  }
  out.units = units;
  const long total = units * kSamplesPerUnit;
  out.samples.assign(static_cast<size_t>(total), 0);

  std::array<Voice, kPartCount> voices{};
  size_t next = 0;
  for (long n = 0; n < total; ++n) {
    // Relies on the notes being in order of start; the loop lets several begin on the same sample.
    while (next < notes.size() && notes[next].startUnit * kSamplesPerUnit == n) {
      voices[notes[next].channel].start(notes[next], n);
      ++next;
    }
    double mixed = 0;
    for (Voice& v : voices)
      if (v.active) mixed += v.sample(n);
    const double scaled = std::round(mixed * kToneOutputGain);
    // Clamped before the cast, since a value such as 40000 does not fit the sample type; it
    // becomes 32767.
    out.samples[static_cast<size_t>(n)] = static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
  }
  return out;
}

}  // namespace nt
