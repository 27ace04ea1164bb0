// Pictures of the windows for a look by eye, written into $NT_SCREENSHOT_DIR by
// scripts/screenshots (under a virtual X server, where menus and windows are real).
// Not part of the suite: nothing here is a check of its own, the slots only fail when
// a picture cannot be made.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "app/ui/LanguageWindow.h"
#include "app/ui/OverviewScore.h"
#include "app/ui/PartSelector.h"
#include "dialogs/ListenPartsDialog.h"
#include "dialogs/RhythmDialog.h"
#include "dialogs/ShiftDialog.h"
#include "dialogs/SpeedDialog.h"
#include "dialogs/VolumeDialog.h"
#include "editor/ui/ScoreView.h"
#include "phone/ui/ForwardWindow.h"
#include "phone/ui/LoadWindow.h"
#include "phone/ui/QtTransferRunner.h"
#include "phone/ui/SerialPortWindow.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "synth/ToneGenerator.h"
#include "tests/TestSongs.h"
#include "tests/WindowContext.h"
#include "tests/app/ui/ShellFixture.h"
#include "tests/editor/ui/EditorWindowFixture.h"
#include "tests/phone/ui/PhoneTestFolder.h"

using namespace nt;
using namespace nt::test;

namespace {

QString folder() { return qEnvironmentVariable("NT_SCREENSHOT_DIR"); }

// The whole screen's top left corner, as the window manager shows the window there.
bool shootScreen(QWidget& w, const QString& name, const QString& crop = "520x320+0+0") {
  w.show();
  w.move(40, 40);
  if (!QTest::qWaitForWindowExposed(&w)) return false;
  QTest::qWait(300);
  return QProcess::execute("import", {"-window", "root", "-crop", crop, folder() + "/" + name + ".png"}) == 0;
}

// A menu opened under its title, grabbed from the screen (menus are windows of their own).
bool shootMenu(QMainWindow& window, const char* menuName, const QString& file) {
  auto* menu = window.findChild<QMenu*>(menuName);
  QMenuBar* bar = window.menuBar();
  menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
  QTest::qWait(300);
  const bool saved = window.screen()->grabWindow(0).save(folder() + "/" + file);
  menu->hide();
  return saved;
}

}  // namespace

class Screenshots : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void mainWindow();
  void overview();
  void settingsDialogs();
  void editor();
  void phoneWindows();
  void soundMenus();
  void soundWindows();
};

void Screenshots::initTestCase() {
  if (folder().isEmpty()) QFAIL("set NT_SCREENSHOT_DIR to the folder for the pictures");
  QVERIFY(QDir().mkpath(folder()));
}

void Screenshots::mainWindow() {
  // A part selected, scrolled; then seconds, ties, a natural, a flag beside a hollow
  // head and a shift too high; and the language window.
  Started s;
  s.open("Sample/LittleWaltz.sng");
  QTest::mousePress(s.w.partSelector(), Qt::LeftButton, {}, QPoint(30, 10));
  s.w.overview()->setScroll(6);
  QCOMPARE(s.st.firstTick, 72);
  QVERIFY(s.w.grab().save(folder() + "/main-scrolled.png"));
  s.st.song.parts[0].notes = "  C# 8    D  4 =  D  8    C  4    E  2  ";
  s.st.song.parts[1].notes = "  D  8  > C  4    E  8    D  4 =  D  2  ";
  s.st.song.parts[2].notes = "  E  8    R  4    R  8  > C  2    B  4  ";
  s.st.song.shift = 30;
  s.w.overview()->setScroll(0);
  relayoutSong(s.st);
  s.w.refreshBudget();
  QVERIFY(s.w.grab().save(folder() + "/main-print.png"));
  LanguageWindow language({"Deutsch.ini", "English.ini", "Japanese.ini"}, 1);
  language.show();
  QVERIFY(language.grab().save(folder() + "/language.png"));
}

void Screenshots::overview() {
  SongState st = songWith({
      {1, "> C  4  > D  8  > E  8  > F# 4. > G  8  >>C 16  >>D 16  >>E  8  > B  2 => B  4    R  4  "
          "> A 12  > B 12  >>C 12  > G  2.   R  4  "},
      {2, "  E  4    F  8    G  8    A  4.   B  8  > C  4    G  2 =  G  4    R  4    E  1  "},
      {3, "< C  2  < G  2    C  2    C  4  < B  4  < A  1  "},
      {4, "  C 16    D 16    E 16    F 16    G  8    A  8    B  4  > C  4  < A  4. < B  8  "},
      {5, "  R  1    E  4    E  4    R  2  "},
  });
  st.selectedPart = 2;
  OverviewScore view(st, QStringLiteral(NT_APP_DIR "/Image"));
  view.redraw();
  QVERIFY(view.render().save(folder() + "/overview.png"));
  // And the samples, as Open shows them.
  for (const char* sample : {"NineVoices", "LittleWaltz", "Chime"}) {
    SongState song;
    newSong(song, 2);
    QVERIFY(readSongFile(song, NT_SOURCE_DIR "/data/Sample/" + std::string(sample) + ".sng").ok());
    relayoutSong(song);
    OverviewScore shown(song, QStringLiteral(NT_APP_DIR "/Image"));
    shown.redraw();
    QVERIFY(shown.render().save(folder() + "/overview-" + sample + ".png"));
  }
}

void Screenshots::settingsDialogs() {
  // Each dialog as it opens for a small song, in the language NT_SCREENSHOT_LANGUAGE
  // ("English" when not set).
  const QString language = qEnvironmentVariable("NT_SCREENSHOT_LANGUAGE", "English").remove(".ini");
  WindowContext c(language.toStdString());
  c.st = songWith({{1, "  D  4  > B  4  "}, {2, "  C  2  "}});
  setPartVolumes(c.st.song, {4, 2, 0, 0, 0, 0, 0, 0, 0});
  c.st.listenParts = {true, true, false, false, false, false, false, false, false};
  Rhythm rhythm{6, 8};
  std::pair<std::unique_ptr<SettingsDialog>, const char*> dialogs[] = {
      {std::make_unique<SpeedDialog>(c.ctx), "speed"},
      {std::make_unique<ShiftDialog>(c.ctx), "shift"},
      {std::make_unique<RhythmDialog>(c.ctx, rhythm), "rhythm"},
      {std::make_unique<VolumeDialog>(c.ctx), "volume"},
      {std::make_unique<ListenPartsDialog>(c.ctx), "melody"}};
  for (auto& [d, name] : dialogs) {
    d->show();
    QVERIFY(d->grab().save(folder() + "/" + name + ".png"));
  }
}

void Screenshots::editor() {
  // Naturals, ties and a budget that is over, in English and Japanese.
  for (const char* language : {"English", "Japanese"}) {
    OpenEditor e("  F# 4    F  4    C# 8    C  8 =  C  4    E  2. >>A  4  > A  1 => A  4    G  8.   G 16  ",
                 {4, 4}, language);
    e.st.song.parts[1].notes = repeat("  E  4  ", 339);
    e.st.song.shift = 3;
    e.w->model().goTail(false);
    e.w->refresh();
    QTest::keyClick(e.w, Qt::Key_Home);
    QVERIFY(e.w->grab().save(folder() + "/editor-" + language + ".png"));
  }
}

void Screenshots::phoneWindows() {
  // Each phone window with the screen around it; the serial port window also while its
  // search waits on a silent port.
  PhoneTestFolder t;
  t.installComport();
  newSong(t.st, 0);
  t.st.song.name = "Greensleeves";
  t.st.song.parts[0].notes = "  C  4    E  4  ";
  t.st.song.parts[0].volume = 2;
  t.st.listenParts.fill(true);
  relayoutSong(t.st);
  PhoneSlotNames names{"Other", "", "Tune"};
  QtTransferRunner runner;
  t.scenario("result=0\n");
  ForwardWindow forward(t.ctx(), t.files, runner, names);
  QVERIFY(shootScreen(forward, "forward"));
  forward.play();
  QVERIFY(shootScreen(forward, "forward_playing"));
  forward.hide();
  LoadWindow load(t.ctx(), t.files, runner, names);
  QVERIFY(shootScreen(load, "load"));
  load.hide();
  writeBytes(t.path("ComInf.ini"), "[Setting]\r\nComPort=12\r\n");
  SerialPortWindow port(t.ctx(), t.folder);
  QVERIFY(shootScreen(port, "serial_port"));
  // A silent pseudo-terminal on port 4 holds the search in its wait.
  const int silent = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(silent);
  unlockpt(silent);
  for (int p = 1; p <= 16; ++p)
    qputenv(("NINETONE_PORT_" + std::to_string(p)).c_str(), p == 4 ? ptsname(silent) : "/nonexistent/port");
  port.searchPort();
  QTest::qWait(200);
  QVERIFY(shootScreen(port, "serial_port_search"));
  port.cancel();
  QTRY_VERIFY(!port.searching());
  ::close(silent);
}

void Screenshots::soundMenus() {
  // The main window's and the editor's menus with the sound commands, in Japanese.
  Started s("Japanese.ini");
  s.open("Sample/Chime.sng");
  s.w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&s.w));
  QVERIFY(shootMenu(s.w, "playMenu", "main-play-menu-ja.png"));
  QVERIFY(shootMenu(s.w, "fileMenu", "main-file-menu-ja.png"));
  EditorWindow* editor = s.openEditor();
  QVERIFY(editor);
  QVERIFY(QTest::qWaitForWindowExposed(editor));
  QVERIFY(shootMenu(*editor, "playMenu", "editor-play-menu-ja.png"));
  QVERIFY(shootMenu(*editor, "settingsMenu", "editor-settings-menu-ja.png"));
}

void Screenshots::soundWindows() {
  // The main window and the editor while they play, the play line in view.
  Started s;
  s.open("Sample/NineVoices.sng");
  s.w.show();
  s.button("cmdPlay")->click();
  const int perTick = phoneUnit(s.st.song.speed) / 3;
  s.sink.pull(static_cast<size_t>((150 * perTick + 1) * kSamplesPerUnit));  // past the first page
  QTRY_COMPARE(s.w.overview()->playTick(), 150);
  QVERIFY(s.w.grab().save(folder() + "/main-playing.png"));
  s.w.stop();

  EditorWindow* editor = s.openEditor();
  QVERIFY(editor);
  const int from = editor->model().state().cursorCell;
  editor->playFromCursor();
  s.sink.pull(static_cast<size_t>(40 * perTick * kSamplesPerUnit));
  QTRY_COMPARE(editor->score()->playCell(), from + 40);
  QVERIFY(editor->grab().save(folder() + "/editor-playing.png"));
  editor->stop();
}

QTEST_MAIN(Screenshots)
#include "Screenshots.moc"
