#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/OverviewLayout.h"
#include "app/ui/OverviewScore.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "widgets/PictureStore.h"
#include "HiDpiCheck.h"
#include "tests/TestSongs.h"

using namespace nt;
using nt::test::songWith;

namespace {

std::vector<OverviewBlit> blitsAt(const OverviewStripPlan& plan, int dx) {
  std::vector<OverviewBlit> out;
  for (const OverviewBlit& b : plan.blits)
    if (b.dx == dx) out.push_back(b);
  return out;
}

bool hasLine(const OverviewStripPlan& plan, const OverviewLine& line) {
  return std::find(plan.lines.begin(), plan.lines.end(), line) != plan.lines.end();
}

QString pictureFolder() { return QStringLiteral(NT_APP_DIR "/Image"); }

bool isDark(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }
bool isPink(QRgb c) { return qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) > 60; }
bool isWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

}  // namespace

class OverviewScoreTest : public QObject {
  Q_OBJECT
 private slots:
  void scrollRange_data();
  void scrollRange();
  void noteTops_data();
  void noteTops();
  void chordColumnsKeepTheirGlyphs();
  void closeEighthsShareOneFlag();
  void flagPictureTakesTheLargestCountAndItsColour();
  void distantEighthsKeepTheLowerFlag();
  void aFlagNeverCoversAHollowHeadOfAnotherVoice();
  void naturalsAfterASharpInTheBarOfAnyVoice();
  void signsAndLedgerLines();
  void restsShowTheShortestAndTriplets();
  void barLinesAfterEachBarFromAnyStart();
  void pixelsOfStaffNoteAndBarLine();
  void selectedPartIsPink();
  void missingPicturesLeaveOnlyTheLines();
  void emptyStripsShowStaffClefAndTime();
  void onAScreenOfRatioTwoTheStripsAreDrawnFiner();
  void scrollingMovesFirstTickOnlyWithNotes();
  void rhythmAreaClick();
  void samplesAreWrittenAsTheWriterLaysThemOut_data();
  void samplesAreWrittenAsTheWriterLaysThemOut();
};

void OverviewScoreTest::scrollRange_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("max");
  QTest::newRow("empty") << 0 << 0;
  QTest::newRow("one view") << 110 << 0;
  QTest::newRow("just over") << 111 << 9;
  QTest::newRow("500 ticks") << 500 << 37;
  QTest::newRow("half goes to even") << 1000 << 82;
}

void OverviewScoreTest::scrollRange() {
  QFETCH(int, length);
  QFETCH(int, max);
  QCOMPARE(nOverviewScrollMax(length), max);
}

void OverviewScoreTest::noteTops_data() {
  QTest::addColumn<int>("octave");
  QTest::addColumn<char>("letter");
  QTest::addColumn<int>("top");
  QTest::newRow("C5") << 5 << 'C' << 93;
  QTest::newRow("B5") << 5 << 'B' << 69;
  QTest::newRow("A4") << 4 << 'A' << 101;
  QTest::newRow("G6") << 6 << 'G' << 49;
  QTest::newRow("B7") << 7 << 'B' << 13;
}

void OverviewScoreTest::noteTops() {
  QFETCH(int, octave);
  QFETCH(char, letter);
  QFETCH(int, top);
  NoteToken c;
  c.OctaveNo = octave;
  c.Note = letter;
  c.Duration = 4;
  QCOMPARE(nOverviewNoteTop(c), top);
}

void OverviewScoreTest::chordColumnsKeepTheirGlyphs() {
  // Three quarters a third apart: three heads in one column, no flag picture.
  SongState st = songWith({{1, "  C  4  "}, {2, "  E  4  "}, {3, "  G  4  "}});
  const auto column = blitsAt(planOverviewStrip(st, 0, 0), 95);
  QCOMPARE(column.size(), size_t(3));
  QCOMPARE(column[0], (OverviewBlit{OverviewSheet::Black, 53, 0, 25, 32, 95, 77}));  // G, top first
  QCOMPARE(column[1].dy, 85);
  QCOMPARE(column[2].dy, 93);
  QCOMPARE(column[2].sheet, OverviewSheet::Pink);  // part 1 is selected after a new song
}

void OverviewScoreTest::closeEighthsShareOneFlag() {
  SongState st = songWith({{4, "  C  8  "}, {5, "  D  8  "}, {6, "  E  8  "}});
  const OverviewStripPlan plan = planOverviewStrip(st, 1, 0);
  const auto column = blitsAt(plan, 95);
  QCOMPARE(column.size(), size_t(3));
  QCOMPARE(column[0], (OverviewBlit{OverviewSheet::Flag, 1, 0, 25, 32, 95, 85}));  // one flag on E
  for (size_t i = 1; i < 3; ++i) QCOMPARE(column[i].sx, 53);                     // all quarter glyphs
  // D is a second from both: its head stands right of the stem, beside them.
  const auto beside = blitsAt(plan, 105);
  QCOMPARE(beside.size(), size_t(1));
  QCOMPARE(beside[0].sx, 53);
  QCOMPARE(beside[0].dy, 89);
}

void OverviewScoreTest::flagPictureTakesTheLargestCountAndItsColour() {
  // A sixteenth over a dotted eighth: two flags, pink because the selected part gave them.
  SongState st = songWith({{1, "  E 16  "}, {2, "  G  8. "}});
  st.SelectedPart = 1;
  auto column = blitsAt(planOverviewStrip(st, 0, 0), 95);
  QCOMPARE(column[0], (OverviewBlit{OverviewSheet::Flag, 27, 33, 25, 32, 95, 77}));
  QCOMPARE(column[1].sx, 183);  // the dotted eighth became a dotted quarter
  QCOMPARE(column[2].sx, 53);
  st.SelectedPart = 2;  // part 2 gave only one flag: the two-flag picture is black
  column = blitsAt(planOverviewStrip(st, 0, 0), 95);
  QCOMPARE(column[0].sy, 0);
}

void OverviewScoreTest::distantEighthsKeepTheLowerFlag() {
  SongState st = songWith({{1, "< C  8  "}, {2, "> C  8  "}});
  const auto column = blitsAt(planOverviewStrip(st, 0, 0), 95);
  QCOMPARE(column.size(), size_t(3));  // flag, upper quarter, lower eighth
  QCOMPARE(column[0].sheet, OverviewSheet::Flag);
  QCOMPARE(column[0].dy, 65);
  QCOMPARE(column[1].sx, 53);
  QCOMPARE(column[2].sx, 79);
  QCOMPARE(column[2].dy, 121);
}

void OverviewScoreTest::aFlagNeverCoversAHollowHeadOfAnotherVoice() {
  // An eighth C5 hangs its flag from its stem top, where a half C6 of part 2 has its head.
  SongState st = songWith({{1, "  C  8  "}, {2, "> C  2  "}, {3, "> E  4  "}});
  const OverviewStripPlan plan = planOverviewStrip(st, 0, 0);
  const auto moved = blitsAt(plan, 85);
  QCOMPARE(moved.size(), size_t(1));
  QCOMPARE(moved[0], (OverviewBlit{OverviewSheet::Black, 27, 0, 25, 32, 85, 65}));
  // A black head there is left alone (the flag crosses only the hollow ones' white).
  SongState black = songWith({{1, "  C  8  "}, {2, "> C  4  "}});
  QVERIFY(blitsAt(planOverviewStrip(black, 0, 0), 85).empty());
}

void OverviewScoreTest::naturalsAfterASharpInTheBarOfAnyVoice() {
  // F#5 in part 1, then F5 in part 2 in the same bar, then F5 in the next bar.
  SongState st = songWith({{1, "  F# 4    R  2.   F  4  "}, {2, "  R  4    F  4    R  2  "}});
  const int fHead = 81 + 27;
  const OverviewStripPlan plan = planOverviewStrip(st, 0, 0);
  QCOMPARE(plan.naturals, (std::vector<OverviewNatural>{{95 + 8 * 12 + 2, fHead, false}}));
  // Scrolled into the bar, its sharp still counts; from the next bar on, none.
  QCOMPARE(planOverviewStrip(st, 0, 6).naturals, (std::vector<OverviewNatural>{{95 + 8 * 6 + 2, fHead, false}}));
  QVERIFY(planOverviewStrip(st, 0, 48).naturals.empty());
}

void OverviewScoreTest::signsAndLedgerLines() {
  // A tied sharp C of octave 5, a triplet tied G of octave 7 a quarter later.
  SongState st = songWith({{1, "  C# 4 =  C# 4  >>G 12 =>>G 12  >>G 12  "}});
  st.SelectedPart = 9;
  const OverviewStripPlan plan = planOverviewStrip(st, 0, 0);
  const auto c = blitsAt(plan, 95);
  // Ties are arcs under the heads to the next note: C at 0 to the C at tick 12.
  QVERIFY(std::count(plan.arcs.begin(), plan.arcs.end(), OverviewArc{112, 95 + 8 * 12 + 7, 124, false}));
  QVERIFY(std::count(c.begin(), c.end(), OverviewBlit{OverviewSheet::Black, 235, 16, 25, 16, 95, 109}));
  QVERIFY(hasLine(plan, {100, 120, 115, 120}));  // middle C's ledger line
  const int gx = 95 + 8 * 24;
  const auto g = blitsAt(plan, gx);  // G7: top 21, head line 48
  QVERIFY(std::count(plan.arcs.begin(), plan.arcs.end(), OverviewArc{gx + 17, 95 + 8 * 28 + 7, 62, false}));
  QCOMPARE(plan.arcs.size(), size_t(2));
  QVERIFY(std::count(g.begin(), g.end(), OverviewBlit{OverviewSheet::Black, 235, 33, 25, 16, gx, 53}));
  for (int y : {48, 56, 64, 72}) QVERIFY(hasLine(plan, {gx + 5, y, gx + 20, y}));
  QVERIFY(!hasLine(plan, {gx + 5, 40, gx + 20, 40}));
}

void OverviewScoreTest::restsShowTheShortestAndTriplets() {
  // A half rest against an eighth rest: one eighth rest glyph, pink in the selected strip.
  SongState st = songWith({{1, "  R  2    C  4  "}, {2, "  R  8    C  4  "}, {4, "  R 12  "}});
  auto column = blitsAt(planOverviewStrip(st, 0, 0), 95);
  QCOMPARE(column.size(), size_t(1));
  QCOMPARE(column[0], (OverviewBlit{OverviewSheet::Pink, 79, 33, 25, 32, 95, 81}));
  column = blitsAt(planOverviewStrip(st, 1, 0), 95);  // triplet rest: eighth rest and a 3
  QCOMPARE(column.size(), size_t(2));
  QCOMPARE(column[0], (OverviewBlit{OverviewSheet::Black, 79, 33, 25, 32, 95, 81}));
  QCOMPARE(column[1], (OverviewBlit{OverviewSheet::Black, 235, 33, 25, 16, 95, 105}));
  // A filler rest before a triplet that would cross the bar line is drawn as a rest.
  SongState filler = songWith({{1, "  C  2    C  4    C  8.   C 12    C 12    C 12  "}});
  const int at = 95 + 8 * 45;
  column = blitsAt(planOverviewStrip(filler, 0, 0), at);
  QCOMPARE(column.size(), size_t(1));
  QCOMPARE(column[0].sx, 105);
  QCOMPARE(column[0].sy, 33);
}

void OverviewScoreTest::barLinesAfterEachBarFromAnyStart() {
  SongState st = songWith({{1, "  C  1    C  1    C  1  "}});
  OverviewStripPlan plan = planOverviewStrip(st, 0, 0);
  QVERIFY(hasLine(plan, {95 + 8 * 48, 80, 95 + 8 * 48, 112}));
  QVERIFY(hasLine(plan, {95 + 8 * 96, 80, 95 + 8 * 96, 112}));
  plan = planOverviewStrip(st, 0, 5);  // the view starts inside the first bar
  QVERIFY(hasLine(plan, {95 + 8 * 43, 80, 95 + 8 * 43, 112}));
  setSongRhythm(st.song, {3, 4});  // the song's rhythm decides the bars
  plan = planOverviewStrip(st, 0, 0);
  QVERIFY(hasLine(plan, {95 + 8 * 36, 80, 95 + 8 * 36, 112}));
}

void OverviewScoreTest::pixelsOfStaffNoteAndBarLine() {
  SongState st = songWith({{4, "  F  4    F  4    F  4    F  4    F  4  "}});
  OverviewScore view(st, pictureFolder());
  view.redraw();
  const QImage img = view.render();
  const int strip1 = OverviewScore::kStripPitch;
  QVERIFY(isDark(img.pixel(500, strip1 + 80)));         // staff line
  QVERIFY(isWhite(img.pixel(500, strip1 + 84)));
  QVERIFY(isDark(img.pixel(95 + 13, strip1 + 81 + 27)));  // head of F between the lines
  QVERIFY(isWhite(img.pixel(95 + 13, strip1 + 81 + 27 - 8)));
  const int bar = 95 + 8 * 48;
  QVERIFY(isDark(img.pixel(bar, strip1 + 84)));
  QVERIFY(isWhite(img.pixel(bar + 3, strip1 + 84)));
  QVERIFY(isWhite(img.pixel(bar - 3, strip1 + 84)));
}

void OverviewScoreTest::selectedPartIsPink() {
  SongState st = songWith({{1, "  F  4  "}, {2, "> E  4  "}});
  OverviewScore view(st, pictureFolder());
  view.redraw();
  const QPoint low(95 + 13, 81 + 27), high(95 + 13, 57 + 27);
  QImage img = view.render();
  QVERIFY(isPink(img.pixel(low)));
  QVERIFY(isDark(img.pixel(high)));
  st.SelectedPart = 2;
  view.redraw();
  img = view.render();
  QVERIFY(isDark(img.pixel(low)));
  QVERIFY(isPink(img.pixel(high)));
}

void OverviewScoreTest::missingPicturesLeaveOnlyTheLines() {
  SongState st = songWith({{1, "  F  4    F  4    F  4    F  4    F  4  "}});
  OverviewScore view(st, QStringLiteral("/nonexistent"));
  view.redraw();
  const QImage img = view.render();
  QVERIFY(isDark(img.pixel(500, 80)));
  QVERIFY(isDark(img.pixel(95 + 8 * 48, 84)));   // bar line
  QVERIFY(isWhite(img.pixel(95 + 13, 81 + 27)));  // no glyphs
}

void OverviewScoreTest::emptyStripsShowStaffClefAndTime() {
  SongState st = songWith({{1, "  C  4  "}});
  OverviewScore view(st, pictureFolder());
  view.redraw();
  const QImage strips = view.render();
  const QImage empty = view.renderStrip(1, 0, false);
  const QImage second = strips.copy(0, OverviewScore::kStripPitch, OverviewScore::kStripWidth,
                                    OverviewScore::kStripHeight);
  QCOMPARE(second, empty);
  QCOMPARE(strips.copy(0, 2 * OverviewScore::kStripPitch, OverviewScore::kStripWidth,
                       OverviewScore::kStripHeight), empty);
  auto darkIn = [&](QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += isDark(empty.pixel(x, y)) ? 1 : 0;
    return n;
  };
  QVERIFY(darkIn(QRect(5, 72, 30, 7)) > 3);    // the clef rises above the staff
  QVERIFY(darkIn(QRect(42, 83, 17, 4)) > 5);   // numerator 4 between the top lines
  QVERIFY(darkIn(QRect(42, 99, 17, 4)) > 5);   // denominator 4
}

void OverviewScoreTest::scrollingMovesFirstTickOnlyWithNotes() {
  SongState st = songWith({});
  OverviewScore view(st, pictureFolder());
  // L = 500 ticks gives 37 quarter steps.
  for (PartTimeline& t : st.Timelines) t.extendTo(500);
  view.updateRange();
  QCOMPARE(view.scrollMax(), 37);
  view.setScroll(2);  // no notes: ignored, the previous value stays 0
  QCOMPARE(st.FirstTick, 0);
  st.SongHasNotes = true;
  view.setScroll(3);
  QCOMPARE(st.FirstTick, 36);
  view.setScroll(1);
  QCOMPARE(st.FirstTick, 12);
  view.resetScroll();
  QCOMPARE(view.scroll(), 0);
  QCOMPARE(view.scrollMax(), 0);
  QCOMPARE(st.FirstTick, 12);  // the caller sets FirstTick itself
}

void OverviewScoreTest::rhythmAreaClick() {
  SongState st = songWith({});
  OverviewScore view(st, pictureFolder());
  QSignalSpy spy(&view, &OverviewScore::rhythmClicked);
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 2 * OverviewScore::kStripPitch + 96));
  QCOMPARE(spy.count(), 1);
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 96));
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 120));
  QCOMPARE(spy.count(), 1);
}

void OverviewScoreTest::samplesAreWrittenAsTheWriterLaysThemOut_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("numerator");
  QTest::addColumn<int>("denominator");
  QTest::addColumn<int>("partsWithNotes");
  QTest::newRow("nine voices") << "NineVoices.sng" << 4 << 4 << 9;
  QTest::newRow("waltz") << "LittleWaltz.sng" << 3 << 4 << 4;
  QTest::newRow("short tune") << "Chime.sng" << 4 << 4 << 2;
}

void OverviewScoreTest::samplesAreWrittenAsTheWriterLaysThemOut() {
  // Each part's note lines are its laid-out string cut into 80 characters, the last
  // line shorter (empty for an empty part); every line ends with CR LF.
  QFETCH(QString, file);
  QFETCH(int, numerator);
  QFETCH(int, denominator);
  QFETCH(int, partsWithNotes);
  QFile f(QStringLiteral(NT_SOURCE_DIR "/data/Sample/") + file);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  QVERIFY(bytes.endsWith("\r\n"));
  QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
  QList<QByteArray> lines = bytes.split('\n');
  lines.removeLast();
  for (QByteArray& l : lines) l.chop(1);
  QCOMPARE(lines.at(3), QByteArray("Rhythm:") + QByteArray::number(numerator) + "/" +
                            QByteArray::number(denominator));
  SongState st;
  newSong(st, 2);
  st.song.RhythmNumerator = numerator;
  st.song.RhythmDenominator = denominator;
  int part = -1, withNotes = 0;
  std::vector<QByteArray> noteLines[kPartCount];
  for (qsizetype i = 6; i < lines.size(); ++i) {
    if (lines[i].startsWith('@')) ++part;
    else noteLines[part].push_back(lines[i]);
  }
  QCOMPARE(part, 8);
  for (int k = 0; k < kPartCount; ++k) {
    std::string notes;
    for (const QByteArray& l : noteLines[k]) notes += l.toStdString();
    QCOMPARE(notes, layoutBars(notes, numerator, denominator));
    QCOMPARE(noteLines[k].size(), notes.size() / 80 + 1);
    for (size_t n = 0; n + 1 < noteLines[k].size(); ++n) QCOMPARE(noteLines[k][n].size(), 80);
    st.song.Parts[static_cast<size_t>(k)].Notes = notes;
    withNotes += notes.empty() ? 0 : 1;
  }
  QCOMPARE(withNotes, partsWithNotes);
  relayoutSong(st);
  QVERIFY(st.SongHasNotes);
}

void OverviewScoreTest::onAScreenOfRatioTwoTheStripsAreDrawnFiner() {
  // Every sample song, a part selected and a page further on: the strips drawn for a
  // ratio of 2 are the 1x drawing on a finer grid, not its pixels doubled.
  for (const char* sample : {"NineVoices.sng", "LittleWaltz.sng", "Chime.sng"}) {
    SongState st;
    newSong(st, 2);
    QVERIFY(readSongFile(st, std::string(NT_APP_DIR "/Sample/") + sample).ok());
    relayoutSong(st);
    st.SelectedPart = 2;
    PictureStore one(pictureFolder(), QStringLiteral(NT_APP_DIR "/Bmp"), nullptr), two(one.imageFolder(), one.bmpFolder(), nullptr);
    one.setDevicePixelRatio(1);
    two.setDevicePixelRatio(2);
    OverviewScore atOne(st, one), atTwo(st, two);
    for (int first : {0, 48}) {
      st.FirstTick = first;
      atOne.redraw();
      atTwo.redraw();
      const QImage a = atOne.render(), b = atTwo.render();
      QCOMPARE(b.devicePixelRatio(), 2.0);
      QCOMPARE(b.deviceIndependentSize().toSize(), a.size());
      const test::DoubleSizeLook look = test::compareDoubleSize(a, b);
      const QString where = QString("%1 from tick %2: ").arg(sample).arg(first);
      QVERIFY2(look.meanDifference < 2, qPrintable(where + QString::number(look.meanDifference)));
      QVERIFY2(look.refinedBlocks > 1000, qPrintable(where + QString::number(look.refinedBlocks)));
      // The notes too, right of the time signatures, where there are any.
      if (first == 0)
        QVERIFY(test::compareDoubleSize(a, b, QRect(90, 0, a.width() - 90, a.height())).refinedBlocks > 300);
      // What the check is for: the 1x strips only scaled up do not pass.
      const QImage doubled = a.scaled(a.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      QCOMPARE(test::compareDoubleSize(a, doubled).refinedBlocks, 0L);
    }
  }
}

QTEST_MAIN(OverviewScoreTest)
#include "OverviewScoreTest.moc"
