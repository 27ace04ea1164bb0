// Engraving the scores: the plan of the editor's view and of the overview's strips, and
// the redraw of each from its plan, on the worst a user can write: sixteenths over the
// whole range with a sign on every other note (beams of two levels, ledger lines on
// both sides of the staff, signs to keep clear of) in all nine parts of a full song.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <QApplication>
#include <memory>
#include <string>

#include "app/ui/OverviewLayout.h"
#include "app/ui/OverviewScore.h"
#include "editor/EditGrid.h"
#include "editor/ScoreGeometry.h"
#include "editor/StaffEngraving.h"
#include "editor/StringClipboard.h"
#include "editor/ui/EditorWindow.h"
#include "editor/ui/ScoreView.h"
#include "song/NoteTokens.h"
#include "song/SongState.h"
#include "../tests/WindowContext.h"

namespace {

using namespace nt;

// Sixteenths leaping between ledger lines below and above the staff, every other one
// sharp, with a triplet group per bar; each part takes them in another order, so that
// the voices of a strip meet in columns and cross.
std::string denseMelody(int ticks, int part) {
  static const char* const kTokens[] = {"< A 16  ", ">>F#16  ", "  C 16  ", ">>A#16  ", "< B 16  ", "> G#16  ",
                                        "  D#16  ", ">>B 16  ", "> C 12  ", "  F#12  ", ">>G 12  "};
  std::string notes;
  for (int length = 0; length + 36 <= ticks; length += 36)
    for (int i = 0; i < 11; ++i) notes += kTokens[(i * (part + 1) + part) % 11];  // 11 is prime
  return layoutBars(notes, 4, 4);
}

struct Song {
  SongState st;
  explicit Song(int ticks) {
    newSong(st, 2);
    for (size_t k = 0; k < st.song.parts.size(); ++k) st.song.parts[k].notes = denseMelody(ticks, int(k));
    relayoutSong(st);
    st.selectedPart = 1;
  }
};

const int kFullTicks = EditGrid::kCellCount * 95 / 100;

void BM_PlanOfTheOverviewStrips(benchmark::State& state) {
  Song s(kFullTicks);
  const int first = kFullTicks / 2 / 12 * 12;
  size_t notes = 0;
  for (const PartTimeline& t : s.st.timelines)
    for (const TimelineToken& k : t.tokens())
      notes += k.at >= first && k.at < first + kOverviewTicksShown && k.cell.note != 'R' ? 1 : 0;
  size_t heads = 0;
  for (auto _ : state) {
    heads = 0;
    for (int strip = 0; strip < 3; ++strip) heads += planOverviewStrip(s.st, strip, first).notes.heads.size();
    benchmark::DoNotOptimize(heads);
  }
  // Every note in view has its head (a unison of two voices shares one).
  if (notes < 150 || heads * 10 < notes * 9) state.SkipWithError("the strips were not engraved");
  state.counters["heads"] = double(heads);
  state.counters["notes"] = double(notes);
}
BENCHMARK(BM_PlanOfTheOverviewStrips)->Unit(benchmark::kMicrosecond);

void BM_OverviewRedraw(benchmark::State& state) {
  Song s(kFullTicks);
  s.st.firstTick = kFullTicks / 2 / 12 * 12;
  s.st.songHasNotes = true;
  OverviewScore view(s.st, QStringLiteral(NT_APP_DIR "/Image"));
  for (auto _ : state) view.redraw();
  // The strips show the notes: far more ink than the empty staves.
  const QImage shown = view.render();
  OverviewScore empty(s.st, QStringLiteral(NT_APP_DIR "/Image"));
  int more = 0;
  const QImage bare = empty.render();
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) more += qGray(shown.pixel(x, y)) < 128 && qGray(bare.pixel(x, y)) >= 128;
  if (more < 2000) state.SkipWithError("the overview shows no notes");
  state.counters["inked"] = more;
}
BENCHMARK(BM_OverviewRedraw)->Unit(benchmark::kMillisecond);

// The editor on part 1 of the same song, at its middle.
struct Window : test::WindowContext {
  StringClipboard clipboard;
  std::unique_ptr<EditorWindow> w;

  Window() {
    st = Song(kFullTicks).st;
    loadEditBuffer(st);
    w = std::make_unique<EditorWindow>(ctx, chooser, NT_APP_DIR "/", &clipboard);
    w->model().scrollTo(kFullTicks / 2 / 12);
  }
};

void BM_PlanOfTheEditorView(benchmark::State& state) {
  Window e;
  const EditorModel& m = e.w->model();
  size_t heads = 0;
  for (auto _ : state) {
    const EngravingPlan plan = engraveStaff(score::staffInput(m.grid(), m.topCell(), m.state().endCell, 4, 4));
    heads = plan.heads.size();
    benchmark::DoNotOptimize(heads);
  }
  if (heads < 25) state.SkipWithError("the view was not engraved");
  state.counters["heads"] = double(heads);
}
BENCHMARK(BM_PlanOfTheEditorView)->Unit(benchmark::kMicrosecond);

void BM_EditorScoreRedraw(benchmark::State& state) {
  Window e;
  ScoreView* score = e.w->score();
  for (auto _ : state) score->redraw();
  int ink = 0;
  const QImage& back = score->back();
  for (int y = 0; y < 150; ++y)
    for (int x = 100; x < back.width(); ++x) ink += qGray(back.pixel(x, y)) < 128;
  // Staff lines alone are 5 x 800 pixels; the notes add more than as much again.
  if (ink < 8000) state.SkipWithError("the score shows no notes");
  state.counters["inked"] = ink;
}
BENCHMARK(BM_EditorScoreRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return nt::bench::run(argc, argv);
}
