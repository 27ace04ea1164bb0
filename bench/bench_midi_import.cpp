// The MIDI import of a file of 200,000 notes (clean of every channel, conversion of
// three), and the clean of a drum track of note-ons without note-offs, each side by side
// with midicsv reading and printing the same file. A run that does not complete counts
// as an error, not as a time, and makes the program fail, as does a comparison above
// what is allowed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "midi/import/ImportMidi.h"
#include "midi/import/MidiCleaner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kNotes = 200000;
constexpr int kHangingNotes = 20000;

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

std::string event(std::uint32_t delta, int status, int key, int velocity) {
  return vlq(delta) + std::string{static_cast<char>(status), static_cast<char>(key), static_cast<char>(velocity)};
}

struct Lcg {
  unsigned seed;
  unsigned next(unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  }
};

// Notes of one channel as a track: (start, length, key), sorted by start; a length of
// -1 is a note-on that is never ended. Ends are note-ons of velocity 0 on odd channels.
std::string trackOf(int channel, std::vector<std::tuple<std::uint32_t, int, int>> notes) {
  std::multimap<std::uint32_t, std::pair<int, int>> events;  // time -> (key, velocity)
  for (auto [start, length, key] : notes) {
    events.insert({start, {key, 100}});
    if (length >= 0) events.insert({start + static_cast<std::uint32_t>(length), {key, 0}});
  }
  std::string t;
  std::uint32_t now = 0;
  for (const auto& [time, kv] : events) {
    const bool off = kv.second == 0;
    const int status = (off && channel % 2 == 0 ? 0x80 : 0x90) | channel;
    t += event(time - now, status, kv.first, off && channel % 2 == 0 ? 64 : kv.second);
    now = time;
  }
  return chunk("MTrk", t + std::string("\x00\xFF\x2F\x00", 4));
}

const char kConductor[] =
    "\x00\xFF\x03\x05" "Bench" "\x00\xFF\x51\x03\x07\xA1\x20" "\x00\xFF\x58\x04\x04\x02\x18\x08" "\x00\xFF\x2F\x00";

std::string header(int tracks) {
  return chunk("MThd", std::string{0, 1, 0, static_cast<char>(tracks), 0x01, static_cast<char>(0xE0)});
}

// Format 1 at 480 a quarter, as a sequencer writes a song: a melody with chords of
// four (channel 1), a bass line with repeated keys that overlap (channel 2), a second
// voice (channel 3), all three short enough to import completely; a drum track whose
// note-ons are never ended (channel 10); and accompaniment in chords on the other
// channels that fills the file up to 200,000 notes.
std::string bigFile() {
  Lcg rng{12345};
  std::vector<std::string> tracks;
  int total = 0;
  std::vector<std::tuple<std::uint32_t, int, int>> melody, bass, voice;
  for (int bar = 0; bar < 16; ++bar) {
    const std::uint32_t at = 1920u * static_cast<std::uint32_t>(bar);
    const int root = 60 + static_cast<int>(rng.next(12));
    for (int k : {0, 4, 7, 11}) melody.push_back({at, 960, root + k});  // a chord of four pitches
    for (int q = 2; q < 4; ++q) melody.push_back({at + 480u * q, 432, root + 12 + static_cast<int>(rng.next(7))});
    for (int q = 0; q < 4; ++q) bass.push_back({at + 480u * q, q % 2 ? 600 : 480, 57 + static_cast<int>(rng.next(5))});
    for (int e = 0; e < 8; ++e) voice.push_back({at + 240u * e, 200, 72 + static_cast<int>(rng.next(12))});
  }
  for (const auto* v : {&melody, &bass, &voice}) total += static_cast<int>(v->size());
  tracks.push_back(trackOf(0, melody));
  tracks.push_back(trackOf(1, bass));
  tracks.push_back(trackOf(2, voice));

  std::vector<std::tuple<std::uint32_t, int, int>> drums;
  for (int i = 0; i < kNotes / 2; ++i) drums.push_back({120u * static_cast<std::uint32_t>(i), -1, 35 + i % 12});
  total += static_cast<int>(drums.size());
  tracks.push_back(trackOf(9, drums));

  const int others[] = {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};
  const int perChannel = (kNotes - total) / 12;
  for (int c = 0; c < 12; ++c) {
    std::vector<std::tuple<std::uint32_t, int, int>> chords;
    const int count = c == 11 ? kNotes - total - 11 * perChannel : perChannel;
    for (int i = 0; static_cast<int>(chords.size()) < count; ++i) {
      const int root = 48 + static_cast<int>(rng.next(24));
      for (int k : {0, 4, 7}) {
        if (static_cast<int>(chords.size()) == count) break;
        chords.push_back({240u * static_cast<std::uint32_t>(i), 240 + 120 * static_cast<int>(rng.next(4)), root + k});
      }
    }
    tracks.push_back(trackOf(others[c], chords));
  }
  std::string file = header(static_cast<int>(tracks.size()) + 1) + chunk("MTrk", std::string(kConductor, sizeof kConductor - 1));
  for (const auto& t : tracks) file += t;
  return file;
}

// A drum track as many files hold it: 20,000 note-ons, none of them ended.
std::string hangingFile() {
  std::vector<std::tuple<std::uint32_t, int, int>> drums;
  for (int i = 0; i < kHangingNotes; ++i) drums.push_back({120u * static_cast<std::uint32_t>(i), -1, 35 + i % 12});
  return header(2) + chunk("MTrk", std::string(kConductor, sizeof kConductor - 1)) + trackOf(9, drums);
}

const fs::path& benchFolder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("ninetone-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::ofstream(d / "bench.mid", std::ios::binary) << bigFile();
    std::ofstream(d / "hanging.mid", std::ios::binary) << hangingFile();
    return d;
  }();
  return dir;
}

std::string benchFile(const char* name) { return (benchFolder() / name).string(); }

// Runs a program to the end; its exit code, or -1 when it could not run.
int spawnAndWait(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int started = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (started != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ImportMidi(benchmark::State& state) {
  const std::string path = benchFile("bench.mid");
  nt::MessageTable texts;
  for (auto _ : state) {
    nt::SongState st;
    nt::newSong(st, 2);
    nt::ScriptedPrompter prompter;
    nt::AutoNotePicker picker;
    const auto r = nt::ImportMidi(st, path, nt::ChannelChoice::fromRows({1, 2, 3}),
                                  nt::ImportContext{benchFolder().string(), texts, prompter, picker});
    if (!r.ok()) {
      state.SkipWithError(r.status == nt::ImportStatus::Rejected ? nt::smfFaultText(r.fault)
                                                                 : "the import did not complete");
      return;
    }
    // Each chosen channel fills the first melody of its three.
    if (st.song.parts[0].notes.empty() || st.song.parts[3].notes.empty() || st.song.parts[6].notes.empty()) {
      state.SkipWithError("a chosen channel brought no notes");
      return;
    }
  }
  state.counters["notes"] = kNotes;
}
BENCHMARK(BM_ImportMidi)->Unit(benchmark::kMillisecond);

// The whole command as a user runs it: read, clean, convert, lay out and write the song.
void BM_CliImport(benchmark::State& state) {
  const std::string cli = NT_APP_DIR "/ninetone-cli", song = benchFile("bench.sng");
  if (!fs::exists(cli)) {
    state.SkipWithError("ninetone-cli is not built");
    return;
  }
  for (auto _ : state) {
    const int rc = spawnAndWait({cli, "import", benchFile("bench.mid"), song, "--channels", "1,2,3"});
    if (rc != 0) {
      state.SkipWithError(("ninetone-cli import exited with " + std::to_string(rc)).c_str());
      return;
    }
  }
}
BENCHMARK(BM_CliImport)->Unit(benchmark::kMillisecond);

void cleanInMemory(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    nt::MidiCleaner cleaner;
    std::vector<std::uint8_t> out;
    if (cleaner.cleanMidiBytes(source, out) != 0) {
      state.SkipWithError(nt::smfFaultText(cleaner.fault()));
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
void BM_CleanInMemory(benchmark::State& state) { cleanInMemory(state, bigFile()); }
BENCHMARK(BM_CleanInMemory)->Unit(benchmark::kMillisecond);
void BM_CleanHanging(benchmark::State& state) { cleanInMemory(state, hangingFile()); }
BENCHMARK(BM_CleanHanging)->Unit(benchmark::kMillisecond);

// The hanging-note clean as a command, to compare with midicsv's run on the same file.
void BM_CliCleanHanging(benchmark::State& state) {
  const std::string cli = NT_APP_DIR "/ninetone-cli";
  for (auto _ : state) {
    if (spawnAndWait({cli, "clean", benchFile("hanging.mid"), benchFile("hanging-clean.mid")}) != 0) {
      state.SkipWithError("ninetone-cli clean failed");
      return;
    }
  }
}
BENCHMARK(BM_CliCleanHanging)->Unit(benchmark::kMillisecond);

// midicsv reading a file and printing it (to /dev/null).
void midicsv(benchmark::State& state, const char* name) {
  if (!fs::exists("/usr/bin/midicsv")) {
    state.SkipWithError("midicsv is not installed");
    return;
  }
  for (auto _ : state) {
    if (spawnAndWait({"/usr/bin/midicsv", benchFile(name), "/dev/null"}) != 0) {
      state.SkipWithError("midicsv failed");
      return;
    }
  }
}
void BM_Midicsv(benchmark::State& state) { midicsv(state, "bench.mid"); }
BENCHMARK(BM_Midicsv)->Unit(benchmark::kMillisecond);
void BM_MidicsvHanging(benchmark::State& state) { midicsv(state, "hanging.mid"); }
BENCHMARK(BM_MidicsvHanging)->Unit(benchmark::kMillisecond);

// The same comparisons with the two programs taking turns, so that a change in the
// machine's load falls on both alike: the counters give each one's mean time and the
// ratio.
void sideBySide(benchmark::State& state, std::vector<std::string> ours, const char* file) {
  if (!fs::exists("/usr/bin/midicsv") || !fs::exists(ours[0])) {
    state.SkipWithError("midicsv or ninetone-cli is missing");
    return;
  }
  double oursSeconds = 0, theirsSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = spawnAndWait(ours);
    const auto t1 = std::chrono::steady_clock::now();
    const int theirs = spawnAndWait({"/usr/bin/midicsv", benchFile(file), "/dev/null"});
    const auto t2 = std::chrono::steady_clock::now();
    if (rc != 0 || theirs != 0) {
      state.SkipWithError(("ninetone-cli exited with " + std::to_string(rc) + ", midicsv with " + std::to_string(theirs)).c_str());
      return;
    }
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1000 * oursSeconds / n;
  state.counters["midicsv_ms"] = 1000 * theirsSeconds / n;
  state.counters["ratio"] = oursSeconds / theirsSeconds;
}
void BM_CliImportBesideMidicsv(benchmark::State& state) {
  sideBySide(state, {NT_APP_DIR "/ninetone-cli", "import", benchFile("bench.mid"), benchFile("turns.sng"), "--channels", "1,2,3"},
             "bench.mid");
}
BENCHMARK(BM_CliImportBesideMidicsv)->Unit(benchmark::kMillisecond)->Iterations(nt::bench::iterations(40));
void BM_CliCleanHangingBesideMidicsv(benchmark::State& state) {
  sideBySide(state, {NT_APP_DIR "/ninetone-cli", "clean", benchFile("hanging.mid"), benchFile("turns.mid")}, "hanging.mid");
}
BENCHMARK(BM_CliCleanHangingBesideMidicsv)->Unit(benchmark::kMillisecond)->Iterations(nt::bench::iterations(200));

// Keeps each benchmark's time per iteration and the side-by-side ratios, for the
// comparisons printed at the end, and which benchmarks did not complete.
class RecordingReporter : public nt::bench::Reporter {
 public:
  std::map<std::string, double> seconds;
  std::map<std::string, double> ratios;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (!r.error_occurred && r.iterations > 0) {
        seconds[r.run_name.function_name] = r.real_accumulated_time / static_cast<double>(r.iterations);
        if (const auto c = r.counters.find("ratio"); c != r.counters.end()) ratios[r.run_name.function_name] = c->second;
      }
    }
    nt::bench::Reporter::ReportRuns(runs);
  }
};

// A comparison fails when its ratio is above the allowed one or when either side did
// not complete; one left out by a filter is only reported.
bool judge(const RecordingReporter& rep, const std::string& what, const std::string& ours, const std::string& theirs,
           std::optional<double> ratio, double allowed) {
  if (rep.failedFunctions.count(ours) || rep.failedFunctions.count(theirs)) {
    std::printf("%s: FAILED, a run did not complete\n", what.c_str());
    return false;
  }
  if (!ratio) {
    std::printf("%s: not measured\n", what.c_str());
    return true;
  }
  std::printf("%s = %.2f (allowed %.1f): %s\n", what.c_str(), *ratio, allowed, *ratio <= allowed ? "ok" : "TOO SLOW");
  return *ratio <= allowed;
}

bool compare(const RecordingReporter& rep, const std::string& ours, const std::string& theirs, double allowed) {
  const auto a = rep.seconds.find(ours), b = rep.seconds.find(theirs);
  std::optional<double> ratio;
  if (a != rep.seconds.end() && b != rep.seconds.end()) ratio = a->second / b->second;
  return judge(rep, ours + " / " + theirs, ours, theirs, ratio, allowed);
}

// The ratio of the runs taking turns with midicsv.
bool compareSideBySide(const RecordingReporter& rep, const std::string& name, double allowed) {
  const auto r = rep.ratios.find(name);
  return judge(rep, name + " (taking turns with midicsv)", name, name,
               r == rep.ratios.end() ? std::nullopt : std::optional<double>(r->second), allowed);
}

}  // namespace

int main(int argc, char** argv) {
  RecordingReporter reporter;
  // The comparisons are the figures: a smoke run only sees that every run completes.
  const int status = nt::bench::run(argc, argv, reporter, [&reporter] {
    bool ok = true;
    ok &= compare(reporter, "BM_CliImport", "BM_Midicsv", 1.0);
    ok &= compare(reporter, "BM_ImportMidi", "BM_Midicsv", 1.0);
    ok &= compare(reporter, "BM_CliCleanHanging", "BM_MidicsvHanging", 2.0);
    ok &= compare(reporter, "BM_CleanHanging", "BM_MidicsvHanging", 2.0);
    ok &= compareSideBySide(reporter, "BM_CliImportBesideMidicsv", 1.0);
    ok &= compareSideBySide(reporter, "BM_CliCleanHangingBesideMidicsv", 2.0);
    return ok;
  });
  std::error_code ec;
  fs::remove_all(benchFolder(), ec);
  return status;
}
