// The main of every benchmark program. A run that reports an error (its work was not
// done, or its result was wrong) makes the program exit with 1, so a broken build
// cannot pass for a fast one. With NT_BENCH_SMOKE set (the test command's smoke run)
// every benchmark runs once, as briefly as it can, and no figure is judged.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace nt::bench {

inline bool smoke() {
  static const bool on = [] {
    const char* v = std::getenv("NT_BENCH_SMOKE");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
  }();
  return on;
}

// Counts that a benchmark asks for itself; one in a smoke run.
inline int repetitions(int n) { return smoke() ? 1 : n; }
inline int iterations(int n) { return smoke() ? 1 : n; }
// No fit in a smoke run: Google Benchmark 1.7 crashes (SIGSEGV) fitting a family whose
// every run reported an error, and a smoke run must fail with its message instead.
inline benchmark::BigO complexity(benchmark::BigO fit) { return smoke() ? benchmark::oNone : fit; }

// Prints as the console does and keeps which benchmarks reported an error: by their
// whole names, and by the names of their functions.
class Reporter : public benchmark::ConsoleReporter {
 public:
  std::set<std::string> failed, failedFunctions;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (!r.error_occurred) continue;
      failed.insert(r.benchmark_name());
      failedFunctions.insert(r.run_name.function_name);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Runs the benchmarks into `reporter`; `judge` then looks at the figures (not in a
// smoke run) and says whether they pass. Returns the program's exit status.
inline int run(int argc, char** argv, Reporter& reporter, const std::function<bool()>& judge = {}) {
  std::vector<char*> args(argv, argv + argc);
  // One iteration of each, as soon as it has run once.
  std::string briefly = "--benchmark_min_time=0";
  if (smoke()) args.push_back(briefly.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  bool ok = true;
  if (ran == 0 && smoke()) {
    std::printf("FAILED: no benchmark ran\n");
    ok = false;
  }
  for (const std::string& name : reporter.failed) {
    std::printf("FAILED: %s did not complete or gave a wrong result\n", name.c_str());
    ok = false;
  }
  if (judge && !smoke()) ok = judge() && ok;
  benchmark::Shutdown();
  return ok ? 0 : 1;
}

inline int run(int argc, char** argv) {
  Reporter reporter;
  return run(argc, argv, reporter);
}

}  // namespace nt::bench
