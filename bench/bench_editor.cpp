// Keyboard entry in the melody editor: the splice, the bar layout of the whole note
// string and the rebuild of the grid of ticks, on a nearly full and on an empty melody,
// and the rebuild alone over melody lengths; one key press of the computer keyboard in
// the editor window with its paint and the live budget, on a song of nine full parts
// and on the largest song the phone holds; and the budget after a key on both songs,
// measured whole and live.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWindow>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "editor/ui/ScoreView.h"
#include "editor/ui/EditorWindow.h"
#include "base/UserFile.h"
#include "phone/ForwardReading.h"
#include "phone/LiveSongBudget.h"
#include "phone/PhoneFormat.h"
#include "phone/SongBudget.h"
#include "song/SongChecks.h"
#include "widgets/BudgetLabel.h"
#include "../tests/WindowContext.h"
#include "../tests/phone/LargestPhoneFile.h"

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
    newSong(st, 2);
    st.edit.noteText = melody(ticks);
    st.edit.topCell = 0;
    model.open();
  }
};

void entry(benchmark::State& state, int ticks, int cursorCell) {
  Editor e(ticks);
  e.model.scrollTo(cursorCell / 12);
  const size_t before = e.model.noteText().size();
  bool entered = true;
  for (auto _ : state) {
    e.model.moveCursorTo(cursorCell - e.model.topCell());
    e.model.keyboardNote(kWhiteKey, 2);
    state.PauseTiming();
    // Only a note that went in counts: the melody grew by one token, and undo takes it out.
    entered = entered && e.model.noteText().size() == before + 8;
    e.model.editUndo();
    entered = entered && e.model.noteText().size() == before;
    state.ResumeTiming();
    if (!entered) break;
  }
  if (!entered || !e.prompter.shown.empty()) state.SkipWithError("the key did not enter its note");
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
    ->Complexity(nt::bench::complexity(benchmark::oN));

// The grid rebuild alone: every cell once and the note string once.
void BM_BuildGridByLength(benchmark::State& state) {
  const int ticks = EditGrid::kCellCount * static_cast<int>(state.range(0)) / 100;
  Editor e(ticks);
  const std::string text = e.model.noteText();
  for (auto _ : state) {
    if (!e.model.buildGrid(text)) {
      state.SkipWithError("the melody did not fit the grid");
      break;
    }
  }
  state.SetComplexityN(ticks);
}
BENCHMARK(BM_BuildGridByLength)
    ->DenseRange(5, 95, 30)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(nt::bench::complexity(benchmark::oN));

// Counts the paint events a widget is given.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Until the window system shows the window: a window that is not shown paints nothing.
bool waitUntilExposed(QWidget* w) {
  QElapsedTimer waited;
  waited.start();
  while (!(w->windowHandle() && w->windowHandle()->isExposed())) {
    if (waited.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QCoreApplication::processEvents();
  return true;
}

// Nine parts of the same full melody, part 1 under edit.
void nineFullParts(SongState& st) {
  newSong(st, 2);
  for (MelodyPart& part : st.song.parts) part.notes = melody(EditGrid::kCellCount * 95 / 100);
  relayoutSong(st);
  st.selectedPart = 1;
}

// The largest song the phone holds (as Load builds it from the largest phone file):
// melody 1 rests for 65,534 steps of the longest delay; melody 2, empty, under edit.
bool largestPhoneSong(SongState& st) {
  const ForwardParseResult parsed = parseForwardFile(forwardFileBytes(test::largestPhoneFile(4, 4)));
  newSong(st, 2);
  if (!buildForwardSong(st, parsed, kMaxSongFileBytes)) return false;
  relayoutSong(st);
  st.selectedPart = 2;
  return st.timelines[0].length > 8'000'000;
}

// The window: a key press goes through the window's key handling, the model, the
// budget and the menus, and the score is painted before the press counts.
struct Window : test::WindowContext {
  StringClipboard clipboard;
  std::unique_ptr<EditorWindow> w;
  bool exposed = false;

  void open() {
    loadEditBuffer(st);
    w = std::make_unique<EditorWindow>(ctx, chooser, NT_APP_DIR "/", &clipboard);
    w->show();
    exposed = waitUntilExposed(w.get());
  }
};

// One key press at a cell, undone outside the timing; only a note entered and drawn
// counts.
void keyPresses(benchmark::State& state, Window& e, int cell) {
  if (!e.exposed) {
    state.SkipWithError("the editor window was never shown, so nothing would be painted");
    return;
  }
  e.w->model().scrollTo(cell / 12);
  const size_t before = e.st.edit.noteText.size();
  PaintCounter counter;
  e.w->score()->installEventFilter(&counter);
  bool complete = true;
  for (auto _ : state) {
    e.w->model().moveCursorTo(cell - e.w->model().topCell());
    const int paints = counter.paints;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
    QApplication::sendEvent(e.w.get(), &press);
    e.w->score()->repaint();
    state.PauseTiming();
    // The melody grew by one token, the budget counts it, and the score was painted.
    complete = complete && e.st.edit.noteText.size() == before + 8 && e.prompter.shown.empty() &&
               counter.paints > paints && e.w->budget()->budget() == editedSongBudget(e.st);
    e.w->model().editUndo();
    e.w->refresh();  // as after any change, so that the next press is measured whole
    complete = complete && e.st.edit.noteText.size() == before;
    state.ResumeTiming();
    if (!complete) break;
  }
  e.w->score()->removeEventFilter(&counter);
  if (!complete) state.SkipWithError("a key press did not enter its note, or the score was not painted");
  state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}

void BM_KeyPressInWindowNineFullParts(benchmark::State& state) {
  Window e;
  nineFullParts(e.st);
  e.open();
  const int ticks = EditGrid::kCellCount * 95 / 100;
  keyPresses(state, e, ticks / 2 / 48 * 48);
  state.counters["ticks"] = ticks;
}
BENCHMARK(BM_KeyPressInWindowNineFullParts)->Unit(benchmark::kMillisecond);

void BM_KeyPressInWindowLargestPhoneSong(benchmark::State& state) {
  Window e;
  if (!largestPhoneSong(e.st)) {
    state.SkipWithError("the largest phone file was not built into a song");
    return;
  }
  e.open();
  keyPresses(state, e, 0);
  state.counters["song_ticks"] = static_cast<double>(e.st.timelines[0].length);
}
BENCHMARK(BM_KeyPressInWindowLargestPhoneSong)->Unit(benchmark::kMillisecond);

// The budget alone after a key, measured whole (as every key did before) and live.
void budgetAfterAKey(benchmark::State& state, SongState& st, bool live) {
  loadEditBuffer(st);
  const std::string notes = st.edit.noteText;
  LiveSongBudget budget;
  budget.measure(st);
  SongBudget b;
  bool right = true;
  for (auto _ : state) {
    st.edit.noteText = notes + "  C  4  ";
    b = live ? budget.measure(st) : editedSongBudget(st);
    state.PauseTiming();
    right = right && (!live || !budget.lastWasWhole()) && b == editedSongBudget(st);
    st.edit.noteText = notes;
    if (live) budget.measure(st);
    state.ResumeTiming();
    if (!right) break;
  }
  if (!right) state.SkipWithError("the budget's figures are not those of the whole song");
  state.counters["notes"] = b.notes;
}

void BM_BudgetOfNineFullParts(benchmark::State& state) {
  SongState st;
  nineFullParts(st);
  budgetAfterAKey(state, st, state.range(0) != 0);
}
BENCHMARK(BM_BudgetOfNineFullParts)->ArgName("live")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BudgetOfTheLargestPhoneSong(benchmark::State& state) {
  SongState st;
  if (!largestPhoneSong(st)) {
    state.SkipWithError("the largest phone file was not built into a song");
    return;
  }
  budgetAfterAKey(state, st, state.range(0) != 0);
}
BENCHMARK(BM_BudgetOfTheLargestPhoneSong)->ArgName("live")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The window needs an application; offscreen unless a display is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return nt::bench::run(argc, argv);
}
