// Latency of sound in the program, measured at the recording sink: from a key press
// (or Play) to the first 100 ms of its samples handed to the sink. A run whose block is
// not what the tone generator renders for the note or the song is an error, not a
// result.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "../tests/sound/NoteAlone.h"
#include "BenchMain.h"
#include "phone/ForwardConversion.h"
#include "synth/ToneGenerator.h"
#include "song/SongChecks.h"
#include "song/SongState.h"
#include "sound/RecordingSink.h"
#include "sound/SongPlayer.h"

namespace {

using namespace nt;

constexpr size_t kFirstBlock = 800;  // 100 ms at 8000 Hz

// The first block handed over is the sound's own: what the tone generator renders for
// it, sample for sample, and not silence.
bool heard(const RecordingSink& sink, const std::vector<int16_t>& rendered) {
  return sink.samples.size() == kFirstBlock && rendered.size() >= kFirstBlock &&
         std::equal(sink.samples.begin(), sink.samples.end(), rendered.begin()) &&
         std::any_of(sink.samples.begin(), sink.samples.end(), [](int16_t v) { return v != 0; });
}

std::vector<int16_t> renderedSong(const SongState& song) {
  ForwardFile phone;
  if (makeForwardData(song, false, phone) != kForwardOk) return {};
  return renderSong(phone).samples;
}

// The largest songs the phone holds (kMaxSongNotes counted notes): nine parts of whole
// notes sounding together, or one part of them, the longest song; square waves and
// long envelopes, at the speed whose gaps the phone still takes.
SongState largestSong(bool nineVoices) {
  SongState st;
  newSong(st, 5);
  st.song.speed = 3;
  static const char* heads[] = {"  C ", "  E ", "  G ", "> C ", "> E ", "> G ", ">>C ", ">>E ", ">>G "};
  int left = kMaxSongNotes;
  for (int k = 0; k < (nineVoices ? kPartCount : 1); ++k) {
    const int notes = nineVoices ? kMaxSongNotes / kPartCount + (k < kMaxSongNotes % kPartCount ? 1 : 0) : left;
    MelodyPart& p = st.song.parts[static_cast<size_t>(k)];
    p.wave = 1;
    p.attack = 3;
    p.decay = 127;
    p.release = 3;
    p.sustain = 20;
    for (int i = 0; i < notes; ++i) p.notes += std::string(heads[(k + i) % 9]) + " 1  ";
    left -= notes;
  }
  relayoutSong(st);
  return st;
}

void BM_KeyPressToFirstSamples(benchmark::State& state) {
  SongState st;
  newSong(st, 2);
  st.edit.editWave = 1;
  st.edit.editRelease = 3;
  RecordingSink sink;
  SongPlayer player(sink);
  // The worst a user meets: the part's song is playing, and the highest key is held.
  const SongState song = largestSong(true);
  PreviewNote note;
  if (!previewOfToken(st, st.edit, 8, ">>B  4  ", true, note)) {
    state.SkipWithError("the key sounds no note");
    return;
  }
  const std::vector<int16_t> expected =
      test::noteAlone(note.channel, note.pitchIndex, note.units, note.wave, note.envelope);
  for (auto _ : state) {
    state.PauseTiming();
    player.playSong(song);
    sink.pull(kFirstBlock);
    state.ResumeTiming();
    previewOfToken(st, st.edit, 8, ">>B  4  ", true, note);
    player.preview(note);
    sink.pull(kFirstBlock);
    state.PauseTiming();
    const bool right = heard(sink, expected);
    state.ResumeTiming();
    if (!right) {
      state.SkipWithError("the key's first block is not its note");
      break;
    }
  }
}
BENCHMARK(BM_KeyPressToFirstSamples)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(nt::bench::repetitions(15))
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
  const std::vector<int16_t> expected = renderedSong(song);
  RecordingSink sink;
  SongPlayer player(sink);
  for (auto _ : state) {
    player.playSong(song);
    sink.pull(kFirstBlock);
    state.PauseTiming();
    const bool right = heard(sink, expected);
    player.stop();
    state.ResumeTiming();
    if (!right) {
      state.SkipWithError("Play's first block is not the song's");
      break;
    }
  }
  state.SetLabel(state.range(0) == 9 ? "340 notes in nine parts" : "340 notes in one part");
}
BENCHMARK(BM_PlayToFirstSamples)
    ->Arg(9)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(nt::bench::repetitions(15))
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return nt::bench::run(argc, argv); }
