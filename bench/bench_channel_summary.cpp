// What the channel dialog reads before it opens: the summary of every channel and the
// import's verdict (a full clean), for the largest files a user meets: 200,000 notes of
// melody, and a drum track of note-ons that are never switched off.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchMain.h"
#include "../tests/midi/import/MidiFixtures.h"
#include "midi/import/ChannelSummary.h"

namespace {

using nt::test::chunk;
using nt::test::vlq;

// Format 1 at 480 a quarter; channel c gets counts[c] notes, each a sixteenth after the
// one before; with hanging notes only the note-ons are written.
std::string generatedFile(const std::vector<int>& counts, bool hanging) {
  std::string file = chunk("MThd", std::string("\x00\x01\x00", 3) + static_cast<char>(counts.size()) + "\x01\xE0");
  unsigned seed = 12345;
  for (size_t ch = 0; ch < counts.size(); ++ch) {
    std::string t = std::string("\x00\xC0", 2);
    t[1] = static_cast<char>(0xC0 | ch);
    t += static_cast<char>(ch);
    for (int i = 0; i < counts[ch]; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int key = 35 + static_cast<int>((seed >> 16) % 60);
      t += vlq(hanging ? 120 : 0) + std::string{static_cast<char>(0x90 | ch), static_cast<char>(key), 100};
      if (!hanging) t += vlq(120) + std::string{static_cast<char>(0x80 | ch), static_cast<char>(key), 0};
    }
    t += std::string("\x00\xFF\x2F\x00", 4);
    file += chunk("MTrk", t);
  }
  return file;
}

void summarise(benchmark::State& state, const std::string& file, int notes) {
  for (auto _ : state) {
    const nt::MidiFileSummary s = nt::summariseMidi(file);
    int counted = 0;
    for (const auto& c : s.channels) counted += c.notes;
    // A summary that refused the file or lost notes is no result.
    if (!s.accepted()) {
      state.SkipWithError(std::string(nt::refusalText(s.refusal).english).c_str());
      return;
    }
    if (counted != notes) {
      state.SkipWithError(("the summary counted " + std::to_string(counted) + " notes of " + std::to_string(notes)).c_str());
      return;
    }
  }
  state.counters["notes"] = notes;
}

void BM_SummaryOfMelodies(benchmark::State& state) {
  static const std::string file = generatedFile({66667, 66667, 66666}, false);
  summarise(state, file, 200000);
}
BENCHMARK(BM_SummaryOfMelodies)->Unit(benchmark::kMillisecond);

void BM_SummaryOfHangingDrums(benchmark::State& state) {
  static const std::string file = generatedFile({20000}, true);
  summarise(state, file, 20000);
}
BENCHMARK(BM_SummaryOfHangingDrums)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return nt::bench::run(argc, argv); }
