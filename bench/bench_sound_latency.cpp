// Latency of sound in the program, measured at the recording sink: from a key press
// (or Play) to the first block of its samples handed to the sink, as a sound device
// asks for it (100 ms, the output's buffer). A run whose block comes back short or
// silent is an error, not a result.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "phone/ForwardConversion.h"
#include "song/SongChecks.h"
#include "song/SongState.h"
#include "sound/RecordingSink.h"
#include "sound/SongPlayer.h"

namespace {

using namespace nt;

constexpr size_t kFirstBlock = 800;  // 100 ms at 8000 Hz

bool heard(const RecordingSink& sink) {
  return sink.samples.size() == kFirstBlock &&
         std::any_of(sink.samples.begin(), sink.samples.end(), [](int16_t v) { return v != 0; });
}

// The largest songs the phone holds (kMaxSongNotes counted notes): nine parts of whole
// notes sounding together, or one part of them, the longest song; square waves and
// long envelopes, at the speed whose gaps the phone still takes.
SongState largestSong(bool nineVoices) {
  SongState st;
  newSong(st, 5);
  st.song.Speed = 3;
  static const char* heads[] = {"  C ", "  E ", "  G ", "> C ", "> E ", "> G ", ">>C ", ">>E ", ">>G "};
  int left = kMaxSongNotes;
  for (int k = 0; k < (nineVoices ? kPartCount : 1); ++k) {
    const int notes = nineVoices ? kMaxSongNotes / kPartCount + (k < kMaxSongNotes % kPartCount ? 1 : 0) : left;
    MelodyPart& p = st.song.Parts[static_cast<size_t>(k)];
    p.Wave = 1;
    p.Attack = 3;
    p.Decay = 127;
    p.Release = 3;
    p.Sustain = 20;
    for (int i = 0; i < notes; ++i) p.Notes += std::string(heads[(k + i) % 9]) + " 1  ";
    left -= notes;
  }
  relayoutSong(st);
  return st;
}

void BM_KeyPressToFirstSamples(benchmark::State& state) {
  SongState st;
  newSong(st, 2);
  st.edit.EditWave = 1;
  st.edit.EditRelease = 3;
  RecordingSink sink;
  SongPlayer player(sink);
  // The worst a user meets: the part's song is playing, and the highest key is held.
  const SongState song = largestSong(true);
  for (auto _ : state) {
    state.PauseTiming();
    player.playSong(song);
    sink.pull(kFirstBlock);
    state.ResumeTiming();
    PreviewNote note;
    previewOfToken(st, st.edit, 8, ">>B  4  ", true, note);
    player.preview(note);
    sink.pull(kFirstBlock);
    state.PauseTiming();
    if (!heard(sink)) state.SkipWithError("the key's first block was short or silent");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KeyPressToFirstSamples)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

void BM_PlayToFirstSamples(benchmark::State& state) {
  const SongState song = largestSong(state.range(0) == 9);
  {
    ForwardFile phone;
    if (makeForwardData(song, true, phone) != kForwardOk) {
      state.SkipWithError("the song is not one the phone holds");
      return;
    }
  }
  RecordingSink sink;
  SongPlayer player(sink);
  for (auto _ : state) {
    player.playSong(song);
    sink.pull(kFirstBlock);
    state.PauseTiming();
    if (!heard(sink)) state.SkipWithError("Play's first block was short or silent");
    player.stop();
    state.ResumeTiming();
  }
  state.SetLabel(state.range(0) == 9 ? "340 notes in nine parts" : "340 notes in one part");
}
BENCHMARK(BM_PlayToFirstSamples)
    ->Arg(9)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
