/*
 * Renders small hand-built songs and checks the samples against values worked out by formula, then
 * checks that samples survive being written as WAV bytes and read back. Most tests build their
 * song with one helper, which leaves one silent unit before the note, so the note's own samples
 * start at index kSamplesPerUnit. Amplitudes are derived from the wanted peak, which lets a test
 * state the loudness it expects in terms of a part's volume. Times are in units throughout and
 * become sample positions by multiplying with kSamplesPerUnit.
 */
#include "phone/PhoneSound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "synth/WavFile.h"
#include "song/PitchTables.h"
#include "tests/ToneAnalysis.h"

namespace nt {
namespace {

using test::magnitudeAt;

// The coefficient is 8192 times the cosine of the phase step per sample: acos(7707 / 8192) is
// about 0.346 radians, which at 8000 samples a second is about 440 Hz.
constexpr int kA440 = 7707;  // tone coefficient of pitch index 0

// A song of one note on channel 0 after a delay of 1 unit, then the closing step.
ForwardFile oneNote(int tone, int length, int amplitude, int wave, ToneEnvelope env) {
  ForwardFile f;
  f.name = "One";
  ForwardStep note;
  note.delay = 1;
  note.active[0] = true;
  note.channels[0] = {true, true, tone, length, amplitude, wave, env.attack, env.decay, env.release, env.sustain};
  ForwardStep closing;
  // A step's delay counts from the start of the step before it, so the closing step begins just as
  // the release ends. With length 50 and release 0 it starts at unit 1 + 50 = 51 and, being one
  // unit long, makes the song 52 units.
  closing.delay = length + env.release;
  closing.active[0] = true;
  closing.channels[0] = {true, false, kA440, 1, 0, 0};
  f.steps = {note, closing};
  return f;
}

// The amplitude a part of normalised volume v is sent with for pitch index 0.
int amplitudeOf(int volume) {
  // A resonator started with amplitude a peaks at a / sin(w), so the wanted peak of 8 * volume is
  // multiplied by sin(w) beforehand. The table holds tenths of a hertz, hence 80000 for a rate of
  // 8000. Volume 460 asks for a peak of 3680 and is sent as about 1247.
  return static_cast<int>(std::sin(2 * M_PI * frequencyTable()[0] / 80000.0) * 8 * volume);
}

// The level is a pure function of the time since the note began and the time it is held. In the
// last row of cases the note is let go at t = 1, when the attack has only reached 0.5; the release
// falls from that level, not from the sustain, so t = 2 gives 0.25.
TEST(ToneGenerator, envelopeRisesDecaysHoldsAndReleasesInUnits) {
  const ToneEnvelope e{2, 4, 2, 8};  // sustain 8/32 of the peak
  struct Case {
    double t, held, level;
  } cases[] = {
      {0, 20, 0},      {1, 20, 0.5},   {2, 20, 1},      // attack over 2 units
      {4, 20, 0.625},  {6, 20, 0.25},  {15, 20, 0.25},  // decay over 4 units to 8/32
      {20, 20, 0.25},  {21, 20, 0.125}, {22, 20, 0},    // release over 2 units
      {1, 1, 0.5},     {2, 1, 0.25},   {3, 1, 0},       // released during the attack
  };
  for (const Case& c : cases)
    EXPECT_NEAR(envelopeLevel(e, c.t, c.held), c.level, 1e-9) << "t=" << c.t << " held=" << c.held;
}

TEST(ToneGenerator, oneSineNoteGivesTheResonatorSamplesAtKnownTimes) {
  const int amplitude = amplitudeOf(460);
  const ToneEnvelope flat{0, 0, 0, 31};  // at once to 31/32 and held
  const ToneRendering r = renderSong(oneNote(kA440, 50, amplitude, 0, flat));
  ASSERT_EQ(r.units, 52);  // 1 unit before the note, 50 held, the closing step's unit
  ASSERT_EQ(r.samples.size(), 52u * kSamplesPerUnit);

  // Recovers the phase step from the coefficient, so that sample k of the note is peak * sin(k *
  // w). Dividing by sin(w) undoes the factor applied in amplitudeOf; 31 / 32 is the sustain level.
  const double w = std::acos(kA440 / 8192.0);
  const double peak = amplitude / std::sin(w) * 31 / 32 * kToneOutputGain;
  // The late positions matter most: a small error in the phase step adds up over thousands of
  // samples and would show at 7999 long before it showed at 7.
  for (size_t k : {0u, 1u, 2u, 7u, 100u, 4000u, 7999u}) {
    const double expected = peak * std::sin(static_cast<double>(k) * w);
    EXPECT_NEAR(r.samples[kSamplesPerUnit + k], expected, 1.0) << "sample " << k << " of the note";
  }
  for (size_t n = 0; n < kSamplesPerUnit; ++n) ASSERT_EQ(r.samples[n], 0) << "silence before the first step";
  // The resonator rings at 8 x volume, the peak the amplitude was chosen for.
  int16_t high = 0;
  for (int16_t s : r.samples) high = std::max(high, s);
  // Expects about 3565 with a margin of about 37, since the amplitude was cut to a whole number
  // and a sample need not fall exactly on the crest.
  EXPECT_NEAR(high / kToneOutputGain, 8 * 460 * 31 / 32.0, 8 * 460 * 0.01);
}

TEST(ToneGenerator, squareTakesOnlyThePeakAndShowsOddHarmonics) {
  const ToneEnvelope flat{0, 0, 0, 31};
  const int amplitude = amplitudeOf(200);
  const ToneRendering sine = renderSong(oneNote(kA440, 50, amplitude, 0, flat));
  const ToneRendering square = renderSong(oneNote(kA440, 50, amplitude, 1, flat));
  // Taken from the note's second sample, because the sine behind it starts at zero and has no sign
  // yet.
  const int16_t level = square.samples[kSamplesPerUnit + 1];
  ASSERT_GT(level, 0);
  for (size_t n = kSamplesPerUnit + 1; n < 50u * kSamplesPerUnit; ++n)
    ASSERT_TRUE(square.samples[n] == level || square.samples[n] == -level || square.samples[n] == 0) << n;

  const size_t from = kSamplesPerUnit, count = 8000;
  // A square wave holds only odd harmonics, the n-th at 1/n of the first. So the third must be
  // near a third of the fundamental and the second nearly absent, while the sine has next to
  // nothing at the third.
  const double f = toneFrequency(kA440);
  const double squareFirst = magnitudeAt(square.samples, from, count, f);
  const double squareThird = magnitudeAt(square.samples, from, count, 3 * f);
  const double squareSecond = magnitudeAt(square.samples, from, count, 2 * f);
  EXPECT_NEAR(squareThird / squareFirst, 1.0 / 3, 0.05);
  EXPECT_LT(squareSecond / squareFirst, 0.02);
  EXPECT_LT(magnitudeAt(sine.samples, from, count, 3 * f) / magnitudeAt(sine.samples, from, count, f), 0.01);
}

TEST(ToneGenerator, envelopeShapesTheLoudnessUnitByUnit) {
  const ToneEnvelope e{2, 10, 3, 16};
  const ToneRendering r = renderSong(oneNote(kA440, 30, amplitudeOf(460), 0, e));
  ASSERT_EQ(r.units, 1 + 30 + 3 + 1);  // the closing step starts after the release
  // The strongest sample of each unit follows the envelope at that unit.
  const double full = 8 * 460 * kToneOutputGain;
  // Covers the 30 held units and the 3 of the release. The envelope's corners fall on whole units
  // (2, 12, 30 and 33), so within a unit the level moves one way only and its two ends bound it.
  // The lower bound is looser because the strongest sample may miss the crest.
  for (int unit = 0; unit < 33; ++unit) {
    int16_t high = 0;
    for (int i = 0; i < kSamplesPerUnit; ++i)
      high = std::max<int16_t>(high, static_cast<int16_t>(std::abs(r.samples[(1 + unit) * kSamplesPerUnit + i])));
    const double upper = envelopeLevel(e, unit, 30), lower = envelopeLevel(e, unit + 1, 30);
    EXPECT_LE(high, std::max(upper, lower) * full * 1.02 + 2) << "unit " << unit;
    EXPECT_GE(high, std::min(upper, lower) * full * 0.9 - 2) << "unit " << unit;
  }
}

TEST(ToneGenerator, channelsKeepTheirEnvelopeAndAmplitudeWhenNotResent) {
  ForwardFile f = oneNote(kA440, 10, 300, 1, {1, 5, 1, 20});
  ForwardStep again;
  again.delay = 11;
  again.active[0] = true;
  // Both leading flags are false, so the zeros given for amplitude and wave must be ignored and
  // the first note's 300 and 1 kept. Tone and length are taken from this step. It starts at 1 + 11
  // = 12.
  again.channels[0] = {false, false, 7510, 10, 0, 0};
  f.steps.insert(f.steps.begin() + 1, again);
  const std::vector<ToneNote> notes = toneNotes(f);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[1].startUnit, 12);
  EXPECT_EQ(notes[1].amplitude, 300);
  EXPECT_EQ(notes[1].wave, 1);
  EXPECT_EQ(notes[1].envelope.sustain, 20);
  EXPECT_EQ(notes[1].toneCoefficient, 7510);
}

TEST(ToneGenerator, renderingStopsAtItsBound) {
  // The note alone lasts 1000 units; the second argument limits the rendering to 100, and the
  // result has to say that it was cut.
  const ToneRendering r = renderSong(oneNote(kA440, 1000, 100, 0, {}), 100);
  EXPECT_TRUE(r.cut);
  EXPECT_EQ(r.samples.size(), 100u * kSamplesPerUnit);
}

TEST(WavFile, roundTripsSamples) {
  const std::vector<int16_t> samples{0, 1, -1, 32767, -32768, 1234};
  const std::string bytes = wavBytes(samples, 8000);
  // A header of 44 bytes and six samples of two bytes each.
  EXPECT_EQ(bytes.size(), 44u + 12u);
  const WavReadResult back = parseWav(bytes);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.sampleRate, 8000);
  EXPECT_EQ(back.samples, samples);
  // Fifty bytes keep the whole header but only 6 of the 12 data bytes. Such a file is refused, not
  // read as a shorter sound.
  EXPECT_FALSE(parseWav(bytes.substr(0, 50)).ok);
}

}  // namespace
}  // namespace nt
