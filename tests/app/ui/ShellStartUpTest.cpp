// Start-up of the whole program: the command line, the first-start language choice,
// the splash, and an installation that is incomplete or damaged.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "ShellFixture.h"
#include "app/ui/OverviewScore.h"
#include "app/ui/LanguageWindow.h"
#include "app/ui/SplashWindow.h"
#include "app/ui/MainWindow.h"
#include "midi/import/ui/ChannelDialog.h"

using namespace nt;
using namespace nt::test;

// Runs the program's whole start-up against a private copy of its installation and checks what the
// user would see. Each test builds an AppFolder, alters it where the case needs that, and passes
// it to a Shell, whose start() runs start-up to its end. Hooks in StartUpOptions stand in for the
// user at the splash, the language window and other dialogs, so they must be set before start().
// Afterwards the tests read the scripted prompter for the messages shown, and the main window,
// song state and texts for the result.
class ShellStartUpTest : public QObject {
  Q_OBJECT
 private slots:
  // The first choice follows the user's locale; these cases are about English.
  void initTestCase() {
    // LC_ALL outranks LC_MESSAGES, and both outrank LANG, so the first two have to go before the
    // value set here can count. Qt Test calls this slot once, ahead of all the tests.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "C.UTF-8");
  }
  // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
  // row.
  void commandLine_data();
  void commandLine();
  void aMidiFileOnTheCommandLineOpensTheChannelDialog_data();
  void aMidiFileOnTheCommandLineOpensTheChannelDialog();
  void splashShowsForThreeSecondsBeforeTheMainWindow();
  void firstStartPreselectsEnglishAndKeepsTheChoice();
  void firstStartWithoutEnglishPreselectsTheFirstFile();
  void damagedInstallation_data();
  void damagedInstallation();
  void garbageLanguageFileIsReported();
};

void ShellStartUpTest::commandLine_data() {
  QTest::addColumn<QString>("commandLine");  // "@" stands for the app folder
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("songName");
  QTest::addColumn<bool>("missing");
  QTest::newRow("none") << "" << "Ninetone - Untitled" << "NoTitle" << false;
  QTest::newRow("plain path") << "@Sample/Chime.sng" << "Ninetone - Chime.sng" << "Chime" << false;
  QTest::newRow("quoted path with spaces") << "\"@My Songs/Chime.sng\"" << "Ninetone - Chime.sng"
                                           << "Chime" << false;
  QTest::newRow("missing file") << "@Sample/Gone.sng" << "Ninetone - Untitled" << "NoTitle" << true;
  // Four characters or fewer keep their quotes, so such a name is never found.
  QTest::newRow("short quoted name") << "\"ab\"" << "Ninetone - Untitled" << "NoTitle" << true;
  // The file is a copy of Chime.sng, so the song name stays "Chime" whatever the file is called,
  // while the title shows the file's name with its extension in lower case.
  QTest::newRow("upper-case extension") << "@Sample/TUNE.SNG" << "Ninetone - TUNE.sng" << "Chime"
                                        << false;
}

void ShellStartUpTest::commandLine() {
  QFETCH(QString, commandLine);
  QFETCH(QString, title);
  QFETCH(QString, songName);
  QFETCH(bool, missing);
  AppFolder folder;
  // The copies are made for every row, before the start, so that a row only has to name the one it
  // wants.
  QDir().mkpath(folder.path("My Songs"));
  QFile::copy(folder.path("Sample/Chime.sng"), folder.path("My Songs/Chime.sng"));
  QFile::copy(folder.path("Sample/Chime.sng"), folder.path("Sample/TUNE.SNG"));
  Shell shell(folder);
  // replace() changes commandLine itself, so the message expected further down holds the full path
  // and not the "@". The quotes of the short name stay in it too.
  shell.start(commandLine.replace("@", folder.root()).toStdString());

  MainWindow& w = *shell.app.main;
  QVERIFY(w.isVisible());
  QCOMPARE(w.windowTitle(), title);
  QCOMPARE(w.songNameShown(), songName);
  if (missing) {
    QCOMPARE(shell.prompter.keys(), std::vector<std::string>{"Err3"});
    QCOMPARE(shell.prompter.shown[0].title, std::string("Open File"));
    // The file as named, in the message with the reason.
    QCOMPARE(shell.prompter.shown[0].text,
             "The file could not be opened:\n" + commandLine.toStdString() + "\nThe file does not exist.");
  } else {
    QVERIFY(shell.prompter.shown.empty());
  }
  // The expected song name also tells whether a file was loaded: only the untitled song is without
  // notes.
  QCOMPARE(shell.app.st.songHasNotes, songName != "NoTitle");
  QVERIFY(!shell.app.st.songChanged);
}

void ShellStartUpTest::aMidiFileOnTheCommandLineOpensTheChannelDialog_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("by its name") << "Tune.MID";
  // This name has no extension, so only the bytes of the file can show that it is MIDI.
  QTest::newRow("by its content") << "tune from the web";
}

void ShellStartUpTest::aMidiFileOnTheCommandLineOpensTheChannelDialog() {
  // What the file manager does with the desktop entry's "ninetone %f".
  QFETCH(QString, name);
  AppFolder folder;
  QVERIFY(QFile::copy(NT_SOURCE_DIR "/fuzz/corpus/midi_import/melody.mid", folder.path(name)));
  Shell shell(folder);
  StartUpOptions options;
  QStringList shown;
  bool mainVisible = false;
  // Takes the place of running each dialog modally: it shows the dialog, answers it at once and
  // hands back its result. mainVisible is overwritten by each dialog, so the value checked later
  // is the one seen at the report.
  options.runModal = [&](QDialog& d) {
    shown << d.objectName();
    mainVisible = shell.app.main->isVisible();
    d.show();
    // The file's channel 1 into melodies 1 to 3, then the report.
    if (auto* channels = qobject_cast<ChannelDialog*>(&d)) {
      channels->cmbChannel(0)->setCurrentIndex(1);
      QTest::mouseClick(channels->okButton(), Qt::LeftButton);
    }
    else d.accept();
    return d.result();
  };
  shell.start(folder.file(name), options);
  QCOMPARE(shown, (QStringList{"ChannelDialog", "ImportReportDialog"}));
  QVERIFY(mainVisible);
  QVERIFY(shell.prompter.shown.empty());
  QVERIFY(shell.app.st.songHasNotes);
  // An imported song counts as changed, unlike a song file opened from the command line.
  QVERIFY(shell.app.st.songChanged);
}

void ShellStartUpTest::splashShowsForThreeSecondsBeforeTheMainWindow() {
  AppFolder folder;
  Shell shell(folder);
  StartUpOptions defaults;
  QCOMPARE(defaults.splashMilliseconds, 3000);
  bool checked = false;
  StartUpOptions options;
  // A failing QVERIFY in here leaves only the lambda, not the test. Checked is set last, so it
  // proves that the hook was called and ran to its end.
  options.runSplash = [&](SplashWindow& splash) {
    QVERIFY(shell.app.main && !shell.app.main->isVisible());
    QCOMPARE(splash.size(), QSize(317, 360));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    const auto timers = splash.findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers[0]->interval(), 3000);
    // A coarse timer may end it 150 ms early or late; a precise one within a frame.
    QCOMPARE(timers[0]->timerType(), Qt::PreciseTimer);
    QVERIFY(timers[0]->isSingleShot() && !timers[0]->isActive());  // it runs once shown
    checked = true;
  };
  shell.start({}, options);
  QVERIFY(checked);
  QVERIFY(shell.app.main->isVisible());

  // The timer itself ends the splash, never before its time has passed since it was
  // shown (a coarse timer of 400 ms may end it at 380).
  SplashWindow quick(QPixmap(), 400);
  QElapsedTimer shown;
  // An event filter sees the Show event before the window does, so the clock is already running
  // when the splash reacts to being shown. Returning false lets the event go on to the window.
  struct OnShow : QObject {
    QElapsedTimer& clock;
    explicit OnShow(QElapsedTimer& c) : clock(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Show) clock.start();
      return false;
    }
  } onShow(shown);
  quick.installEventFilter(&onShow);
  QCOMPARE(quick.exec(), int(QDialog::Accepted));
  // Without a Show event the clock would never have started, and its elapsed time would mean
  // nothing.
  QVERIFY(shown.isValid());
  QVERIFY2(shown.elapsed() >= 400, qPrintable(QString::number(shown.elapsed())));
}

void ShellStartUpTest::firstStartPreselectsEnglishAndKeepsTheChoice() {
  AppFolder folder(false);
  // Deutsch sorts before English, so a window that merely selected its first row would fail the
  // check below.
  folder.write("Language/Deutsch.ini", "[Form-Zizodir]\nForm=Ninetone DE\n");
  Shell shell(folder);
  QStringList listed;
  QString preselected;
  StartUpOptions options;
  options.runLanguage = [&](LanguageWindow& window) {
    for (int i = 0; i < window.list()->count(); ++i) listed << window.list()->item(i)->text();
    preselected = window.list()->currentItem()->text();
    QCOMPARE(window.size(), QSize(298, 122));
    QCOMPARE(window.windowTitle(), QString("Language Select"));
    window.show();
    window.close();  // no way out but Ok
    QVERIFY(window.isVisible());
    // The names were collected in row order, so an index in listed is also a row: Japanese.ini is
    // at 2.
    window.list()->setCurrentRow(listed.indexOf("Japanese.ini"));
    window.okClicked();
  };
  shell.start({}, options);
  QCOMPARE(listed, QStringList({"Deutsch.ini", "English.ini", "Japanese.ini"}));
  QCOMPARE(preselected, QString("English.ini"));
  // The chosen file becomes Language.ini byte for byte, and that copy is what the second start
  // finds.
  QCOMPARE(folder.read("Language.ini"), folder.read("Language/Japanese.ini"));
  QCOMPARE(shell.app.texts.text("MSG-Title", "Title5"), std::string("ファイルを開く"));
  QVERIFY(shell.prompter.shown.empty());

  // The next start reads the kept choice and asks nothing.
  Shell again(folder);
  bool asked = false;
  StartUpOptions second;
  second.runLanguage = [&](LanguageWindow& window) {
    asked = true;
    // If the window did open, Ok would let the start finish and the check on asked report it.
    window.okClicked();
  };
  again.start({}, second);
  QVERIFY(!asked);
  QCOMPARE(again.app.texts.text("MSG-Title", "Title5"), std::string("ファイルを開く"));
}

void ShellStartUpTest::firstStartWithoutEnglishPreselectsTheFirstFile() {
  AppFolder folder(false);
  QFile::remove(folder.path("Language/English.ini"));
  // Albanian sorts before Japanese, which is still in the folder. The window title then shows that
  // the preselected file was really taken into use.
  folder.write("Language/Albanian.ini", "[Form-Zizodir]\nForm=Ninetone AL\n");
  Shell shell(folder);
  StartUpOptions options;
  options.runLanguage = [&](LanguageWindow& window) {
    QCOMPARE(window.list()->currentItem()->text(), QString("Albanian.ini"));
    window.okClicked();
  };
  shell.start({}, options);
  QCOMPARE(shell.app.main->windowTitle(), QString("Ninetone AL - Untitled"));
}

void ShellStartUpTest::damagedInstallation_data() {
  QTest::addColumn<QString>("removed");
  QTest::addColumn<bool>("activeLanguage");
  QTest::addColumn<QString>("expected");  // a part of the one message shown
  QTest::newRow("no Image folder") << "Image" << true << "Image";
  QTest::newRow("no Bmp folder") << "Bmp" << true << "Bmp";
  QTest::newRow("a missing picture") << "Image/ScoreNote.bmp" << true << "ScoreNote.bmp";
  // A leading "!" means that the file is overwritten with bytes that are no picture, instead of
  // being removed.
  QTest::newRow("a damaged picture") << "!Image/Melody.bmp" << true << "Melody.bmp";
  // With no active language either, the start needs a choice but has no file to offer.
  QTest::newRow("empty Language folder") << "Language" << false << "Language";
}

void ShellStartUpTest::damagedInstallation() {
  QFETCH(QString, removed);
  QFETCH(bool, activeLanguage);
  QFETCH(QString, expected);
  AppFolder folder(activeLanguage);
  if (removed.startsWith('!')) {
    folder.write(removed.mid(1), "BM this is not a picture");
  } else if (QFileInfo(folder.path(removed)).isDir()) {
    QDir(folder.path(removed)).removeRecursively();
    // The folder is made again so that it exists but is empty, which is the case this row names.
    if (removed == "Language") QDir().mkpath(folder.path(removed));
  } else {
    QFile::remove(folder.path(removed));
  }
  Shell shell(folder);
  shell.start(folder.file("Sample/Chime.sng"));

  // This check comes first because a failure ends the test before shown[0] is read from an empty
  // list.
  QCOMPARE(shell.prompter.shown.size(), size_t(1));
  QVERIFY2(QString::fromStdString(shell.prompter.shown[0].text).contains(expected),
           shell.prompter.shown[0].text.c_str());
  // The program goes on: the song is there and the commands work.
  MainWindow& w = *shell.app.main;
  QVERIFY(w.isVisible());
  QCOMPARE(w.songNameShown(), QString("Chime"));
  QVERIFY(!w.findChild<QMenu*>("fileMenu")->title().isEmpty());
  // The argument is not the part number itself: 30 selects part 2.
  w.selectPart(30);
  QCOMPARE(shell.app.st.selectedPart, 2);
  QVERIFY(!w.overview()->render().isNull());
  // Cleared so that the last check sees only what starting a new song and redrawing would report.
  shell.prompter.shown.clear();
  w.startNewSong();
  QCOMPARE(w.songNameShown(), QString("NoTitle"));
  QVERIFY(shell.prompter.shown.empty());  // reported once, not at every drawing
}

void ShellStartUpTest::garbageLanguageFileIsReported() {
  AppFolder folder;
  QByteArray garbage;
  // 7919 is odd, so the bytes run through all 256 values, 16 times over in 4096 steps, beginning
  // 0, 239, 222. The garbage is the same in each run.
  for (int i = 0; i < 4096; ++i) garbage += char((i * 7919) % 256);
  folder.write("Language.ini", garbage);
  Shell shell(folder);
  shell.start();
  QCOMPARE(shell.prompter.keys(), std::vector<std::string>{"Err0"});
  // The built-in texts stand in.
  QCOMPARE(shell.app.texts.text("MSG-Title", "Title5"), std::string("Open File"));
  // The part before the dash, "Ninetone" with the English file, is empty here.
  QCOMPARE(shell.app.main->windowTitle(), QString(" - Untitled"));
  // The menus keep their design captions instead of turning blank.
  QCOMPARE(shell.app.main->findChild<QMenu*>("fileMenu")->title(), QString("File(&F)"));
  QCOMPARE(shell.app.main->action("newSong")->text(), QString("New(&N)"));
  QCOMPARE(shell.app.main->action("about")->text(), QString("About(&A)..."));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(ShellStartUpTest)
#include "ShellStartUpTest.moc"
