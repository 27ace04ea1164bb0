// Keyboard entry in the melody editor: the splice, the bar layout of the whole note
// string and the rebuild of the grid of ticks, on a nearly full and on an empty melody,
// and the rebuild alone over melody lengths.
#include <benchmark/benchmark.h>

#include <string>

#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "editor/EditorModel.h"
#include "editor/StringClipboard.h"
#include "song/SongState.h"

namespace {

using namespace nt;

// Quarters, eighths and a triplet group per bar of 4/4, repeated up to `ticks`.
std::string melody(int ticks) {
  const std::string bar = std::string("  C  4    D  8    E  8    F  4  ") +
                          "  G 12    A 12    B 12  ";
  std::string notes;
  int length = 0;
  while (length + 48 <= ticks) {
    notes += bar;
    length += 48;
  }
  while (length + 12 <= ticks) {
    notes += "  C  4  ";
    length += 12;
  }
  return notes;
}

struct Editor {
  SongState st;
  MessageTable texts;
  ScriptedPrompter prompter;
  StringClipboard clipboard;
  EditorModel model{st, texts, prompter, clipboard};

  explicit Editor(int ticks) {
    sbNewSong(st, 2);
    st.edit.NoteText = melody(ticks);
    st.edit.TopCell = 0;
    model.open();
  }
};

void entry(benchmark::State& state, int ticks, int cursorCell) {
  Editor e(ticks);
  e.model.sbScrollTo(cursorCell / 12);
  for (auto _ : state) {
    e.model.sbSetCursor(cursorCell - e.model.topCell());
    e.model.sbKeyboardNote(kWhiteKey, 2);
    state.PauseTiming();
    e.model.editUndo();
    state.ResumeTiming();
  }
  if (!e.prompter.shown.empty()) state.SkipWithError("the melody did not fit");
  state.counters["ticks"] = ticks;
}

// 95% of the 33,375 cells, the entry in the middle of the melody.
void BM_KeyEntryFullGrid(benchmark::State& state) {
  const int ticks = EditGrid::kCellCount * 95 / 100;
  entry(state, ticks, ticks / 2 / 48 * 48);
}
BENCHMARK(BM_KeyEntryFullGrid)->Unit(benchmark::kMicrosecond);

void BM_KeyEntryEmpty(benchmark::State& state) { entry(state, 0, 0); }
BENCHMARK(BM_KeyEntryEmpty)->Unit(benchmark::kMicrosecond);

// The entry over melody lengths (the argument is the share of the grid in percent).
void BM_KeyEntryByLength(benchmark::State& state) {
  const int ticks = EditGrid::kCellCount * static_cast<int>(state.range(0)) / 100;
  entry(state, ticks, ticks / 2 / 48 * 48);
  state.SetComplexityN(ticks);
}
BENCHMARK(BM_KeyEntryByLength)
    ->DenseRange(10, 90, 20)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The grid rebuild alone: every cell once and the note string once.
void BM_BuildGridByLength(benchmark::State& state) {
  const int ticks = EditGrid::kCellCount * static_cast<int>(state.range(0)) / 100;
  Editor e(ticks);
  const std::string text = e.model.noteText();
  for (auto _ : state) benchmark::DoNotOptimize(e.model.sbBuildGrid(text));
  state.SetComplexityN(ticks);
}
BENCHMARK(BM_BuildGridByLength)
    ->DenseRange(5, 95, 30)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
