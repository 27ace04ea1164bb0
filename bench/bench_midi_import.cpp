// The MIDI import of a file of 200,000 notes (clean + conversion of three channels),
// side by side with midicsv reading and printing the same file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "midi/import/ImportMidi.h"
#include "midi/import/clsMIDIClean.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kNotes = 200000;

std::string vlq(std::uint32_t v) {
  std::string out(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return out;
}

std::string chunk(const char* type, const std::string& data) {
  std::string out(type, 4);
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((data.size() >> s) & 0xFF);
  return out + data;
}

// Format 1 at 480 a quarter: a conductor and three channels of melody with chords,
// overlapping repeats and note-ons of velocity 0, as sequencers write them.
std::string generatedFile() {
  std::string file = chunk("MThd", std::string("\x00\x01\x00\x04\x01\xE0", 6));
  static const char conductor[] =
      "\x00\xFF\x03\x05" "Bench" "\x00\xFF\x51\x03\x07\xA1\x20" "\x00\xFF\x58\x04\x04\x02\x18\x08" "\x00\xFF\x2F\x00";
  file += chunk("MTrk", std::string(conductor, sizeof conductor - 1));
  unsigned seed = 12345;
  for (int ch = 0; ch < 3; ++ch) {
    std::string t;
    for (int i = 0; i < kNotes / 3 + (ch < kNotes % 3 ? 1 : 0); ++i) {
      seed = seed * 1103515245u + 12345u;
      const int key = 57 + static_cast<int>((seed >> 16) % 39);
      const int length = 120 * (1 + static_cast<int>((seed >> 8) % 4));
      t += vlq(0) + std::string{static_cast<char>(0x90 | ch), static_cast<char>(key), 100};
      t += vlq(static_cast<std::uint32_t>(length)) + std::string{static_cast<char>(0x90 | ch), static_cast<char>(key), 0};
    }
    t += std::string("\x00\xFF\x2F\x00", 4);
    file += chunk("MTrk", t);
  }
  return file;
}

const fs::path& benchFolder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("ninetone-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::ofstream(d / "bench.mid", std::ios::binary) << generatedFile();
    return d;
  }();
  return dir;
}

void BM_ImportMidi(benchmark::State& state) {
  const std::string path = (benchFolder() / "bench.mid").string();
  nt::MessageTable texts;
  for (auto _ : state) {
    nt::SongState st;
    nt::sbNewSong(st, 2);
    nt::ScriptedPrompter prompter;
    nt::AutoNotePicker picker;
    const auto r = nt::ImportMidi(st, path, nt::ChannelChoice::fromRows({1, 2, 3}),
                                  nt::ImportContext{benchFolder().string(), texts, prompter, picker});
    if (r.status == nt::ImportStatus::Rejected) {
      state.SkipWithError(nt::smfFaultText(r.fault));
      return;
    }
  }
  state.counters["notes"] = kNotes;
}
BENCHMARK(BM_ImportMidi)->Unit(benchmark::kMillisecond);

void BM_CleanInMemory(benchmark::State& state) {
  const std::string source = generatedFile();
  for (auto _ : state) {
    nt::clsMIDIClean cleaner;
    std::vector<std::uint8_t> out;
    if (cleaner.lCleanMIDIBytes(source, out) != 0) {
      state.SkipWithError(nt::smfFaultText(cleaner.fault()));
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CleanInMemory)->Unit(benchmark::kMillisecond);

// midicsv reading the same file and printing it (to /dev/null).
void BM_Midicsv(benchmark::State& state) {
  if (!fs::exists("/usr/bin/midicsv")) {
    state.SkipWithError("midicsv is not installed");
    return;
  }
  const std::string path = (benchFolder() / "bench.mid").string();
  for (auto _ : state) {
    char prog[] = "/usr/bin/midicsv";
    char out[] = "/dev/null";
    std::string in = path;
    char* argv[] = {prog, in.data(), out, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, prog, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("midicsv cannot be started");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
}
BENCHMARK(BM_Midicsv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(benchFolder(), ec);
  return 0;
}
