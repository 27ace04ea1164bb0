#include <QDir>
#include <QTest>

#include "editor/StaffEngraving.h"
#include "song/NoteTokens.h"
#include "tests/editor/ui/EditorWindowFixture.h"

using namespace nt;
using namespace nt::test;

namespace {

int darkIn(const QImage& img, QRect r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
  return n;
}

// Short tunes that show each rule of the engraving, for the pictures looked at by eye.
struct Shot {
  const char* name;
  const char* notes;
  Rhythm rhythm;
  int scroll;  // quarter steps
};
const Shot kShots[] = {
    {"beams", "  C  8    D  8    E  8    F  8  > C  8  > D  8  > A  8    C  8    G  8.   A 16  > C 16    B  8.   C 16    D 16    E 16    F 16  ", {4, 4}, 0},
    {"beams-6-8", "  C  8    D  8    E  8  > C  8  > D  8  > E  8    G  4.   A  8    B  8  > C  8  ", {6, 8}, 0},
    {"triplets", "  C 12    D 12    E 12  > C 12    R 12  > E 12    G  4  > F 12  > E 12  > D 12  < A 12    R 12    C 12  ", {4, 4}, 0},
    {"dots", "  G  8.   R 16    A  4.   G  8    B  8.   R 16  > D  8.   R 16    E  2.   F  4  ", {4, 4}, 0},
    {"ties-at-the-edge", "  C  2 =  C  2 =  C  4  > E  1 => E  4    G  2. ", {4, 4}, 3},
    {"ledgers", "< A 16    C#16  < A 16  < B 16  >>G 16  >>A#16  >>B 16  >>G#16  < A  8    C# 8  >>C  8  >>D# 8  ", {4, 4}, 0},
};

}  // namespace

class ScoreEngravingTest : public QObject {
  Q_OBJECT
 private slots:
  void stemsAndBeamsAsPlanned();
  void aTieFromBeforeTheViewStartsAfterTheTimeSignature();
  void theClefCarriesItsOctave();
  void writesScreenshotsOnRequest();
};

void ScoreEngravingTest::stemsAndBeamsAsPlanned() {
  // C5 below the middle line: stem up; C6 above it: stem down; then two beamed eighths.
  OpenEditor e("  C  4  > C  4    E  8    F  8  ");
  const QImage& img = e.score()->back();
  const int c5 = score::cellCentreX(0), c6 = score::cellCentreX(12);
  QVERIFY(darkIn(img, QRect(c5 + engraving::kStemUpDx, 95, 1, 18)) >= 16);    // up from C5's head (120)
  QVERIFY(darkIn(img, QRect(c5 - 5, 126, 1, 16)) == 0);                         // nothing hangs below it
  QVERIFY(darkIn(img, QRect(c6 + engraving::kStemDownDx, 98, 1, 18)) >= 16);  // down from C6's head (92)
  // The beam joins the two eighths' stem tops, 48 pixels apart.
  const EngravingPlan plan = engraveStaff(score::staffInput(e.w->model().grid(), 0, e.s().endCell, 4, 4));
  QCOMPARE(plan.beams.size(), size_t(1));
  const PlannedBeam& b = plan.beams[0];
  QCOMPARE(b.x2 - b.x1, 48);
  for (int x = b.x1 + 2; x < b.x2; x += 4) QVERIFY2(darkIn(img, QRect(x, std::min(b.y1, b.y2), 1, 6)) > 0, qPrintable(QString::number(x)));
}

void ScoreEngravingTest::aTieFromBeforeTheViewStartsAfterTheTimeSignature() {
  // A whole note tied into the next bar, the view scrolled past its start: the tie comes
  // in after the clef and time signature, which look as on an empty score.
  OpenEditor e("  E  1 =  E  4    G  2. ");
  e.w->model().scrollTo(2);
  e.w->refresh();
  const QImage& img = e.score()->back();
  OpenEditor empty("");
  const QImage& bare = empty.score()->back();
  QCOMPARE(img.copy(0, 60, score::kTieClipLeft, 80), bare.copy(0, 60, score::kTieClipLeft, 80));
  // E5 (line 112) has its stem up, so the tie runs under the heads, from x 64 on.
  QVERIFY(darkIn(img, QRect(score::kTieClipLeft, 116, 12, 8)) > 3);
  QVERIFY(darkIn(img, QRect(score::kTieClipLeft + 30, 116, 12, 10)) > 3);
}

void ScoreEngravingTest::theClefCarriesItsOctave() {
  // C of octave 5 sounds at 523 Hz and stands on the first ledger line below: the staff is
  // written an octave below the sound, which the "8" over the clef says.
  OpenEditor e("");
  QVERIFY(darkIn(e.score()->back(), QRect(17, 61, 10, 10)) > 5);
  QVERIFY(darkIn(e.score()->back(), QRect(17, 61, 10, 10)) < 60);
}

void ScoreEngravingTest::writesScreenshotsOnRequest() {
  // NT_SCREENSHOT_DIR=folder writes the score of each tune above (beams, triplets, dots,
  // ties at the edge, ledger lines) for a look by eye.
  const QString dir = qEnvironmentVariable("NT_SCREENSHOT_DIR");
  if (dir.isEmpty()) QSKIP("set NT_SCREENSHOT_DIR to write pictures");
  for (const Shot& shot : kShots) {
    OpenEditor e(layoutBars(shot.notes, shot.rhythm.numerator, shot.rhythm.denominator), shot.rhythm);
    e.w->model().scrollTo(shot.scroll);
    e.w->refresh();
    QVERIFY(e.score()->back().save(QDir(dir).filePath(QString("score-%1.png").arg(shot.name))));
  }
}

QTEST_MAIN(ScoreEngravingTest)
#include "ScoreEngravingTest.moc"
