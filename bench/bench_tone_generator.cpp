// The phone renders a song before it answers a play request, so rendering must stay
// well inside the 3 s the transfer program waits for the reply: nine voices sounding
// all the time, over song lengths up to the ten-minute bound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "BenchMain.h"
#include "phone/PhoneSound.h"
#include "synth/ToneGenerator.h"

namespace {

using namespace nt;

// Nine channels starting a note every 100 units (2 s) for `seconds`.
ForwardFile busySong(int seconds) {
  ForwardFile f;
  f.name = "Busy";
  const int steps = seconds / 2;
  for (int i = 0; i < steps; ++i) {
    ForwardStep s;
    s.delay = i == 0 ? 1 : 100;
    for (int k = 0; k < kPartCount; ++k) {
      s.active[k] = true;
      s.channels[k] = {true, i == 0, 7510 - 300 * k, 99, 400, k % 2, 1, 20, 1, 16};
    }
    f.steps.push_back(s);
  }
  ForwardStep closing;
  closing.delay = 100;
  closing.active[0] = true;
  closing.channels[0] = {true, false, 7707, 1, 0, 0};
  f.steps.push_back(closing);
  return f;
}

// The level nine voices must ring at, from the generator's model rather than its code:
// a voice of tone coefficient c rings with a peak of amplitude / sin(acos(c / 8192)),
// sustained at 16/32 of it; a sine's RMS is the peak over the square root of 2, a
// square's the peak itself; voices at unrelated pitches add their powers.
double expectedRms() {
  double power = 0;
  for (int k = 0; k < kPartCount; ++k) {
    const double peak = 400 / std::sin(std::acos(coefficientRatio(7510 - 300 * k))) * 0.5 * kToneOutputGain;
    const double rms = k % 2 == 0 ? peak / std::sqrt(2.0) : peak;
    power += rms * rms;
  }
  return std::sqrt(power);
}

// What the song must sound like: it lasts its steps of 100 units, the closing step's unit
// and the first step's unit of delay; in every step the nine voices ring at their level,
// and after the last release there is silence.
std::string wrongIn(const ToneRendering& r, int seconds) {
  const long steps = seconds / 2;
  const long units = 100 * steps + 2;
  if (r.cut || r.units != units || static_cast<long>(r.samples.size()) != units * kSamplesPerUnit)
    return "the sound lasts " + std::to_string(r.samples.size()) + " samples, not " +
           std::to_string(units * kSamplesPerUnit);
  static const double expected = expectedRms();
  for (long i = 0; i < steps; ++i) {
    // From 20 units into the note (past its decay) to 90 (before its release).
    const long from = (1 + 100 * i + 20) * kSamplesPerUnit, to = (1 + 100 * i + 90) * kSamplesPerUnit;
    double energy = 0;
    for (long n = from; n < to; ++n) {
      const double v = r.samples[static_cast<size_t>(n)];
      energy += v * v;
    }
    const double rms = std::sqrt(energy / static_cast<double>(to - from));
    if (std::abs(rms - expected) > 0.05 * expected)
      return "step " + std::to_string(i) + " rings at RMS " + std::to_string(rms) + ", not " + std::to_string(expected);
  }
  const long silentFrom = (100 * steps + 1) * kSamplesPerUnit;  // every note has ended
  for (long n = silentFrom; n < units * kSamplesPerUnit; ++n)
    if (r.samples[static_cast<size_t>(n)] != 0) return "the sound goes on after the last release";
  return {};
}

void BM_RenderNineVoices(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  const ForwardFile song = busySong(seconds);
  for (auto _ : state) {
    const ToneRendering r = renderSong(song);
    state.PauseTiming();
    const std::string wrong = wrongIn(r, seconds);
    state.ResumeTiming();
    if (!wrong.empty()) {
      state.SkipWithError(wrong.c_str());
      break;
    }
  }
  state.SetLabel(std::to_string(seconds) + " s of song");
}
// 598 s: the longest of these songs within the ten-minute bound (600 s would be cut).
BENCHMARK(BM_RenderNineVoices)->Arg(10)->Arg(60)->Arg(598)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return nt::bench::run(argc, argv); }
