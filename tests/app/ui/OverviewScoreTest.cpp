#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/OverviewLayout.h"
#include "app/ui/OverviewScore.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "widgets/PictureStore.h"
#include "HiDpiCheck.h"
#include "tests/TestSongs.h"
#include "tests/editor/EngravingChecks.h"

using namespace nt;
using nt::test::songWith;

namespace {

std::vector<OverviewBlit> blitsAt(const OverviewStripPlan& plan, int dx) {
  std::vector<OverviewBlit> out;
  for (const OverviewBlit& b : plan.blits)
    if (b.dx == dx) out.push_back(b);
  return out;
}

// The engraved elements of one voice.
template <class T>
std::vector<T> ofVoice(const std::vector<T>& all, int voice) {
  std::vector<T> out;
  for (const T& e : all)
    if (e.voice == voice) out.push_back(e);
  return out;
}

// Every strip of the song at every few quarter steps reads like print.
void checkEngraving(const SongState& st, const QString& what) {
  const Tick length = nOverviewLength(st);
  for (int strip = 0; strip < 3; ++strip)
    for (int first = 0; first <= length; first += 36) {
      const StaffInput in = overviewStaff(st, strip, first);
      const OverviewStripPlan plan = planOverviewStrip(st, strip, first);
      QCOMPARE(plan.notes, engraveStaff(in));
      const std::vector<std::string> faults = nt::test::engravingFaults(in, plan.notes);
      if (!faults.empty() && qEnvironmentVariableIsSet("NT_DUMP")) {
        for (size_t i = 0; i < in.tokens.size(); ++i) { const auto& t = in.tokens[i]; qDebug("tok %zu v%d at%lld d%d%s l%d %s%s%s tr%d", i, t.voice, (long long)t.at, t.duration, t.dotted?".":"", t.line, t.rest?"R":"", t.sharp?"#":"", t.tied?"=":"", t.triplet); }
        const auto& p = plan.notes;
        for (auto& h : p.heads) qDebug("head t%d v%d x%d y%d s%d", h.token, h.voice, h.x, h.y, int(h.shape));
        for (auto& x : p.stems) qDebug("stem t%d v%d x%d %d..%d", x.token, x.voice, x.x, x.top, x.bottom);
        for (auto& x : p.beams) qDebug("beam v%d %d,%d-%d,%d", x.voice, x.x1, x.y1, x.x2, x.y2);
        for (auto& x : p.flags) qDebug("flag t%d %d,%d", x.token, x.x, x.y);
        for (auto& x : p.ledgers) qDebug("ledger t%d %d..%d y%d", x.token, x.x1, x.x2, x.y);
        for (auto& x : p.signs) qDebug("sign t%d x%d y%d", x.token, x.x, x.y);
        for (auto& x : p.tuplets) qDebug("tuplet v%d %d..%d y%d a%d", x.voice, x.x1, x.x2, x.y, x.above);
        for (auto& x : p.ties) qDebug("tie t%d %d..%d y%d h%d a%d", x.token, x.x1, x.x2, x.y, x.height, x.above);
        for (auto& f : faults) qDebug("%s", f.c_str());
      }
      QVERIFY2(faults.empty(), qPrintable(QString("%1, strip %2 from %3: %4")
                                              .arg(what).arg(strip).arg(first)
                                              .arg(QString::fromStdString(faults.empty() ? "" : faults.front()))));
    }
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
  void voicesStemUpAndDownByTheirHeight();
  void aTieOverABarGoesRoundTheOtherVoices();
  void naturalsAfterASharpInTheBarOfAnyVoice();
  void restsShowTheShortestAndTripletsTheirNumber();
  void randomSongsReadLikePrint();
  void samplesReadLikePrint();
  void importedMidiFilesReadLikePrint();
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
  c.octaveNumber = octave;
  c.note = letter;
  c.duration = 4;
  QCOMPARE(nOverviewNoteTop(c), top);
}

void OverviewScoreTest::voicesStemUpAndDownByTheirHeight() {
  // Part 2 is the higher voice in view: its stems go up, part 1's down; alone in strip
  // 2, part 4 has its stems by the staff (down from the middle line up).
  SongState st = songWith({{1, "  D  4    E  4  "}, {2, "  B  4  > C  4  "}, {4, "> D  4    D  4  "}});
  OverviewStripPlan plan = planOverviewStrip(st, 0, 0);
  QCOMPARE(plan.pinkVoice, 0);
  QCOMPARE(ofVoice(plan.notes.stems, 1), (std::vector<PlannedStem>{{2, 1, 111, 68, 96}, {3, 1, 207, 64, 92}}));
  QCOMPARE(ofVoice(plan.notes.stems, 0), (std::vector<PlannedStem>{{0, 0, 102, 116, 142}, {1, 0, 198, 112, 140}}));
  plan = planOverviewStrip(st, 1, 0);
  QCOMPARE(plan.pinkVoice, -1);
  QCOMPARE(plan.notes.stems, (std::vector<PlannedStem>{{0, 0, 102, 88, 116}, {1, 0, 207, 88, 116}}));
  // Eighths of a voice are beamed by the beat, each voice its own beams; the lower
  // voice's beams stay in the strip, its stems a little short.
  st = songWith({{1, "> C  8  > D  8  > E  8  > F  8  "}, {2, "  C  8    D  8    E  8    F  8  "}});
  plan = planOverviewStrip(st, 0, 0);
  QCOMPARE(plan.notes.beams, (std::vector<PlannedBeam>{{0, 111, 62, 159, 60}, {0, 207, 54, 255, 52},
                                                       {1, 102, 139, 150, 137}, {1, 198, 137, 246, 135}}));
  QVERIFY(plan.notes.flags.empty());
}

void OverviewScoreTest::aTieOverABarGoesRoundTheOtherVoices() {
  // Part 1 holds B5 over the bar line; part 2 (the lower voice) climbs through it. The
  // tie goes over the upper voice's notes, clear of every head of part 2.
  SongState st = songWith({{1, "  B  1 =  B  4  "}, {2, "  G  4    A  4  > C  4  > D  4    G  4  "}});
  const StaffInput in = overviewStaff(st, 0, 0);
  const OverviewStripPlan plan = planOverviewStrip(st, 0, 0);
  QCOMPARE(plan.notes.ties.size(), size_t(1));
  QVERIFY(plan.notes.ties[0].above);
  QCOMPARE(plan.notes.ties[0].x1, 107 + 8);
  QCOMPARE(plan.notes.ties[0].x2, 107 + 8 * 48 - 5);
  QCOMPARE(nt::test::engravingFaults(in, plan.notes), std::vector<std::string>{});
}

void OverviewScoreTest::naturalsAfterASharpInTheBarOfAnyVoice() {
  // F#5 in part 1, then F5 in part 2 in the same bar, then F5 in the next bar.
  SongState st = songWith({{1, "  F# 4    R  2.   F  4  "}, {2, "  R  4    F  4    R  2  "}});
  auto naturals = [](const OverviewStripPlan& plan) {
    std::vector<std::pair<int, int>> out;
    for (const PlannedSign& s : plan.notes.signs)
      if (s.kind == SignKind::Natural) out.push_back({s.x, s.y});
    return out;
  };
  const int fHead = 81 + 27;
  // Left of the head (which covers x - 5 .. x + 5), two columns apart.
  QCOMPARE(naturals(planOverviewStrip(st, 0, 0)), (std::vector<std::pair<int, int>>{{107 + 8 * 12 - 7, fHead}}));
  // Scrolled into the bar, its sharp still counts; from the next bar on, none.
  QCOMPARE(naturals(planOverviewStrip(st, 0, 6)), (std::vector<std::pair<int, int>>{{107 + 8 * 6 - 7, fHead}}));
  QVERIFY(naturals(planOverviewStrip(st, 0, 48)).empty());
}

void OverviewScoreTest::restsShowTheShortestAndTripletsTheirNumber() {
  // A half rest against an eighth rest: one eighth rest glyph, pink in the selected strip.
  SongState st = songWith({{1, "  R  2    C  4  "}, {2, "  R  8    C  4  "}, {4, "  R 12    R 12    R 12  "}});
  auto column = blitsAt(planOverviewStrip(st, 0, 0), 95);
  QCOMPARE(column.size(), size_t(1));
  QCOMPARE(column[0], (OverviewBlit{OverviewSheet::Pink, 79, 33, 25, 32, 95, 81}));
  // Triplet rests: eighth rest glyphs under one bracketed number.
  const OverviewStripPlan triplets = planOverviewStrip(st, 1, 0);
  QCOMPARE(blitsAt(triplets, 95), (std::vector<OverviewBlit>{{OverviewSheet::Black, 79, 33, 25, 32, 95, 81}}));
  QCOMPARE(blitsAt(triplets, 95 + 32).size(), size_t(1));
  QCOMPARE(triplets.notes.tuplets, (std::vector<PlannedTuplet>{{0, 102, 176, 77, true}}));
  // A filler rest before a triplet that would cross the bar line is drawn as a rest.
  SongState filler = songWith({{1, "  C  2    C  4    C  8.   C 12    C 12    C 12  "}});
  const int at = 95 + 8 * 45;
  column = blitsAt(planOverviewStrip(filler, 0, 0), at);
  QCOMPARE(column.size(), size_t(1));
  QCOMPARE(column[0].sx, 105);
  QCOMPARE(column[0].sy, 33);
}

void OverviewScoreTest::randomSongsReadLikePrint() {
  nt::test::RandomMusic random(14);
  const Rhythm rhythms[] = {{4, 4}, {3, 4}, {6, 8}, {2, 2}, {7, 8}, {9, 8}};
  for (int round = 0; round < 24; ++round) {
    SongState st;
    newSong(st, 2);
    st.song.rhythmNumerator = rhythms[round % 6].numerator;
    st.song.rhythmDenominator = rhythms[round % 6].denominator;
    // Each strip's three parts move in one grid: sixteenths, or triplets.
    for (size_t k = 0; k < st.song.parts.size(); ++k)
      st.song.parts[k].notes = random.notes(40, nt::test::engravingMix((round + int(k) / 3) % 2 ? nt::test::MelodyValues::Triplets
                                                                                             : nt::test::MelodyValues::Straight));
    relayoutSong(st);
    checkEngraving(st, QString("round %1").arg(round));
  }
}

void OverviewScoreTest::samplesReadLikePrint() {
  for (const char* name : {"NineVoices.sng", "LittleWaltz.sng", "Chime.sng"}) {
    SongState st;
    newSong(st, 2);
    QVERIFY(readSongFile(st, std::string(NT_SOURCE_DIR "/data/Sample/") + name).ok());
    relayoutSong(st);
    checkEngraving(st, name);
  }
}

void OverviewScoreTest::importedMidiFilesReadLikePrint() {
  // The tunes of a Debian package, imported by the command-line tool as a user's Import
  // does (three channels, each up to three lines), every strip at every few quarters.
  const QDir folder(QStringLiteral("/usr/share/planetblupi/music"));
  const QStringList files = folder.entryList({"*.mid"}, QDir::Files, QDir::Name);
  if (files.isEmpty()) QSKIP("planetblupi-music-midi is not installed");
  QTemporaryDir out;
  int songs = 0;
  for (const QString& file : files)
    for (const char* channels : {"1,2,3", "4,5,6", "2,3,4"}) {
      const QString song = out.filePath(file + channels + ".sng");
      QProcess cli;
      cli.start(QStringLiteral(NT_APP_DIR "/ninetone-cli"),
                {"import", folder.filePath(file), song, "--channels", channels});
      QVERIFY(cli.waitForFinished(60000));
      if (cli.exitCode() != 0) continue;  // channels the file does not have
      SongState st;
      newSong(st, 2);
      QVERIFY(readSongFile(st, song.toStdString()).ok());
      relayoutSong(st);
      checkEngraving(st, file + " " + channels);
      ++songs;
    }
  QVERIFY(songs >= 10);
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
  st.selectedPart = 2;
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
  QVERIFY(darkIn(QRect(18, 62, 9, 9)) > 5);    // its octave: the staff sounds an octave up
  QVERIFY(darkIn(QRect(42, 83, 17, 4)) > 5);   // numerator 4 between the top lines
  QVERIFY(darkIn(QRect(42, 99, 17, 4)) > 5);   // denominator 4
}

void OverviewScoreTest::scrollingMovesFirstTickOnlyWithNotes() {
  SongState st = songWith({});
  OverviewScore view(st, pictureFolder());
  // L = 500 ticks gives 37 quarter steps.
  for (PartTimeline& t : st.timelines) t.extendTo(500);
  view.updateRange();
  QCOMPARE(view.scrollMax(), 37);
  view.setScroll(2);  // no notes: ignored, the previous value stays 0
  QCOMPARE(st.firstTick, 0);
  st.songHasNotes = true;
  view.setScroll(3);
  QCOMPARE(st.firstTick, 36);
  view.setScroll(1);
  QCOMPARE(st.firstTick, 12);
  view.resetScroll();
  QCOMPARE(view.scroll(), 0);
  QCOMPARE(view.scrollMax(), 0);
  QCOMPARE(st.firstTick, 12);  // the caller sets firstTick itself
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
  st.song.rhythmNumerator = numerator;
  st.song.rhythmDenominator = denominator;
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
    st.song.parts[static_cast<size_t>(k)].notes = notes;
    withNotes += notes.empty() ? 0 : 1;
  }
  QCOMPARE(withNotes, partsWithNotes);
  relayoutSong(st);
  QVERIFY(st.songHasNotes);
}

void OverviewScoreTest::onAScreenOfRatioTwoTheStripsAreDrawnFiner() {
  // Every sample song, a part selected and a page further on: the strips drawn for a
  // ratio of 2 are the 1x drawing on a finer grid, not its pixels doubled.
  for (const char* sample : {"NineVoices.sng", "LittleWaltz.sng", "Chime.sng"}) {
    SongState st;
    newSong(st, 2);
    QVERIFY(readSongFile(st, std::string(NT_APP_DIR "/Sample/") + sample).ok());
    relayoutSong(st);
    st.selectedPart = 2;
    PictureStore one(pictureFolder(), QStringLiteral(NT_APP_DIR "/Bmp"), nullptr), two(one.imageFolder(), one.bmpFolder(), nullptr);
    one.setDevicePixelRatio(1);
    two.setDevicePixelRatio(2);
    OverviewScore atOne(st, one), atTwo(st, two);
    for (int first : {0, 48}) {
      st.firstTick = first;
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
