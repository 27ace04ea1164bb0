// The phone renders a song before it answers a play request, so rendering must stay
// well inside the 3 s the transfer program waits for the reply: nine voices sounding
// all the time, over song lengths up to the ten-minute bound.
#include <benchmark/benchmark.h>

#include "phone/PhoneSound.h"

namespace {

using namespace nt;

// Nine channels starting a note every 100 units (2 s) for `seconds`.
ForwardFile busySong(int seconds) {
  ForwardFile f;
  f.Name = "Busy";
  const int steps = seconds / 2;
  for (int i = 0; i < steps; ++i) {
    ForwardStep s;
    s.Delay = i == 0 ? 1 : 100;
    for (int k = 0; k < kPartCount; ++k) {
      s.Active[k] = true;
      s.Channels[k] = {true, i == 0, 7510 - 300 * k, 99, 400, k % 2, 1, 20, 1, 16};
    }
    f.Steps.push_back(s);
  }
  ForwardStep closing;
  closing.Delay = 100;
  closing.Active[0] = true;
  closing.Channels[0] = {true, false, 7707, 1, 0, 0};
  f.Steps.push_back(closing);
  return f;
}

void BM_RenderNineVoices(benchmark::State& state) {
  const ForwardFile song = busySong(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(renderSong(song));
  state.SetLabel(std::to_string(state.range(0)) + " s of song");
}
BENCHMARK(BM_RenderNineVoices)->Arg(10)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
