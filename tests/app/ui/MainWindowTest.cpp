// The main window's commands, driven as a user would with scripted message boxes
// and file dialogs.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "ShellFixture.h"
#include "app/ui/OverviewScore.h"
#include "app/ui/PartSelector.h"
#include "app/ui/ShellRules.h"
#include "app/ui/LanguageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/UserFile.h"
#include "base/AtomicFile.h"
#include "base/PrivateProfile.h"
#include "widgets/BudgetLabel.h"
#include "widgets/KeyTable.h"
#include "dialogs/RhythmDialog.h"
#include "dialogs/SpeedDialog.h"
#include "song/NoteTokens.h"

using namespace nt;
using namespace nt::test;

namespace {

using Keys = std::vector<std::string>;

// The three bounds leave out the other plain colours: white fails on green, black on red, and pure
// red (255, 0, 0) on blue, while (255, 0, 255) passes.
bool isPink(QRgb c) { return qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) > 60; }

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// that its namesake reads row by row with QFETCH. The tests share no state: each builds its own
// shell and program folder. Answers to message boxes and file dialogs are queued before the
// command that needs them, and afterwards the recorded messages and file requests are compared.
// Those records pile up within a test until it clears them.
class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void menusAndShortcuts();
  void shortcutsAndButtonsOpenTheirDialogs();
  void newAsksBeforeDroppingChanges_data();
  void newAsksBeforeDroppingChanges();
  void openStartsInTheSampleFolderThenInTheFileFolder();
  void openCancelMissingAndRefusedFiles();
  void saveOfANewSongAsksForANameAndBeforeReplacing();
  void saveOfANamedSongWritesWithoutAsking();
  void saveRefusesASongLargerThanOpenReads();
  void saveOfAHardLinkedSongTellsOnceThatTheOtherNamesKeepTheOldOne();
  void aFailedSaveNamesTheFileAndTheReason();
  void saveAsProposesTheTitleAndLeavesTheQuestionToTheDialog();
  void exit_data();
  void exit();
  void exitIsRefusedWhileTheEditorIsOpen();
  void songName_data();
  void songName();
  void partSelection();
  void partSelectorByKeyboard();
  void accessKeysAndShortcutsOfTheMenus_data();
  void accessKeysAndShortcutsOfTheMenus();
  void overviewScrollsInQuarterSteps();
  void rhythmClickRelaysTheSong();
  void settingsUndoAndRedo();
  void statusLineMeasuresTheSongInEachLanguage();
  void savedSongReadsBackTheSameWithTheCommandLineTool();
  void aboutShowsTheVersion();
};

void MainWindowTest::menusAndShortcuts() {
  Started s;
  QVERIFY(s.w.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
  QVERIFY(!(s.w.windowFlags() & Qt::WindowMaximizeButtonHint));
  struct Item {
    const char* name;
    const char* text;
    const char* keys;
    bool enabled;
  };
  // Edit Melody, Import/Export, Forward, Load and Connection wait for their windows.
  const Item items[] = {
      {"newSong", "&New", "Ctrl+N", true},          {"openSong", "&Open...", "Ctrl+O", true},
      {"importMidi", "&Import...", "Ctrl+I", true},    {"exportMidi", "&Export MIDI...", "Ctrl+E", true},
      {"exportMusicXml", "Export &MusicXML...", "", true}, {"exportRingtone", "Export &Ringtone...", "", true},
      {"saveSong", "&Save", "Ctrl+S", true},         {"saveSongAs", "Save &As...", "", true},
      {"quit", "E&xit", "Ctrl+Q", true},         {"editMelody", "Edit &Melody...", "", true},
      {"editSpeed", "Spee&d...", "Ctrl+T", true},     {"editShift", "S&hift...", "Ctrl+H", true},
      {"editVolumes", "&Volume...", "Ctrl+M", true},    {"editRhythm", "&Rhythm...", "Ctrl+R", true},
      {"sendToPhone", "Se&nd to Phone...", "Ctrl+U", true},
      {"loadFromPhone", "&Load from Phone...", "Ctrl+L", true},
      {"serialPort", "Serial &Port...", "", true},
      {"about", "&About...", "", true},
  };
  // The null check stops the test with the name of the missing action before the pointer is used.
  // An empty string makes an empty key sequence, which equals the shortcut of an action without
  // one, so the rows with "" also prove that no key is set.
  for (const Item& i : items) {
    QAction* a = s.w.action(i.name);
    QVERIFY2(a, i.name);
    QCOMPARE(a->text(), QString::fromUtf8(i.text));
    QCOMPARE(a->shortcut(), QKeySequence(QString(i.keys)));
    QCOMPARE(a->isEnabled(), i.enabled);
  }
  // Help > Readme shows the readme in the language of the texts.
  QVERIFY(s.w.action("readme")->isVisible() && s.w.action("readme")->isEnabled());
  // The button must exist as a child of the window even though it is hidden, because the result of
  // the search is used without a check.
  QVERIFY(!s.w.findChild<QWidget*>("cmdSerialPort")->isVisible());
}

// Covers the way from a key or button to its dialog. The dialogs do not run; their object names
// are collected in the order of opening.
void MainWindowTest::shortcutsAndButtonsOpenTheirDialogs() {
  Started s;
  QStringList opened;
  // The runner takes the place of the dialog's own event loop, so the test goes on at once. It
  // returns 0, the value of QDialog::Rejected, and each dialog therefore ends as if cancelled.
  s.w.setModalRunner([&](QDialog& d) {
    opened << d.objectName();
    return 0;
  });
  // Qt delivers window shortcuts to the active window, so the key presses below would go nowhere
  // if they were sent before activation.
  QApplication::setActiveWindow(&s.w);
  QVERIFY(QTest::qWaitForWindowActive(&s.w));
  for (Qt::Key key : {Qt::Key_T, Qt::Key_H, Qt::Key_M, Qt::Key_R})
    QTest::keyClick(&s.w, key, Qt::ControlModifier);
  for (const char* button : {"cmdSpeed", "cmdShift", "cmdVol"})
    QTest::mouseClick(s.w.findChild<QToolButton*>(button), Qt::LeftButton);
  // Four names come from the keys T, H, M and R, then three from the buttons. An extra or missing
  // opening changes the list as much as a wrong order does.
  QCOMPARE(opened, QStringList({"SpeedDialog", "ShiftDialog", "VolumeDialog", "RhythmDialog", "SpeedDialog",
                                "ShiftDialog", "VolumeDialog"}));
  // The changed mark is what makes both commands ask. Each press uses up one Cancel, so two
  // questions are recorded and the window is still there after Ctrl+Q.
  s.st.songChanged = true;
  s.answers({Answer::Cancel});
  QTest::keyClick(&s.w, Qt::Key_N, Qt::ControlModifier);
  s.answers({Answer::Cancel});
  QTest::keyClick(&s.w, Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(s.keys(), (Keys{"Confirm2", "Confirm2"}));
  QVERIFY(s.w.isVisible());
}

void MainWindowTest::newAsksBeforeDroppingChanges_data() {
  QTest::addColumn<bool>("changed");
  QTest::addColumn<QList<int>>("answers");  // Answer values, then Cancel in the save dialog
  QTest::addColumn<bool>("renewed");
  QTest::addColumn<int>("questions");
  QTest::newRow("unchanged") << false << QList<int>{} << true << 0;
  QTest::newRow("changed, Cancel") << true << QList<int>{int(Answer::Cancel)} << false << 1;
  QTest::newRow("changed, No") << true << QList<int>{int(Answer::No)} << true << 1;
  // The opened song has a file: Yes saves it there without a dialog, then renews.
  QTest::newRow("changed, Yes") << true << QList<int>{int(Answer::Yes)} << true << 1;
}

// One row is one way through the question: no question, Cancel, No or Yes. Title, shown name,
// flags and the file on disk are derived from the row's columns, so a new row needs no new checks.
void MainWindowTest::newAsksBeforeDroppingChanges() {
  QFETCH(bool, changed);
  QFETCH(QList<int>, answers);
  QFETCH(bool, renewed);
  QFETCH(int, questions);
  Started s;
  s.open("Sample/Chime.sng");
  s.st.songChanged = changed;
  // The name is written straight into the song and not through the window, so the window goes on
  // showing "Chime". That is why the Cancel row expects "Chime" further down although the song is
  // called "Edited".
  s.st.song.name = "Edited";
  for (int a : answers) s.prompter.answers.push_back(Answer(a));
  s.w.startNewSong();
  // The edited name may reach the disk after Yes alone. The same comparison proves for the other
  // rows that neither No, Cancel nor an unasked renewal touches the file.
  QCOMPARE(s.folder.read("Sample/Chime.sng").contains("Name:[Edited]"),
           !answers.isEmpty() && answers[0] == int(Answer::Yes));
  QCOMPARE(int(s.prompter.shown.size()), questions);
  // The first key is read only where a question is expected, since the list is empty in the
  // unchanged row.
  if (questions) QCOMPARE(s.keys()[0], std::string("Confirm2"));
  QCOMPARE(s.w.songNameShown(), renewed ? QString("NoTitle") : QString("Chime"));
  QCOMPARE(s.w.windowTitle(), renewed ? QString("Ninetone - Untitled") : QString("Ninetone - Chime.sng"));
  QCOMPARE(s.st.songHasNotes, !renewed);
  // The mark outlives the command just in the Cancel row, where the song was changed and kept.
  // Both No and Yes end with a new, unchanged song.
  QCOMPARE(s.st.songChanged, changed && !renewed);
  QVERIFY(s.chooser.saved.empty());
}

// Follows the starting folder through three openings: the samples first, then the folder of the
// file opened last. The folder for the next dialog is therefore one step behind the file chosen in
// the current one.
void MainWindowTest::openStartsInTheSampleFolderThenInTheFileFolder() {
  Started s;
  s.chooser.answer(s.folder.file("Sample/LittleWaltz.sng"));
  s.w.openFile();
  QCOMPARE(s.chooser.opened.at(0).initialFolder, s.folder.file("Sample"));
  // Songs, MIDI files (imported) and anything else (read by what it holds).
  QCOMPARE(s.chooser.opened.at(0).filter,
           std::string("Song files (*.sng)|*.sng|MIDI files (*.mid *.midi *.kar)|*.mid;*.midi;*.kar|All files (*)|*"));
  // The filter string holds pairs of label and pattern separated by bars. The conversion keeps the
  // labels, which already carry the patterns in brackets, so six fields become three entries.
  QCOMPARE(dialogFilters(s.chooser.opened.at(0).filter),
           (std::vector<std::string>{"Song files (*.sng)", "MIDI files (*.mid *.midi *.kar)", "All files (*)"}));
  QCOMPARE(s.w.windowTitle(), QString("Ninetone - LittleWaltz.sng"));
  // The numerator 3 comes from the file's content, so this shows that the song was really read and
  // not just named in the title.
  QCOMPARE(s.st.song.rhythmNumerator, 3);
  QVERIFY(s.st.songHasNotes);
  QDir().mkpath(s.folder.path("Other"));
  QFile::copy(s.folder.path("Sample/Chime.sng"), s.folder.path("Other/Chime.sng"));
  s.chooser.answer(s.folder.file("Other/Chime.sng"));
  s.w.openFile();
  // The first request named the sample folder without a closing slash. From here on the folder is
  // cut from the path of the open file and keeps its slash, and no file name is proposed.
  QCOMPARE(s.chooser.opened.at(1).initialFolder, s.folder.file("Sample/"));
  QCOMPARE(s.chooser.opened.at(1).fileName, std::string());
  s.w.openFile();  // Cancel
  QCOMPARE(s.chooser.opened.at(2).initialFolder, s.folder.file("Other/"));
  QCOMPARE(s.w.songNameShown(), QString("Chime"));
  QVERIFY(s.prompter.shown.empty());

  // A song named on the command line: the first Open starts in its folder, not among
  // the samples.
  AppFolder folder;
  QDir().mkpath(folder.path("Mine"));
  QFile::copy(folder.path("Sample/Chime.sng"), folder.path("Mine/Chime.sng"));
  // This shell has a program folder of its own, apart from the one above, so no earlier opening
  // can have set its starting folder.
  Shell shell(folder);
  shell.start(folder.file("Mine/Chime.sng"));
  shell.app.main->openFile();
  QCOMPARE(shell.chooser.opened.at(0).initialFolder, folder.file("Mine/"));
}

// An opening can stop at three points: at the question about changes, in the file dialog, or when
// the file is refused. After each refusal here the song, its shown name and its changed mark must
// be as before.
void MainWindowTest::openCancelMissingAndRefusedFiles() {
  Started s;
  s.open("Sample/Chime.sng");
  s.st.songChanged = true;
  s.answers({Answer::Cancel});
  s.w.openFile();
  QVERIFY(s.chooser.opened.empty());  // Cancel to the question stops before the dialog
  s.answers({Answer::No});
  s.chooser.answer(s.folder.file("Sample/Gone.sng"));
  s.w.openFile();
  // The first Confirm2 belongs to the attempt that was cancelled, the second one and Err3 to the
  // attempt with the absent file.
  QCOMPARE(s.keys(), (Keys{"Confirm2", "Confirm2", "Err3"}));
  QCOMPARE(s.prompter.shown.back().title, std::string("Open File"));
  QCOMPARE(s.w.songNameShown(), QString("Chime"));  // the song stays
  QVERIFY(s.st.songChanged);

  QCOMPARE(s.prompter.shown.back().text,
            "The file could not be opened:\n" + s.folder.file("Sample/Gone.sng") + "\nThe file does not exist.");

  // A device, a pipe, a folder, a file larger than any song and one that is no song text
  // are refused before the song is cleared, each with its own reason; reading the first
  // two would never end or block for ever, and a picture read as a song would be
  // replaced by an empty one at the next Save.
  QCOMPARE(::mkfifo(s.folder.file("Sample/Pipe.sng").c_str(), 0600), 0);
  QVERIFY(s.folder.write("Sample/Huge.sng", QByteArray()));
  // Growing the empty file gives one byte more than the limit, the smallest size that must be
  // refused, without building the content in memory.
  std::filesystem::resize_file(s.folder.file("Sample/Huge.sng"), kMaxSongFileBytes + 1);
  // The length 16 is given because the bytes contain zeros. Without it the array would end at the
  // first zero, after 8 bytes, and the file would be shorter than intended.
  QVERIFY(s.folder.write("Sample/Picture.sng", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
  QDir().mkpath(QString::fromStdString(s.folder.file("Sample/Folder.sng")));
  const std::pair<std::string, const char*> refused[] = {
      {"/dev/zero", "It is a device, a pipe or a socket, not a file."},
      {s.folder.file("Sample/Pipe.sng"), "It is a device, a pipe or a socket, not a file."},
      {s.folder.file("Sample/Folder.sng"), "It is a folder, not a file."},
      {s.folder.file("Sample/Huge.sng"), "It is larger than any file of its kind can be."},
      {s.folder.file("Sample/Picture.sng"), "It is not a song file."},
  };
  for (const auto& [path, reason] : refused) {
    // Clearing the record makes the count below exact: one question and one error for this file.
    // The question comes up in each round because a refused file leaves the song marked as
    // changed.
    s.prompter.shown.clear();
    s.answers({Answer::No});
    s.chooser.answer(path);
    s.w.openFile();
    QCOMPARE(s.keys().size(), size_t{2});
    QCOMPARE(s.prompter.shown.back().title, std::string("Open File"));
    QCOMPARE(s.prompter.shown.back().text, "The file could not be opened:\n" + path + "\n" + reason);
    QCOMPARE(s.w.songNameShown(), QString("Chime"));
    QCOMPARE(s.st.song.name, std::string("Chime"));
    QVERIFY(s.st.songChanged);
  }
}

// A song without a file sends Save through the file dialog. Here the window itself asks before it
// replaces a file, unlike Save As, which hands that question to the dialog. The three attempts are
// a cancelled dialog, a refused replacement and an accepted one.
void MainWindowTest::saveOfANewSongAsksForANameAndBeforeReplacing() {
  Started s;
  s.w.editName();  // no answer: name kept
  s.st.song.parts[0].notes = "  C  4  ";
  // The notes were written directly into the song, so the layout has to be worked out again by
  // hand before anything relies on it.
  relayoutSong(s.st);
  setPartVolumes(s.st.song, {2, 0, 0, 0, 0, 0, 0, 0, 0});
  s.st.songChanged = true;
  s.prompter.shown.clear();
  s.folder.write("Taken.sng", "old");

  s.chooser.cancel();
  QVERIFY(!s.w.saveFile());
  s.chooser.answer(s.folder.file("Taken.sng"));
  s.answers({Answer::No});
  QVERIFY(!s.w.saveFile());
  // One message after two attempts: the cancelled dialog ended the first without a word, and only
  // the existing file raised a question.
  QCOMPARE(s.keys(), Keys{"Confirm3"});
  QCOMPARE(s.prompter.shown[0].title, std::string("Save As"));
  QCOMPARE(s.prompter.shown[0].text,
           s.folder.file("Taken.sng") + " already exists. Do you want to replace it?");
  QCOMPARE(s.folder.read("Taken.sng"), QByteArray("old"));
  QCOMPARE(s.w.windowTitle(), QString("Ninetone - Untitled"));
  QVERIFY(s.st.songChanged);

  s.chooser.answer(s.folder.file("Taken.sng"));
  s.answers({Answer::Yes});
  QVERIFY(s.w.saveFile());
  // The name is still the default because the name prompt at the start got no answer. The line
  // ends are CR LF.
  QVERIFY(s.folder.read("Taken.sng").startsWith("{\r\nName:[NoTitle]\r\n"));
  QCOMPARE(s.w.windowTitle(), QString("Ninetone - Taken.sng"));
  QVERIFY(!s.st.songChanged);
  // The suffix is checked on the cancelled and refused requests too, not just on the one that led
  // to a file.
  for (const FileRequest& r : s.chooser.saved) QCOMPARE(r.defaultSuffix, std::string("sng"));
}

void MainWindowTest::saveOfANamedSongWritesWithoutAsking() {
  Started s;
  QFile::copy(s.folder.path("Sample/Chime.sng"), s.folder.path("Mine.SNG"));
  s.open("Mine.SNG");
  // The title shows a lowered suffix while the path keeps its own spelling, so title and path must
  // not be used for each other.
  QCOMPARE(s.w.currentTitle(), std::string("Mine.sng"));  // the last three letters lowered
  s.st.song.name = "Changed";
  s.st.songChanged = true;
  QVERIFY(s.w.saveFile());
  QVERIFY(s.chooser.saved.empty());
  QVERIFY(s.prompter.shown.empty());
  // The file that was opened is written, whatever the case of its name.
  QVERIFY(s.folder.read("Mine.SNG").contains("Name:[Changed]"));
  // On a file system that tells upper from lower case, saving under the shown title would leave a
  // second file beside the opened one.
  QVERIFY(!QFile::exists(s.folder.path("Mine.sng")));
  QVERIFY(!s.st.songChanged);
}

// A song that Save wrote but Open then refused would be lost to the user, so the size is checked
// on saving as well, and the old file must survive the refusal.
void MainWindowTest::saveRefusesASongLargerThanOpenReads() {
  Started s;
  QFile::copy(s.folder.path("Sample/Chime.sng"), s.folder.path("Mine.sng"));
  s.open("Mine.sng");
  const QByteArray before = s.folder.read("Mine.sng");
  // A whole rest in 1/16 is written as sixteen sixteenths: 1.1 MiB of them pass 16 MiB.
  s.st.song.rhythmNumerator = 1;
  s.st.song.rhythmDenominator = 16;
  // Each token takes 8 characters, so the string in memory is 140000 x 8 = 1,120,000 bytes. Split
  // into sixteenths it becomes 140000 x 16 x 8 = 17,920,000 bytes, above 16 MiB = 16,777,216. The
  // limit is thus passed by the written form and not by the notes as they are held.
  for (int i = 0; i < 140000; ++i) s.st.song.parts[0].notes += "  R  1  ";
  s.st.songChanged = true;
  s.prompter.shown.clear();
  QVERIFY(!s.w.saveFile());
  QCOMPARE(s.keys(), Keys{"Err10"});
  QCOMPARE(s.folder.read("Mine.sng"), before);
  QVERIFY(s.st.songChanged);
}

void MainWindowTest::saveOfAHardLinkedSongTellsOnceThatTheOtherNamesKeepTheOldOne() {
  Started s;
  QFile::copy(s.folder.path("Sample/Chime.sng"), s.folder.path("Mine.sng"));
  // Both names now lead to the same file on disk, so writing into it in place would change what
  // the other name shows.
  std::filesystem::create_hard_link(s.folder.file("Mine.sng"), s.folder.file("Other name.sng"));
  s.open("Mine.sng");
  s.st.song.name = "Changed";
  s.st.songChanged = true;
  s.prompter.shown.clear();
  QVERIFY(s.w.saveFile());
  QCOMPARE(s.keys(), Keys{"File11"});
  QCOMPARE(s.prompter.shown[0].title, std::string("Information"));
  QCOMPARE(s.prompter.shown[0].text,
           "Saved to\n" + s.folder.file("Mine.sng") +
               "\nThe file has other names (hard links). They keep the previous version;\r\nonly this name shows the new one.");
  QVERIFY(s.folder.read("Mine.sng").contains("Name:[Changed]"));
  // The other name still holds the sample's bytes, which shows that saving puts a new file under
  // the saved name and leaves the shared one alone.
  QCOMPARE(s.folder.read("Other name.sng"), s.folder.read("Sample/Chime.sng"));
  // Parted from the other name, the file is saved without a word the next time.
  s.st.songChanged = true;
  QVERIFY(s.w.saveFile());
  // The record was not cleared after the first save, so a single entry means that the second save
  // added none.
  QCOMPARE(s.keys(), Keys{"File11"});
}

// Runs Save As against three targets that cannot take a song and checks that each gives exactly
// one message with the full path and its own reason.
void MainWindowTest::aFailedSaveNamesTheFileAndTheReason() {
  Started s;
  QFile::copy(s.folder.path("Sample/Chime.sng"), s.folder.path("Mine.sng"));
  s.open("Mine.sng");
  s.prompter.shown.clear();
  // The folder and the pipe are made under names with the song suffix, so the name alone cannot be
  // the ground for refusing them. The third target lies in a folder that is not created.
  QDir().mkpath(s.folder.path("Folder.sng"));
  QCOMPARE(::mkfifo(s.folder.file("Pipe.sng").c_str(), 0600), 0);
  const std::pair<std::string, std::string> targets[] = {
      {s.folder.file("Folder.sng"), "It is a folder, not a file."},
      {s.folder.file("Pipe.sng"), "It is a device, a pipe or a socket, not a file."},
      {s.folder.file("Gone/Mine.sng"), "Its folder does not exist."},
  };
  for (const auto& [path, reason] : targets) {
    s.prompter.shown.clear();
    s.chooser.answer(path);
    s.w.saveFileAs();
    QCOMPARE(s.prompter.shown.size(), size_t{1});
    QCOMPARE(s.prompter.shown[0].title, std::string("Error"));
    QCOMPARE(s.prompter.shown[0].text, "The song could not be saved to\n" + path + "\n" + reason);
  }
  // The failed saves must also leave their targets as they were: a pipe or folder replaced by a
  // song file would pass the message checks above.
  QVERIFY(QFileInfo(s.folder.path("Folder.sng")).isDir());
  QVERIFY(std::filesystem::is_fifo(s.folder.file("Pipe.sng")));
}

// Save As sets confirmOverwrite in its request, which leaves the question about an existing file
// to the file dialog. The window must then not ask a second time.
void MainWindowTest::saveAsProposesTheTitleAndLeavesTheQuestionToTheDialog() {
  Started s;
  s.open("Sample/Chime.sng");
  s.folder.write("Copy.sng", "old");
  s.chooser.cancel();
  s.w.saveFileAs();
  QCOMPARE(s.chooser.saved.at(0).fileName, std::string("Chime.sng"));
  QVERIFY(s.chooser.saved.at(0).confirmOverwrite);
  QCOMPARE(s.w.windowTitle(), QString("Ninetone - Chime.sng"));
  s.chooser.answer(s.folder.file("Copy.sng"));
  s.w.saveFileAs();
  // Copy.sng existed with other content, yet no message box appears, since the scripted dialog's
  // answer already counts as consent.
  QVERIFY(s.prompter.shown.empty());
  // The song was opened and not edited, so the copy has to match the sample byte for byte.
  QCOMPARE(s.folder.read("Copy.sng"), s.folder.read("Sample/Chime.sng"));
  QCOMPARE(s.w.windowTitle(), QString("Ninetone - Copy.sng"));
  QCOMPARE(s.w.currentPath(), s.folder.file("Copy.sng"));
}

void MainWindowTest::exit_data() {
  QTest::addColumn<bool>("changed");
  QTest::addColumn<QList<int>>("answers");
  QTest::addColumn<bool>("saveTo");  // answer the save dialog with a file
  QTest::addColumn<bool>("ends");
  QTest::newRow("unchanged") << false << QList<int>{} << false << true;
  QTest::newRow("changed, No") << true << QList<int>{int(Answer::No)} << false << true;
  QTest::newRow("changed, Cancel") << true << QList<int>{int(Answer::Cancel)} << false << false;
  // Yes is a promise to save. If the file dialog is then cancelled nothing was written, and the
  // program has to stay open with the song still marked as changed.
  QTest::newRow("changed, Yes, dialog cancelled") << true << QList<int>{int(Answer::Yes)} << false << false;
  QTest::newRow("changed, Yes, saved") << true << QList<int>{int(Answer::Yes)} << true << true;
}

// Leaves through the menu action and watches three effects together: the ending signal, the
// visible window and the file. The song is new and has no path, so Yes leads to the save dialog.
void MainWindowTest::exit() {
  QFETCH(bool, changed);
  QFETCH(QList<int>, answers);
  QFETCH(bool, saveTo);
  QFETCH(bool, ends);
  Started s;
  s.st.songChanged = changed;
  setPartVolumes(s.st.song, {});  // the new song passes the checks before saving
  for (int a : answers) s.prompter.answers.push_back(Answer(a));
  // With nothing queued the file dialog counts as cancelled, which is how the row with Yes and no
  // file gets its outcome.
  if (saveTo) s.chooser.answer(s.folder.file("Kept.sng"));
  int endings = 0;
  // Counting the signal, instead of noting that it came, also catches an ending that is announced
  // twice.
  QObject::connect(&s.w, &MainWindow::ending, [&] { ++endings; });
  s.w.action("quit")->trigger();
  QCOMPARE(endings, ends ? 1 : 0);
  QCOMPARE(s.w.isVisible(), !ends);
  QCOMPARE(s.keys(), changed ? Keys{"Confirm2"} : Keys{});
  QCOMPARE(QFile::exists(s.folder.path("Kept.sng")), saveTo);
  // Just a save clears the mark. After No the window closes with the mark still set, as the
  // changes were dropped and not stored.
  QCOMPARE(s.st.songChanged, changed && !saveTo);
}

void MainWindowTest::exitIsRefusedWhileTheEditorIsOpen() {
  Started s;
  s.st.songChanged = true;
  QWidget editor;
  editor.show();
  // A plain widget is enough here: the window goes by whether this pointer is set, not by what the
  // editor is or whether it can be seen.
  s.w.editor = &editor;
  QVERIFY(!s.w.close());
  // The song is marked as changed, so an empty record shows that the refusal comes before the
  // question about saving.
  QVERIFY(s.prompter.shown.empty());
  // Hidden behind the envelope editor it still holds the edit.
  editor.hide();
  QVERIFY(!s.w.close());
  QVERIFY(s.prompter.shown.empty());
  // With the pointer cleared the same close goes through the usual question, and No lets it end.
  s.w.editor = nullptr;
  s.answers({Answer::No});
  QVERIFY(s.w.close());
}

void MainWindowTest::songName_data() {
  QTest::addColumn<QVariant>("answer");  // invalid: Cancel
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("changed");
  QTest::addColumn<QString>("message");
  QTest::newRow("accepted") << QVariant("Tune1") << "Tune1" << true << "";
  // Of the 26 letters the first 20, A to T, are kept. A name that is too long is shortened without
  // a message, while a forbidden character refuses the whole name.
  QTest::newRow("cut to 20 bytes") << QVariant("ABCDEFGHIJKLMNOPQRSTUVWXYZ") << "ABCDEFGHIJKLMNOPQRST"
                                   << true << "";
  QTest::newRow("space refused") << QVariant("My Tune") << "Chime" << false << "Err8";
  QTest::newRow("symbol refused") << QVariant("Tune!") << "Chime" << false << "Err8";
  QTest::newRow("empty keeps") << QVariant("") << "Chime" << false << "";
  QTest::newRow("cancel keeps") << QVariant() << "Chime" << false << "";
}

// The name prompt is itself recorded as the first message. A refused name therefore ends with a
// second entry, and in all other rows the record has exactly one.
void MainWindowTest::songName() {
  QFETCH(QVariant, answer);
  QFETCH(QString, shown);
  QFETCH(bool, changed);
  QFETCH(QString, message);
  Started s;
  s.open("Sample/Chime.sng");
  // An invalid variant becomes an empty optional, which stands for Cancel. An empty string is a
  // real answer and goes through separately, although both keep the old name.
  if (answer.isValid()) s.prompter.texts.push_back(answer.toString().toStdString());
  else s.prompter.texts.push_back(std::nullopt);
  QTest::mouseClick(s.w.findChild<QToolButton*>("cmdName"), Qt::LeftButton);
  QCOMPARE(s.prompter.shown.at(0).key, std::string("Information1"));
  QCOMPARE(s.prompter.shown.at(0).title, std::string("Song Name"));
  QCOMPARE(s.w.songNameShown(), shown);
  QCOMPARE(QString::fromStdString(s.st.song.name), shown);
  QCOMPARE(s.st.songChanged, changed);
  if (!message.isEmpty()) QCOMPARE(s.keys().back(), message.toStdString());
  else QCOMPARE(s.prompter.shown.size(), size_t(1));
}

void MainWindowTest::partSelection() {
  Started s;
  s.open("Sample/NineVoices.sng");
  PartSelector* selector = s.w.partSelector();
  QCOMPARE(selector->highlighted(), 1);
  struct Case {
    int x, part;
  };
  // The selector has nine cells of 25 pixels, so the part is x / 25 + 1 in whole numbers: 24 gives
  // 1, 25 gives 2, 130 gives 6 and 224 gives 9. The pairs 0 and 24, 24 and 25 pin down the edges
  // of the first cell.
  for (Case c : {Case{0, 1}, Case{24, 1}, Case{25, 2}, Case{224, 9}, Case{130, 6}}) {
    QTest::mousePress(selector, Qt::LeftButton, {}, QPoint(c.x, 10));
    QCOMPARE(s.st.selectedPart, c.part);
    QCOMPARE(selector->highlighted(), c.part);
  }
  // 60 / 25 is 2, so the pointer is over the third cell and the tip names part 3.
  QTest::mouseMove(selector, QPoint(60, 10));
  QCOMPARE(selector->toolTip(), QString("Melody 3"));

  // The selected part's notes turn pink in its strip, the others lose their pink.
  auto pinkIn = [&](int strip) {
    const QImage img = s.w.overview()->render();
    int n = 0;
    // A strip begins at its number times the pitch, and 146 rows from there are searched. The
    // columns start at 90, so whatever is drawn left of that does not count.
    for (int y = strip * OverviewScore::kStripPitch; y < strip * OverviewScore::kStripPitch + 146; ++y)
      for (int x = 90; x < 984; ++x) n += isPink(img.pixel(x, y)) ? 1 : 0;
    return n;
  };
  QTest::mousePress(selector, Qt::LeftButton, {}, QPoint(10, 10));
  QVERIFY(pinkIn(0) > 0);
  QCOMPARE(pinkIn(2), 0);
  // 210 / 25 is 8, which selects part 9. Its notes lie in strip 2, so the pink has to leave strip
  // 0 and appear there.
  QTest::mousePress(selector, Qt::LeftButton, {}, QPoint(210, 10));
  QCOMPARE(pinkIn(0), 0);
  QVERIFY(pinkIn(2) > 0);
}

void MainWindowTest::partSelectorByKeyboard() {
  Started s;
  s.open("Sample/NineVoices.sng");
  QApplication::setActiveWindow(&s.w);
  QVERIFY(QTest::qWaitForWindowActive(&s.w));
  PartSelector* selector = s.w.partSelector();
  // Tab reaches it from anywhere in the window.
  s.w.setFocus();
  // The bound of 30 ends the loop if the selector is not in the tab order; the check after it then
  // fails instead of the test hanging.
  for (int i = 0; i < 30 && !selector->hasFocus(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(selector->hasFocus());
  struct Case {
    Qt::Key key;
    int part;
  };
  // The cases build on each other, since an arrow moves one step from the part left by the case
  // before. Right at 9 and Left at 1 stay put: the ends do not wrap around.
  const Case cases[] = {{Qt::Key_3, 3}, {Qt::Key_Right, 4}, {Qt::Key_Down, 5}, {Qt::Key_Left, 4},
                        {Qt::Key_Up, 3},  {Qt::Key_End, 9},   {Qt::Key_Right, 9}, {Qt::Key_9, 9},
                        {Qt::Key_Home, 1}, {Qt::Key_Left, 1}, {Qt::Key_1, 1},     {Qt::Key_7, 7}};
  for (const Case& c : cases) {
    QTest::keyClick(selector, c.key);
    QCOMPARE(s.st.selectedPart, c.part);
    QCOMPARE(selector->highlighted(), c.part);
  }
  // 0 and a digit with a modifier are no part; the keypad's digits are.
  QTest::keyClick(selector, Qt::Key_0);
  QTest::keyClick(selector, Qt::Key_2, Qt::ControlModifier);
  QCOMPARE(s.st.selectedPart, 7);
  QTest::keyClick(selector, Qt::Key_2, Qt::KeypadModifier);
  QCOMPARE(s.st.selectedPart, 2);
  // Enter edits the chosen melody, as a double-click does.
  QTest::keyClick(selector, Qt::Key_Return);
  QVERIFY(s.w.editor);
  QCOMPARE(s.st.selectedPart, 2);
  // The key press returns with the editor still open, so the test disposes of it itself.
  delete s.w.editor.data();
}

void MainWindowTest::accessKeysAndShortcutsOfTheMenus_data() {
  QTest::addColumn<QString>("language");
  QTest::newRow("English") << "English.ini";
  QTest::newRow("Japanese") << "Japanese.ini";
}

// Goes through every menu once per language and gathers the shortcuts with their owners, then uses
// that map to check the help dialog against the menus.
void MainWindowTest::accessKeysAndShortcutsOfTheMenus() {
  QFETCH(QString, language);
  AppFolder folder(false);
  // The texts must be in place before the shell starts. QFile::copy does not overwrite, so the
  // folder is made without a language file of its own.
  QFile::copy(folder.path("Language/" + language), folder.path("Language.ini"));
  Shell shell(folder);
  shell.start();
  MainWindow& w = *shell.app.main;
  // Gives the letter after the mark in upper case, so that two items differing only in case still
  // clash. "Save &As..." has the mark at 5 and yields A; a text without a mark yields a null
  // character.
  auto accessKey = [](const QString& text) {
    const qsizetype at = text.indexOf(QRegularExpression("&[^&]"));
    return at < 0 ? QChar() : text.at(at + 1).toUpper();
  };
  QSet<QChar> bar;
  QMap<QKeySequence, QString> owner;
  for (QAction* top : w.menuBar()->actions()) {
    QVERIFY2(!bar.contains(accessKey(top->text())), qPrintable(top->text()));
    bar.insert(accessKey(top->text()));
    // Access letters have to differ within one menu, so this set starts afresh for each. The map
    // of shortcuts lives outside the loop because a shortcut must be unique across all menus.
    QSet<QChar> keys;
    for (QAction* a : top->menu()->actions()) {
      if (a->isSeparator()) continue;
      // Every item can be reached by its letter, and no two share one.
      const QChar key = accessKey(a->text());
      QVERIFY2(!key.isNull() && !keys.contains(key), qPrintable(top->text() + " > " + a->text()));
      keys.insert(key);
      // An action can have several shortcuts, and shortcut() would return the first alone.
      for (const QKeySequence& k : a->shortcuts()) {
        // No key of the window closes a window anywhere else.
        QVERIFY2(!QKeySequence::keyBindings(QKeySequence::Close).contains(k), qPrintable(a->text()));
        QVERIFY2(!owner.contains(k), qPrintable(a->text() + " and " + owner.value(k)));
        owner.insert(k, a->text());
      }
    }
  }
  QCOMPARE(w.action("sendToPhone")->shortcut(), QKeySequence("Ctrl+U"));

  // Help lists each of them with what it does, and the keys of the part selector.
  QString shown;
  w.setModalRunner([&](QDialog& d) {
    shown = d.findChild<QLabel*>("lblKeys")->text();
    return 0;
  });
  w.action("shortcuts")->trigger();
  // The label holds HTML, so keys and texts are escaped in the same way before the search. The
  // texts are also stripped of their access marks, which the list does not show.
  for (auto it = owner.begin(); it != owner.end(); ++it) {
    QVERIFY2(shown.contains(it.key().toString(QKeySequence::NativeText).toHtmlEscaped()), qPrintable(it.value()));
    QVERIFY2(shown.contains(plainMenuText(it.value()).toHtmlEscaped()), qPrintable(it.value()));
  }
  QVERIFY(shown.contains("1 ... 9"));
  // A mark left in a menu text would turn into this entity when escaped, so its absence shows that
  // all marks were taken out.
  QVERIFY(!shown.contains("&amp;"));
}

void MainWindowTest::overviewScrollsInQuarterSteps() {
  Started s;
  // 500 ticks: ten whole notes, a quarter and two triplet eighths.
  std::string notes;
  for (int i = 0; i < 10; ++i) notes += "  C  1  ";
  s.st.song.parts[3].notes = notes + "  C  4    C 12    C 12  ";
  relayoutSong(s.st);
  // A whole note is 48 ticks, so the length is 10 x 48 + 12 + 4 + 4 = 500. The notes are in
  // parts[3], yet the first timeline reports this length too.
  QCOMPARE(s.st.timelines[0].length, 500);
  QScrollBar* bar = s.w.overview()->scrollBar();
  // One step of the bar is a quarter of 12 ticks: value 4 starts the view at tick 48 and value 37
  // at 444. The page step of 4 is thus one bar in 4/4.
  QCOMPARE(bar->maximum(), 37);
  QCOMPARE(bar->pageStep(), 4);
  const QImage start = s.w.overview()->render();
  // At value 0 the thumb lies at the left end, so a point 40 pixels from the right end falls in
  // the free part of the bar.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 40, bar->height() / 2));
  QCOMPARE(bar->value(), 4);  // a click beside the thumb moves by the large change
  QCOMPARE(s.st.firstTick, 48);
  QCOMPARE(s.w.overview()->render(), start);  // one bar on: whole notes look alike
  bar->setValue(37);
  QCOMPARE(s.st.firstTick, 444);
  QVERIFY(s.w.overview()->render() != start);
  // The range has to shrink with the song. If the bar kept its old value, the view of the empty
  // song would begin far behind its end.
  s.w.startNewSong();
  QCOMPARE(bar->maximum(), 0);
  QCOMPARE(bar->value(), 0);
  QCOMPARE(s.st.firstTick, 0);
}

void MainWindowTest::rhythmClickRelaysTheSong() {
  Started s;
  // Two half notes of 24 ticks fill a 4/4 bar of 48 exactly. In 3/4 a bar has 36 ticks, so the
  // second note, from 24 to 48, is cut into 24 to 36 and 36 to 48.
  s.st.song.parts[0].notes = "  C  2    C  2  ";
  relayoutSong(s.st);
  const std::string before = s.st.song.parts[0].notes;
  s.w.setModalRunner([](QDialog& d) {
    // The cast to a reference throws if another dialog is opened, so a click that leads to the
    // wrong one cannot pass unnoticed.
    auto& rhythm = dynamic_cast<RhythmDialog&>(d);
    rhythm.chooseNumerator(3);
    rhythm.okClicked();
    return d.result();
  });
  QTest::mouseClick(s.w.overview(), Qt::LeftButton, {}, QPoint(50, 96));
  QCOMPARE(s.st.song.rhythmNumerator, 3);
  QCOMPARE(s.st.song.rhythmDenominator, 4);
  QVERIFY(s.st.songChanged);
  // The second half note now crosses the bar line at tick 36 and is split there; the
  // note string itself stays as it was.
  QCOMPARE(s.st.song.parts[0].notes, before);
  QVERIFY(s.st.timelines[0].cell(36).duration > 0);
  QVERIFY(s.st.timelines[0].cell(24).mark != ' ');  // tied over the bar line

  // Cancel changes nothing.
  s.st.songChanged = false;
  // The choice is made before Cancel is pressed, so the unchanged 3 proves that the dialog's
  // choice is dropped and not merely that nothing was chosen.
  s.w.setModalRunner([](QDialog& d) {
    dynamic_cast<RhythmDialog&>(d).chooseNumerator(2);
    dynamic_cast<RhythmDialog&>(d).cancelClicked();
    return d.result();
  });
  s.w.action("editRhythm")->trigger();
  QCOMPARE(s.st.song.rhythmNumerator, 3);
  QVERIFY(!s.st.songChanged);
}

// Makes two steps through dialogs, rhythm and then speed, and walks them back and forth. Undo
// takes the latest first, so speed returns before the rhythm does.
void MainWindowTest::settingsUndoAndRedo() {
  Started s;
  QVERIFY(QTest::qWaitForWindowActive(&s.w));
  s.st.song.parts[0].notes = "  C  2    C  2  ";
  relayoutSong(s.st);
  // The notes were just written into the song directly, and that does not count as a step: the
  // history starts empty.
  QVERIFY(!s.w.action("undo")->isEnabled());
  QCOMPARE(s.w.action("undo")->shortcut(), QKeySequence("Ctrl+Z"));
  // One runner serves both dialogs and tells them apart by type. It returns the dialog's own
  // result, so that pressing OK reaches the caller as accepted.
  s.w.setModalRunner([](QDialog& d) {
    if (auto* rhythm = dynamic_cast<RhythmDialog*>(&d)) {
      rhythm->chooseNumerator(3);
      rhythm->okClicked();
    } else if (auto* speed = dynamic_cast<SpeedDialog*>(&d)) {
      speed->selectSpeed(4);
      speed->okClicked();
    }
    return d.result();
  });
  s.w.action("editRhythm")->trigger();
  s.w.action("editSpeed")->trigger();
  QCOMPARE(s.st.song.speed, 4);
  QCOMPARE(s.st.song.rhythmNumerator, 3);
  // Cleared by hand so that the check after the undo shows that undoing counts as a change of the
  // song in its own right.
  s.st.songChanged = false;
  QTest::keyClick(&s.w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(s.st.song.speed, 3);
  QVERIFY(s.st.songChanged);
  QTest::keyClick(&s.w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(s.st.song.rhythmNumerator, 4);
  QCOMPARE(s.st.timelines[0].cell(36).duration, 0);  // one bar again, nothing split at 36
  QVERIFY(!s.w.action("undo")->isEnabled());
  QTest::keyClick(&s.w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(s.st.song.rhythmNumerator, 3);
  // Redo has to lay the song out again as well as restore the numerator, or the split at tick 36
  // would be absent.
  QVERIFY(s.st.timelines[0].cell(36).duration > 0);
  // Ctrl+Shift+Z redoes like Ctrl+Y. After it both steps are applied again and nothing is left to
  // redo.
  QTest::keyClick(&s.w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(s.st.song.speed, 4);
  QVERIFY(!s.w.action("redo")->isEnabled());
  // While a melody is edited the settings' steps wait.
  QTest::keyClick(&s.w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(s.st.song.speed, 3);
  // The lock makes the key do nothing but does not drop the step: the speed stays at 3, and redo
  // is available again once the lock is lifted.
  s.w.lockForEditor(true);
  QTest::keyClick(&s.w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(s.st.song.speed, 3);
  s.w.lockForEditor(false);
  QVERIFY(s.w.action("redo")->isEnabled());
  // A new song starts without steps.
  s.answers({Answer::No});
  s.w.startNewSong();
  QVERIFY(!s.w.action("undo")->isEnabled());
}

void MainWindowTest::statusLineMeasuresTheSongInEachLanguage() {
  Started s;
  QVERIFY(s.w.budget()->isVisible());
  s.st.song.parts[0].notes = std::string(340 * 8, ' ');
  // Each token fills its own 8 characters, giving 340 quarter notes in 85 bars of four. That is
  // exactly the limit, which does not yet count as over.
  for (int i = 0; i < 340; ++i) s.st.song.parts[0].notes.replace(static_cast<size_t>(i) * 8, 8, "  C  4  ");
  relayoutSong(s.st);
  QVERIFY(s.w.budget()->overParts().isEmpty());
  s.st.song.parts[1].notes = "  R  1    E  1  ";
  relayoutSong(s.st);
  // The whole note of the second part lies in bar 2, and its rest is not counted. Up to the end of
  // bar 84 there are 84 x 4 + 1 = 337 notes, so the 341st falls in bar 85, the bar that is named.
  QCOMPARE(s.w.budget()->overParts(), QStringList{"Notes 341/340 in bar 85"});
  // The same figures in Japanese, from its language file.
  UiTexts japanese;
  std::string bytes;
  QVERIFY(readWholeFile(NT_SOURCE_DIR "/data/Language/Japanese.ini", bytes));
  japanese.load(PrivateProfile::parse(bytes));
  BudgetLabel label(japanese, nullptr);
  // The label gets the budget already measured by the window, so the two can differ in their texts
  // alone and not in their figures.
  label.showBudget(s.w.budget()->budget());
  QCOMPARE(label.overParts(), QStringList{QString::fromUtf8("音符数 341/340 (85 小節目)")});
  QVERIFY(label.plainText().contains(QString::fromUtf8("最長の音")));
}

// Saves each sample under a new name and lets the command line tool read and lay out the result.
// Its output must equal the file byte for byte, so writing and reading agree in both programs.
void MainWindowTest::savedSongReadsBackTheSameWithTheCommandLineTool() {
  const QString samples[] = {"NineVoices.sng", "LittleWaltz.sng", "Chime.sng"};
  for (const QString& sample : samples) {
    Started s;
    s.open("Sample/" + sample);
    s.prompter.texts.push_back(std::string("Renamed"));
    s.w.editName();
    s.chooser.answer(s.folder.file("Out.sng"));
    s.w.saveFileAs();
    const QByteArray written = s.folder.read("Out.sng");
    QVERIFY(written.contains("Name:[Renamed]\r\n"));
    QProcess cli;
    cli.start(QStringLiteral(NT_APP_DIR "/ninetone-cli"), {"layout", s.folder.path("Out.sng")});
    // Waits at most 20 seconds. The exit code and the output are read after the process has ended,
    // when both are complete.
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(cli.readAllStandardOutput(), written);
    // Only the name differs from the sample, which is written as the writer lays it out.
    QByteArray original = s.folder.read("Sample/" + sample);
    // Taking the name field out of both texts leaves the rest to be compared. The sample's name is
    // expected to be its file name without the last four characters, so "Chime.sng" gives "Chime".
    // A copy of the written bytes is used because replace changes its object.
    QCOMPARE(QByteArray(written).replace("Name:[Renamed]", ""),
             original.replace("Name:[" + sample.chopped(4).toUtf8() + "]", ""));
  }
}

void MainWindowTest::aboutShowsTheVersion() {
  Started s;
  s.w.action("about")->trigger();
  QCOMPARE(s.keys(), Keys{"Information4"});
  QCOMPARE(s.prompter.shown[0].text, std::string("Ninetone\r\nVersion 1.0"));
}

// Supplies a main function that creates the application object the widgets need and runs the test
// slots. The moc output is included below because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
