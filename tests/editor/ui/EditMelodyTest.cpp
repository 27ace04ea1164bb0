/*
 * Drives the real main window together with the melody editor it opens, and checks what passes
 * between them. Opening the editor locks the main window; entered notes stay in the edit until the
 * editor closes, and the prompt's answer then decides whether they reach the song. Each test
 * builds its own window and song, so no test depends on another. Answers and dialog runners are
 * set before the call that needs them, because the prompts are answered during that call.
 */
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include "dialogs/RhythmDialog.h"
#include "dialogs/StandardDialogs.h"
#include "app/ui/AppPaths.h"
#include "app/ui/PartSelector.h"
#include "app/ui/MainWindow.h"
#include "song/SongFile.h"
#include "tests/editor/ui/EditorWindowFixture.h"

using namespace nt;
using namespace nt::test;

namespace {

// The main window on a new song, with scripted prompts and file dialogs.
struct OpenMainWindow : WindowContext {
  // Destroyed before the WindowContext base, so the context passed to the window outlives it.
  std::unique_ptr<MainWindow> w;

  OpenMainWindow() {
    w = std::make_unique<MainWindow>(ctx, AppPaths::forFolder(NT_APP_DIR "/"), chooser);
    w->show();
  }
  // Null once the editor is gone or before one is opened.
  EditorWindow* editor() const { return qobject_cast<EditorWindow*>(w->editor.data()); }
  // True only when all three menus and the part selector are disabled; a single enabled one makes
  // it false. A renamed menu would be dereferenced as null here.
  bool locked() const {
    for (const char* m : {"fileMenu", "editMenu", "phoneMenu"})
      if (w->findChild<QMenu*>(m)->isEnabled()) return false;
    return !w->partSelector()->isEnabled();
  }
};

}  // namespace

class EditMelodyTest : public QObject {
  Q_OBJECT
 private slots:
  void editMelodyLocksAndYesReflects();
  void cancelKeepsTheMainWindowLocked();
  void doubleClickOnThePartSelectorOpensTheEditor();
  void mainWindowStaysWhileTheEditorIsHiddenBehindTheEnvelope();
  void reflectedTuneSavesAndLaysOutToTheSameBytes();
  void aRhythmChosenInTheEditorReachesTheSongOnlyWithTheEdit();
};

void EditMelodyTest::editMelodyLocksAndYesReflects() {
  OpenMainWindow m;
  QVERIFY(m.w->action("editMelody")->isEnabled());
  m.w->action("editMelody")->trigger();
  EditorWindow* e = m.editor();
  QVERIFY(e && e->isVisible());
  QVERIFY(m.locked());
  QTest::mouseClick(e->whiteKey(2), Qt::LeftButton);
  QTest::mouseClick(e->whiteKey(4), Qt::LeftButton);
  m.prompter.answers = {Answer::Yes};
  e->close();
  QVERIFY(!m.locked());
  QCOMPARE(m.st.song.parts[0].notes, std::string("  C  4    E  4  "));
  QVERIFY(m.st.songChanged);
  QVERIFY(m.st.partHasNotes[0]);
  // The editor object goes away only after the event loop has run, so this polls instead of
  // checking once.
  QTRY_VERIFY(!m.w->editor);
}

void EditMelodyTest::cancelKeepsTheMainWindowLocked() {
  OpenMainWindow m;
  m.w->action("editMelody")->trigger();
  EditorWindow* e = m.editor();
  QTest::mouseClick(e->whiteKey(2), Qt::LeftButton);
  m.prompter.answers = {Answer::Cancel};
  e->close();
  QVERIFY(e->isVisible());
  QVERIFY(m.locked());
  // Cancel left the change pending, so the second close asks again and needs its own answer.
  m.prompter.answers = {Answer::No};
  e->close();
  QVERIFY(!m.locked());
  QCOMPARE(m.st.song.parts[0].notes, std::string());
}

void EditMelodyTest::doubleClickOnThePartSelectorOpensTheEditor() {
  OpenMainWindow m;
  QTest::mouseDClick(m.w->partSelector(), Qt::LeftButton, {}, QPoint(60, 12));
  QVERIFY(m.editor());
  QVERIFY(m.locked());
  // Nothing was entered, so no answer is scripted.
  m.editor()->close();
}

void EditMelodyTest::mainWindowStaysWhileTheEditorIsHiddenBehindTheEnvelope() {
  OpenMainWindow m;
  m.w->action("editMelody")->trigger();
  EditorWindow* e = m.editor();
  QTest::mouseClick(e->whiteKey(2), Qt::LeftButton);
  e->editEnvelope(true);
  QVERIFY(!e->isVisible());
  m.w->close();
  QVERIFY(m.w->isVisible());  // the edit is not lost by closing the main window
  // Closing the envelope brings the editor back, so it can then be closed with an answer.
  e->envelopeWindow()->close();
  m.prompter.answers = {Answer::No};
  e->close();
}

void EditMelodyTest::reflectedTuneSavesAndLaysOutToTheSameBytes() {
  OpenMainWindow m;
  m.w->action("editMelody")->trigger();
  EditorWindow* e = m.editor();
  // C, D, E, a half G over the bar line, a triplet, C sharp and a rest.
  for (int k : {2, 3, 4}) QTest::mouseClick(e->whiteKey(k), Qt::LeftButton);
  // Palette cells are 25 pixels square: (12, 37) is the centre of column 0, row 1.
  QTest::mouseClick(e->paletteView(), Qt::LeftButton, {}, QPoint(12, 37));  // half
  QTest::mouseClick(e->whiteKey(6), Qt::LeftButton);
  QTest::mouseClick(e->paletteView(), Qt::LeftButton, {}, QPoint(12, 112));  // triplet
  for (int k : {6, 5, 4}) QTest::mouseClick(e->whiteKey(k), Qt::LeftButton);
  QTest::mouseClick(e->paletteView(), Qt::LeftButton, {}, QPoint(12, 62));  // quarter
  QTest::mouseClick(e->blackKey(1), Qt::LeftButton);
  // A rest goes in on the palette click itself, with no piano key after it.
  QTest::mouseClick(e->paletteView(), Qt::LeftButton, {}, QPoint(37, 62));  // quarter rest
  m.prompter.answers = {Answer::Yes};
  e->close();
  // C, D and E fill 36 of the bar's 48 ticks, so the 24-tick half G is split into two quarters,
  // the first marked with "|".
  QCOMPARE(m.st.song.parts[0].notes,
           std::string("  C  4    D  4    E  4    G  4 |  G  4    G 12    F 12    E 12    C# 4    R  4  "));

  QTemporaryDir dir;
  const std::string path = dir.filePath("Tune.sng").toStdString();
  QVERIFY(writeSongFile(m.st, path).ok());
  std::string saved;
  QVERIFY(readWholeFile(path, saved));
  QProcess cli;
  cli.start(NT_APP_DIR "/ninetone-cli", {"layout", QString::fromStdString(path)});
  QVERIFY(cli.waitForFinished(10000));
  QCOMPARE(cli.exitCode(), 0);
  // The separate command-line program must print exactly the bytes the save wrote.
  QCOMPARE(cli.readAllStandardOutput().toStdString(), saved);
}

void EditMelodyTest::aRhythmChosenInTheEditorReachesTheSongOnlyWithTheEdit() {
  OpenMainWindow m;
  int numerator = 3;
  // Captures numerator by reference, so changing it later changes what both windows' runners
  // choose.
  auto chooseRhythm = [&](QDialog& d) {
    auto& r = dynamic_cast<RhythmDialog&>(d);
    r.chooseNumerator(numerator);
    r.okClicked();
    return r.result();
  };
  m.w->setModalRunner(chooseRhythm);
  m.w->action("editMelody")->trigger();
  EditorWindow* e = m.editor();
  e->setModalRunner(chooseRhythm);
  // The main window's rhythm pictures stay usable: the song takes the rhythm and the
  // editor follows it.
  m.w->editRhythm();
  QCOMPARE(songRhythm(m.st.song), (Rhythm{3, 4}));
  // The editor picks up the song's new rhythm when activated; sending the event directly avoids
  // relying on window focus. Three quarters of 12 ticks make 36.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(e, &activate);
  QCOMPARE(e->model().state().barTicks, 36);
  // The editor's own rhythm lays out its melody; the song keeps its rhythm until the
  // edit is applied, and dropping the edit drops it.
  numerator = 2;
  e->editRhythm(false);
  QCOMPARE(e->model().state().barTicks, 24);
  QCOMPARE(songRhythm(m.st.song), (Rhythm{3, 4}));
  QTest::mouseClick(e->whiteKey(2), Qt::LeftButton);
  m.prompter.answers = {Answer::No};
  e->close();
  QCOMPARE(songRhythm(m.st.song), (Rhythm{3, 4}));
  // Wait for the old editor to go before opening the next.
  QTRY_VERIFY(!m.w->editor);
  m.w->action("editMelody")->trigger();
  QCOMPARE(m.editor()->model().state().barTicks, 36);
  // The runner belongs to one editor window, so the new one needs it set again.
  m.editor()->setModalRunner(chooseRhythm);
  m.editor()->editRhythm(false);
  QTest::mouseClick(m.editor()->whiteKey(2), Qt::LeftButton);
  m.prompter.answers = {Answer::Yes};
  m.editor()->close();
  QCOMPARE(songRhythm(m.st.song), (Rhythm{2, 4}));
}

QTEST_MAIN(EditMelodyTest)
#include "EditMelodyTest.moc"
