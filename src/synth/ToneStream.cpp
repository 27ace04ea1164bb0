/*
 * Renders a time-ordered list of notes into 16-bit samples on demand, with one voice for each
 * channel. read advances one sample at a time: it starts the notes due at m_sample, sums the
 * active voices, and scales and clamps the result. release cuts a held note short and may bring
 * m_total forward, which ends read sooner. Both change the same voices and counters without a
 * lock, so they must not run at the same time.
 */
#include "synth/ToneStream.h"

#include <algorithm>
#include <cmath>

namespace nt {


void ToneStream::Voice::start(const ToneNote& note, long sample) {
  active = true;
  startSample = sample;
  produced = 0;
  const double c = coefficientRatio(note.toneCoefficient);
  twoC = 2 * c;
  amplitude = note.amplitude;
  const double sine = std::sqrt(std::max(0.0, 1 - c * c));
  // With c as the cosine of the step angle, the recurrence swings up to amplitude / sine: c = 0.5
  // and amplitude 100 give about 115. A sine near 0 would blow the quotient up, so the plain
  // amplitude stands in.
  peak = sine > 1e-6 ? amplitude / sine : amplitude;
  y1 = y2 = 0;
  wave = note.wave;
  held = note.length;
  envelope = note.envelope;
  ends = held + envelope.release;
}

// The resonator: 0, then the amplitude, then 2c y[n-1] - y[n-2].
double ToneStream::Voice::next() {
  const double y = produced == 0 ? 0 : produced == 1 ? amplitude : twoC * y1 - y2;
  ++produced;
  y2 = y1;
  y1 = y;
  return y;
}

double ToneStream::Voice::sample(long n) {
  const double t = static_cast<double>(n - startSample) / kSamplesPerUnit;
  if (t >= ends) {
    active = false;
    return 0;
  }
  const double y = next();
  const double tone = wave == 1 ? (y > 0 ? peak : y < 0 ? -peak : 0) : y;
  return tone * envelopeLevel(envelope, t, held);
}

long songUnits(const std::vector<ToneNote>& notes) {
  long units = 0;
  for (const ToneNote& n : notes)
    units = std::max(units, n.startUnit + std::max(n.length, 1) + (n.amplitude > 0 ? n.envelope.release : 0));
  return units;
}

ToneStream::ToneStream(std::vector<ToneNote> notes, long units)
    : m_notes(std::move(notes)), m_total(std::max(0L, units) * kSamplesPerUnit) {}

size_t ToneStream::read(int16_t* out, size_t max) {
  size_t written = 0;
  while (written < max && m_sample < m_total) {
    const long n = m_sample;
    // The list must be in time order: a note whose start has already passed would never match and
    // would hold back all after it.
    while (m_next < m_notes.size() && m_notes[m_next].startUnit * kSamplesPerUnit == n) {
      const ToneNote& note = m_notes[m_next];
      if (note.channel >= 0 && note.channel < kPartCount) m_voices[static_cast<size_t>(note.channel)].start(note, n);
      ++m_next;
    }
    double mixed = 0;
    for (Voice& v : m_voices)
      if (v.active) mixed += v.sample(n);
    const double scaled = std::round(mixed * kToneOutputGain);
    out[written++] = static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    ++m_sample;
  }
  return written;
}

void ToneStream::release(int channel) {
  if (channel < 0 || channel >= kPartCount) return;
  Voice& v = m_voices[static_cast<size_t>(channel)];
  if (!v.active) return;
  const double now = static_cast<double>(m_sample - v.startSample) / kSamplesPerUnit;
  if (now >= v.held) return;  // already releasing
  v.held = now;
  v.ends = now + v.envelope.release;
  // The stream ends with the release unless a later note still sounds.
  long last = static_cast<long>(std::ceil(v.startSample + v.ends * kSamplesPerUnit));
  for (size_t i = m_next; i < m_notes.size(); ++i) {
    const ToneNote& n = m_notes[i];
    last = std::max(last, (n.startUnit + std::max(n.length, 1) + (n.amplitude > 0 ? n.envelope.release : 0)) * kSamplesPerUnit);
  }
  for (const Voice& other : m_voices)
    if (&other != &v && other.active)
      last = std::max(last, static_cast<long>(std::ceil(other.startSample + other.ends * kSamplesPerUnit)));
  // The total can only shrink, and not below the samples already produced.
  m_total = std::min(m_total, std::max(last, m_sample));
}

}  // namespace nt
