// Open (a song file to the laid-out song) and Load (a phone melody file to the song)
// on the longest songs a user can give them: a 1 MiB song file of whole rests, and the
// largest phone file, empty steps of the longest delay at the shortest slot, each in
// 4/4 and in 1/16 (the shortest bar: every rest split into the most pieces).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchMain.h"
#include "base/AtomicFile.h"
#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "phone/ForwardReading.h"
#include "phone/PhoneFormat.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"
#include "song/SongFile.h"
#include "song/SongState.h"
#include "../tests/phone/LargestPhoneFile.h"

namespace {

using namespace nt;
namespace fs = std::filesystem;

constexpr size_t kSongFileBytes = size_t{1} << 20;

struct RestSong {
  std::string text;
  Tick rests = 0;
};

// Melody 1 holds whole rests, ten to a line, up to 1 MiB of file.
RestSong restSong(const char* rhythm) {
  RestSong s;
  std::string head = std::string("{\r\nName:[Rests]\r\nSpeed:1\r\nRhythm:") + rhythm +
                     "\r\nShift:0\r\n}\r\n@1 W:0 V:2 N:[NoName] A:1 D:127 R:1 S:1\r\n";
  std::string tail = "\r\n";
  for (int n = 2; n <= kPartCount; ++n)
    tail += "@" + std::to_string(n) + " W:0 V:0 N:[NoName] A:1 D:127 R:1 S:1\r\n\r\n";
  std::string line;
  for (int i = 0; i < 10; ++i) line += "  R  1  ";
  line += "\r\n";
  s.text = head;
  while (s.text.size() + line.size() + tail.size() <= kSongFileBytes) {
    s.text += line;
    s.rests += 10;
  }
  s.text += tail;
  return s;
}

void open(benchmark::State& state, const char* rhythm, Tick piecesPerRest) {
  const RestSong song = restSong(rhythm);
  const fs::path file = fs::temp_directory_path() / ("nt_bench_open_" + std::to_string(::getpid()) + ".sng");
  if (!writeFileAtomically(file.string(), song.text).ok()) {
    state.SkipWithError("cannot write the song file");
    return;
  }
  for (auto _ : state) {
    SongState st;
    newSong(st, 2);
    if (!readSongFile(st, file.string()).ok()) {
      state.SkipWithError("the song file was not read");
      break;
    }
    relayoutSong(st);
    const PartTimeline& rests = st.timelines[0];
    if (rests.length != song.rests * kTicksPerWhole ||
        static_cast<Tick>(rests.tokens().size()) != song.rests * piecesPerRest) {
      state.SkipWithError("the song was not laid out whole");
      break;
    }
    benchmark::DoNotOptimize(st.timelines);
  }
  fs::remove(file);
  state.counters["file_bytes"] = static_cast<double>(song.text.size());
  state.counters["rests"] = static_cast<double>(song.rests);
}

void BM_OpenWholeRests44(benchmark::State& state) { open(state, "4/4", 1); }
void BM_OpenWholeRests116(benchmark::State& state) { open(state, "1/16", 16); }
BENCHMARK(BM_OpenWholeRests44)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWholeRests116)->Unit(benchmark::kMillisecond);


// The ticks of a timeline's tokens, one after another from tick 0; -1 when one is out
// of its place.
Tick placedTicks(const PartTimeline& t) {
  Tick at = 0;
  for (const TimelineToken& token : t.tokens()) {
    if (token.at != at) return -1;
    const int d = token.cell.duration;
    at += tokenTicks(std::string("  R ") + (d < 10 ? " " : "") + std::to_string(d) + token.cell.dot + " ");
  }
  return at;
}

void load(benchmark::State& state, int numerator, int denominator) {
  const ForwardFile f = test::largestPhoneFile(numerator, denominator);
  const std::string bytes = forwardFileBytes(f);
  if (bytes.size() != kMaxForwardFileBytes) {
    state.SkipWithError("the phone file is not the largest one");
    return;
  }
  const fs::path file = fs::temp_directory_path() / ("nt_bench_load_" + std::to_string(::getpid()) + ".ti");
  if (!writeFileAtomically(file.string(), bytes).ok()) {
    state.SkipWithError("cannot write the phone file");
    return;
  }
  // The first delay was sent one unit long.
  const Tick expected = static_cast<Tick>(f.steps.size()) * kMaxDelay - 1;
  const MessageTable texts;
  size_t rests = 0;
  for (auto _ : state) {
    // As the main window's Load: read, place on the timelines, rebuild the notes.
    SongState st;
    ScriptedPrompter prompter;
    if (!readForwardFile(st, file.string(), texts, prompter)) {
      state.SkipWithError("the phone file was not read");
      break;
    }
    // Melody 1 rests until the closing step; the other melodies are empty.
    bool whole = placedTicks(st.timelines[0]) == expected;
    for (int k = 0; k < kPartCount; ++k)
      whole = whole && st.timelines[k].length == expected && (k == 0 || st.timelines[k].tokens().empty());
    if (!whole) {
      state.SkipWithError("the silence was not placed whole");
      break;
    }
    notesFromTimelines(st);
    relayoutSong(st);
    rests = st.timelines[0].tokens().size();
    benchmark::DoNotOptimize(st.song);
  }
  fs::remove(file);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
  state.counters["rests"] = static_cast<double>(rests);
}

void BM_LoadLargestPhoneFile44(benchmark::State& state) { load(state, 4, 4); }
// In 1/16 the song of the largest file would pass the size Open reads, and Load refuses
// it; 2/16 is the shortest bar whose song still loads.
void BM_LoadLargestPhoneFile216(benchmark::State& state) { load(state, 2, 16); }
BENCHMARK(BM_LoadLargestPhoneFile44)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargestPhoneFile216)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return nt::bench::run(argc, argv); }
