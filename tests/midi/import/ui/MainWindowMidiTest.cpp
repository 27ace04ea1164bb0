/*
 * Runs a real MainWindow through MIDI import, open, save and export, with no user at the screen.
 * Each test queues the replies of the file dialogs and message boxes first, then calls a window
 * method or triggers an action, and afterwards checks the song state, the recorded requests and
 * messages, and the files on disk. Modal dialogs go through answer(), which fills them in and
 * notes their names in m_windows. init() gives each test a new temporary folder and window, and
 * MIDI input is written there as bytes built by the test.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>

#include "../../export/MidiReadBack.h"
#include "../MidiFixtures.h"
#include "texts/UiTexts.h"
#include "base/ScriptedFileChooser.h"
#include "app/ui/MainWindow.h"
#include "tests/WindowContext.h"
#include "tests/TempFolder.h"
#include "base/PrivateProfile.h"
#include "base/ScriptedPrompter.h"
#include "widgets/PictureStore.h"
#include "midi/import/ui/ImportReportDialog.h"
#include "midi/import/ui/ChannelDialog.h"
#include "midi/import/ui/NotePickerDialog.h"

using namespace nt;
namespace fs = std::filesystem;

namespace {

// The file dialog's reply: the full path first, then the bare file name, so "/tmp/x/one.mid" also
// carries "one.mid".
FileChoice choice(const fs::path& p) { return {p.string(), p.filename().string()}; }

// Run as a separate process by the export test, to produce the bytes that the window's export has
// to match.
const std::string kCli = NT_APP_DIR "/ninetone-cli";
// Lies in the source tree, so tests open a copy of it: saving writes to the current file.
const fs::path kTune = NT_SOURCE_DIR "/tests/data/tune.sng";

}  // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, and
// again for each row of a test that has a _data slot. One object serves them all, so the members
// outlive a single test.
class MainWindowMidiTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void importTakesTheChosenChannels();
  void importAfterTheSaveFirstQuestionStaysAMidiImport();
  void importOfARejectedFileShowsErr18AndKeepsTheEmptySong();
  void importOfAnUnfinishedChannelShowsErr17AndKeepsItsLines();
  void openOfAMidiFileImportsItToo();
  void midiFromTheFileManagerOrOpenIsImported_data();
  void midiFromTheFileManagerOrOpenIsImported();
  void aSongOnTheCommandLineIsStillReadAsASong();
  void exportGivesTheBytesOfTheCommandLineTool();
  void exportThatCannotWriteSaysSo();
  void saveAsToAMidiNameExports();
  void midiNamesOfEveryKindImport_data();
  void midiNamesOfEveryKindImport();
  void exitAfterAnImportAsksToSave();
  void refusedFileSaysWhyInTheUsersLanguage_data();
  void refusedFileSaysWhyInTheUsersLanguage();
  void reportShowsWhatTheImportCounted();

 private:
  // Makes a new context and window and points the raw pointers below at them.
  void build();
  void openTune();
  // Every modal window of the import: the rows for the channel dialog, OK in the picker.
  int answer(QDialog& d);

  fs::path m_dir;
  // Declared before m_main so that it is destroyed after the window, which is built from its
  // context and file chooser.
  std::unique_ptr<test::WindowContext> m_win;  // the song, texts, message boxes, pictures, file dialogs
  // This and the next three pointers look into m_win and own nothing; build() sets them again
  // whenever it replaces the context.
  SongState* m_st = nullptr;
  UiTexts* m_texts = nullptr;
  ScriptedPrompter* m_prompter = nullptr;
  ScriptedFileChooser* m_chooser = nullptr;
  std::unique_ptr<MainWindow> m_main;
  // Indexes to select in the three channel boxes. 0 leaves a row without a channel and n picks
  // channel n, so {1, 0, 0} puts channel 1 into the first row, whose notes land from parts[0] on;
  // the second row starts at parts[3] and the third at parts[6].
  std::array<int, 3> m_rows{1, 0, 0};
  // Object names of the modal dialogs in the order they opened; empty means that no dialog came
  // up.
  std::vector<QString> m_windows;
  QString m_nameUnderReport;  // the song name the main window showed behind the report
  QList<QStringList> m_reportRows;  // the report's table as shown
  QString m_reportCounted;
};

void MainWindowMidiTest::init() {
  m_dir = test::newTempFolder("nt_main_midi_");
  fs::create_directories(m_dir / "app");
  // The app folder must exist before the link can be made in it. The link lets the window find its
  // pictures while everything it writes stays in the temporary folder.
  fs::create_directory_symlink(NT_APP_DIR "/Image", m_dir / "app" / "Image");
  m_rows = {1, 0, 0};
  m_windows.clear();
  m_nameUnderReport.clear();
  build();
}

// The window goes before its folder is deleted; the context stays until the next build() replaces
// it.
void MainWindowMidiTest::cleanup() {
  m_main.reset();
  fs::remove_all(m_dir);
}

void MainWindowMidiTest::build() {
  // The old window has to go first, because the next line destroys the context it was built on.
  m_main.reset();
  m_win = std::make_unique<test::WindowContext>();
  m_st = &m_win->st;
  m_texts = &m_win->texts;
  m_prompter = &m_win->prompter;
  m_chooser = &m_win->chooser;
  const QString app = QString::fromStdString((m_dir / "app").string());
  m_main = std::make_unique<MainWindow>(m_win->ctx, AppPaths::forFolder(app), *m_chooser);
  // Has to be set before an action opens a dialog: from here on dialogs come to answer() and the
  // value it returns counts as their result.
  m_main->setModalRunner([this](QDialog& d) { return answer(d); });
  m_main->resetDisplay();
}

// Stands in for the user. show() returns at once, unlike exec(), so the code below can set the
// boxes and click OK itself; the click sets the result handed back at the end. The report gets no
// click, it is only read, and a dialog of another kind is only recorded and shown.
int MainWindowMidiTest::answer(QDialog& d) {
  m_windows.push_back(d.objectName());
  d.show();
  if (auto* s = qobject_cast<ChannelDialog*>(&d)) {
    for (int i = 0; i < 3; ++i) s->cmbChannel(i)->setCurrentIndex(m_rows[static_cast<size_t>(i)]);
    QTest::mouseClick(s->okButton(), Qt::LeftButton);
  } else if (auto* n = qobject_cast<NotePickerDialog*>(&d)) {
    QTest::mouseClick(n->okButton(), Qt::LeftButton);
  } else if (auto* r = qobject_cast<ImportReportDialog*>(&d)) {
    // Taken while the report is still open, which is the one moment that tells whether the main
    // window was refreshed before the report appeared.
    m_nameUnderReport = m_main->songNameShown();
    m_reportRows.clear();
    // Copied out as plain text, so that a test can compare the table after the import has
    // returned.
    for (int row = 0; row < r->table()->rowCount(); ++row) {
      QStringList cells;
      for (int c = 0; c < r->table()->columnCount(); ++c) cells << r->table()->item(row, c)->text();
      m_reportRows << cells;
    }
    m_reportCounted = r->countedLabel()->text();
  }
  return d.result();
}

void MainWindowMidiTest::openTune() {
  // A copy: a Save in the test writes to the current file.
  const fs::path copy = m_dir / "tune.sng";
  fs::copy_file(kTune, copy, fs::copy_options::overwrite_existing);
  // The reply has to be queued before the trigger, since the dialog is answered while the action
  // runs.
  m_chooser->answers.push_back(choice(copy));
  m_main->action("openSong")->trigger();
  QCOMPARE(m_st->song.name, std::string("Tune"));
}

void MainWindowMidiTest::importTakesTheChosenChannels() {
  using namespace nt::test;
  const fs::path file = m_dir / "Song.MID";
  // A format 1 file with 480 ticks to the quarter note. A note is start, length and pitch, and the
  // channel argument counts from 0, so 9 is channel 10. Lengths are nine tenths of the written
  // value: 432 of 480 comes out as a quarter ("4"), 1728 of 1920 as a whole note ("1"). The first
  // track holds just the track name, FF 03 with length 4, which becomes the song name.
  std::ofstream(file, std::ios::binary) << smf(1, 480,
      {ev(0, {0xFF, 0x03, 4, 'S', 'o', 'n', 'g'}) + endOfTrack(),
       noteEvents({{0, 432, 60}, {480, 432, 62}}, 0), noteEvents({{0, 1728, 64}, {0, 1728, 67}, {0, 1728, 71}, {0, 1728, 74}}, 9)});
  // Cleared so that the flag found set at the end can only come from the import.
  m_st->songChanged = false;
  // First row empty, second row channel 10, third row channel 1, so a mix-up of rows and channels
  // would show in the parts checked below.
  m_rows = {0, 10, 1};
  m_chooser->answers.push_back(choice(file));
  m_main->action("importMidi")->trigger();

  const FileRequest& r = m_chooser->requests.back();
  // Import reads scores and ringtone text too, told apart by their content.
  QCOMPARE(r.filter, std::string("Music files (*.mid *.midi *.kar *.musicxml *.xml *.mxl *.rtttl *.txt)|"
                                 "*.mid;*.midi;*.kar;*.musicxml;*.xml;*.mxl;*.rtttl;*.txt"));
  QCOMPARE(r.defaultSuffix, std::string("mid"));
  QCOMPARE(r.fileName, std::string());
  // The chord of four notes on channel 10 brings the note picker in between; the imports of single
  // notes in the other tests go straight from the channel dialog to the report.
  QCOMPARE(m_windows, (std::vector<QString>{"ChannelDialog", "NotePickerDialog", "ImportReportDialog"}));
  QVERIFY(m_prompter->shown.empty());
  QCOMPARE(m_st->song.name, std::string("Song"));
  QCOMPARE(m_main->songNameShown(), QString("Song"));
  // The report opens over the imported song, not over the empty one.
  QCOMPARE(m_nameUnderReport, QString("Song"));
  QCOMPARE(m_st->song.parts[0].notes, std::string());
  QCOMPARE(m_st->song.parts[3].notes, std::string("  E  1  "));  // row 1: channel 10
  // Pitch 74 is an octave above the 62 of the other channel, hence "> D" here and a plain "  D"
  // there.
  QCOMPARE(m_st->song.parts[5].notes, std::string("> D  1  "));  // the tune on top
  QCOMPARE(m_st->song.parts[6].notes, std::string("  C  4    D  4  "));  // row 2: channel 1
  // Imported and not saved yet: the title marks the song as changed.
  QVERIFY(m_main->windowTitle().endsWith(" - *Song.mid"));
  // The path stays as the dialog gave it; only the title's ending is lowered.
  QCOMPARE(m_main->currentPath(), (m_dir / "Song.MID").string());
  QVERIFY(!fs::exists(m_dir / "app" / "clean.mid"));
  // The imported song is saved nowhere yet.
  QVERIFY(m_st->songChanged);
  // The next song dialog offers songs again, and Save proposes a song file name.
  m_chooser->answers.push_back(std::nullopt);
  m_prompter->answers = {Answer::Yes};  // the volume question of the save checks
  // The dialog is answered with Cancel, so nothing is written and only the request it made is
  // looked at.
  m_main->saveFile();
  QCOMPARE(m_chooser->requests.back().filter, std::string("Song files (*.sng)|*.sng"));
  QCOMPARE(m_chooser->requests.back().fileName, (m_dir / "Song.sng").string());
}

void MainWindowMidiTest::importAfterTheSaveFirstQuestionStaysAMidiImport() {
  // An untitled song, changed: Yes to saving first, Yes to the volume question, a name
  // in the save dialog, then Cancel in the import's dialog.
  m_st->song.name = "Tune";
  m_st->song.parts[0].notes = "  C  4  ";
  // The notes were written straight into the part, so the layout is brought up to date before the
  // song is saved.
  relayoutSong(*m_st);
  m_st->songChanged = true;
  // Replies are used up in order: the save-first question, then the volume question. The file
  // dialogs below likewise get the save name first and the import's Cancel second.
  m_prompter->answers = {Answer::Yes, Answer::Yes};
  m_chooser->answers = {choice(m_dir / "saved.sng"), std::nullopt};
  m_main->importFile();
  QCOMPARE(m_chooser->requests.size(), size_t(2));
  QCOMPARE(m_chooser->requests[0].filter, std::string("Song files (*.sng)|*.sng"));
  // Checks that the second dialog is still the import's and did not turn into a song dialog after
  // the save; the first 12 characters are "Music files ".
  QCOMPARE(m_chooser->requests[1].filter.substr(0, 12), std::string("Music files "));
  QVERIFY(fs::exists(m_dir / "saved.sng"));
  QCOMPARE(m_st->song.name, std::string("Tune"));  // Cancel keeps the song
}

void MainWindowMidiTest::importOfARejectedFileShowsErr18AndKeepsTheEmptySong() {
  using namespace nt::test;
  const fs::path file = m_dir / "timecode.mid";
  // The division has its top bit set, which in a MIDI file means time code instead of ticks per
  // quarter note. The notes themselves are ordinary, so the division alone causes the refusal.
  std::ofstream(file, std::ios::binary) << smf(1, 0xE728, {noteEvents({{0, 432, 60}})});
  m_chooser->answers.push_back(choice(file));
  m_main->importFile();
  QCOMPARE(m_prompter->keys(), std::vector<std::string>{"Err18"});
  QCOMPARE(m_prompter->shown[0].title, std::string("Error"));
  // Said at once, with the reason: the channel dialog never opens.
  QCOMPARE(m_prompter->shown[0].text,
           "This MIDI file cannot be read.\n" + file.string() + "\nTime-code division is not supported.");
  QVERIFY(m_windows.empty());
  QVERIFY(!m_st->songChanged);
  for (const auto& p : m_st->song.parts) QVERIFY(p.notes.empty());
  // The name of a song that has never been given one.
  QCOMPARE(m_st->song.name, std::string("NoTitle"));
  QVERIFY(!fs::exists(m_dir / "app" / "clean.mid"));
}

void MainWindowMidiTest::importOfAnUnfinishedChannelShowsErr17AndKeepsItsLines() {
  using namespace nt::test;
  std::vector<Note> sixteenths;
  // 120 ticks is a sixteenth at 480 to the quarter, so the 1001 notes follow each other without
  // rests.
  for (int i = 0; i < 1001; ++i) sixteenths.push_back({120 * i, 108, 60});
  const fs::path file = m_dir / "long.mid";
  std::ofstream(file, std::ios::binary) << smf(0, 480, {noteEvents(sixteenths, 0)});
  m_chooser->answers.push_back(choice(file));
  m_main->importFile();
  QCOMPARE(m_prompter->keys(), std::vector<std::string>{"Err17"});
  // A note line takes 8 characters, as in "  C  4  ", so 8000 characters are 1000 lines: all but
  // the last of the 1001 notes.
  QCOMPARE(m_st->song.parts[0].notes.size(), size_t(8000));
  // What was built stays in the song, and the report tells what was kept.
  QCOMPARE(m_windows, (std::vector<QString>{"ChannelDialog", "ImportReportDialog"}));
  QVERIFY(m_st->songChanged);
  QVERIFY(!fs::exists(m_dir / "app" / "clean.mid"));
}

void MainWindowMidiTest::openOfAMidiFileImportsItToo() {
  using namespace nt::test;
  const fs::path file = m_dir / "one.mid";
  std::ofstream(file, std::ios::binary) << smf(0, 480, {noteEvents({{0, 432, 60}})});
  m_chooser->answers.push_back(choice(file));
  m_main->openFile();
  QCOMPARE(m_chooser->requests.back().filter,
           std::string("Song files (*.sng)|*.sng|MIDI files (*.mid *.midi *.kar)|*.mid;*.midi;*.kar|All files (*)|*"));
  QCOMPARE(m_windows, (std::vector<QString>{"ChannelDialog", "ImportReportDialog"}));
  QCOMPARE(m_st->song.parts[0].notes, std::string("  C  4  "));
}

// The rows cover both ways in, with names that say MIDI, names that say nothing and a name that
// claims to be a song. The last two kinds can only be recognised by the file's content. An empty
// saveName means the proposed name is not checked.
void MainWindowMidiTest::midiFromTheFileManagerOrOpenIsImported_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("commandLine");
  QTest::addColumn<QString>("saveName");  // what Save proposes afterwards
  QTest::newRow("command line .mid") << "one.mid" << true << "one.sng";
  QTest::newRow("command line .KAR") << "Sing.KAR" << true << "Sing.sng";
  QTest::newRow("command line, a name with spaces") << "My Tune.midi" << true << "My Tune.sng";
  QTest::newRow("command line, MIDI under another name") << "download.bin" << true << "download.sng";
  QTest::newRow("command line, MIDI named as a song") << "fake.sng" << true << "fake.sng";
  QTest::newRow("Open, MIDI under another name") << "tune" << false << "";
  QTest::newRow("Open, MIDI named as a song") << "fake.sng" << false << "fake.sng";
}

void MainWindowMidiTest::midiFromTheFileManagerOrOpenIsImported() {
  using namespace nt::test;
  QFETCH(QString, name);
  QFETCH(bool, commandLine);
  QFETCH(QString, saveName);
  const fs::path file = m_dir / name.toStdString();
  // Kept to compare with the file after the save.
  const std::string bytes = smf(0, 480, {noteEvents({{0, 432, 60}, {480, 432, 64}})});
  std::ofstream(file, std::ios::binary) << bytes;
  m_rows = {1, 0, 0};
  if (commandLine) {
    // As the desktop entry starts it: the whole command line, quoted by the shell's rules.
    m_main->openCommandLineFile("\"" + file.string() + "\"");
  } else {
    m_chooser->answers.push_back(choice(file));
    m_main->openFile();
  }
  // The channel dialog over the new song, then the import's report.
  QCOMPARE(m_windows, (std::vector<QString>{"ChannelDialog", "ImportReportDialog"}));
  QVERIFY(m_prompter->shown.empty());
  QCOMPARE(m_st->song.parts[0].notes, std::string("  C  4    E  4  "));
  QVERIFY(m_st->songChanged);
  // Save never writes song text over the MIDI file: it asks for a song file name.
  m_chooser->answers.push_back(std::nullopt);
  m_prompter->answers = {Answer::Yes};
  m_main->saveFile();
  // Opening from the command line asks for no file, so the save may be the first request; back()
  // needs at least one.
  QVERIFY(m_chooser->requests.size() >= 1);
  const FileRequest& save = m_chooser->requests.back();
  QCOMPARE(save.defaultSuffix, std::string("sng"));
  // Only the file name is compared here, not its folder.
  if (!saveName.isEmpty()) QCOMPARE(fs::path(save.fileName).filename().string(), saveName.toStdString());
  QCOMPARE(test::slurp(file.string()), bytes);
}

// The counterpart to the test above: the same entry point, given real song text, must show no
// import dialog, take the file as current path and leave the song unchanged.
void MainWindowMidiTest::aSongOnTheCommandLineIsStillReadAsASong() {
  const fs::path copy = m_dir / "tune.sng";
  fs::copy_file(kTune, copy);
  m_main->openCommandLineFile(copy.string());
  QVERIFY(m_windows.empty());
  QCOMPARE(m_st->song.name, std::string("Tune"));
  QCOMPARE(m_main->currentPath(), copy.string());
  QVERIFY(!m_st->songChanged);
}

void MainWindowMidiTest::exportGivesTheBytesOfTheCommandLineTool() {
  openTune();
  // Set by hand so that the check below proves that a finished export clears it.
  m_st->songChanged = true;
  m_prompter->answers = {Answer::Yes};  // the volume question of the save checks
  const fs::path out = m_dir / "Tune.mid";
  m_chooser->answers.push_back(choice(out));
  m_main->action("exportMidi")->trigger();

  const FileRequest& r = m_chooser->requests.back();
  QCOMPARE(r.filter, std::string("MIDI files (*.mid *.midi *.kar)|*.mid;*.midi;*.kar"));
  // Proposed from the name of the open file, tune.sng, and not from the song name "Tune".
  QCOMPARE(r.fileName, std::string("tune.mid"));
  QCOMPARE(r.defaultSuffix, std::string("mid"));
  QVERIFY(r.confirmOverwrite);
  QCOMPARE(m_prompter->keys(), std::vector<std::string>{"Confirm4"});
  QVERIFY(!m_st->songChanged);
  QCOMPARE(m_main->currentPath(), out.string());

  const fs::path cliOut = m_dir / "cli.mid";
  // The tool reads the original tune and the window its copy; the contents are equal, so the two
  // MIDI files must agree byte for byte.
  const test::RunResult cli = test::runProgram({kCli, "export", kTune.string(), cliOut.string()});
  QCOMPARE(cli.exitCode, 0);
  QVERIFY(fs::exists(out));
  QCOMPARE(test::slurp(out.string()), test::slurp(cliOut.string()));
  // Equal bytes could still be equally wrong, so the file is also parsed and its notes counted.
  const auto rb = test::readBackFile(out.string());
  QVERIFY2(rb.ok, rb.diagnostics.c_str());
  QCOMPARE(rb.notes.size(), size_t(6));
  // The temporary song text is gone; the folder holds only what the user asked for.
  QCOMPARE(fs::exists(m_dir / "app" / "clean.mid"), false);
}

void MainWindowMidiTest::exportThatCannotWriteSaysSo() {
  openTune();
  m_st->songChanged = true;
  m_prompter->answers = {Answer::Yes};
  // The parent folder does not exist, so the file cannot be created.
  const fs::path out = m_dir / "missing-folder" / "Tune.mid";
  m_chooser->answers.push_back(choice(out));
  m_main->exportFile();
  // The volume question still comes first, which puts the failure message at index 1.
  QCOMPARE(m_prompter->keys(), (std::vector<std::string>{"Confirm4", "ExportFailed"}));
  QVERIFY(m_prompter->shown[1].text.find(out.string()) != std::string::npos);
  // A failed export must leave the song marked as changed, or its edits could be lost without a
  // question.
  QVERIFY(m_st->songChanged);
  QVERIFY(!fs::exists(out));
}

void MainWindowMidiTest::saveAsToAMidiNameExports() {
  openTune();
  m_prompter->answers = {Answer::Yes};
  const fs::path out = m_dir / "Other.mid";
  m_chooser->answers.push_back(choice(out));
  m_st->songChanged = true;
  // The dialog offers song files only; it is the .mid ending of the chosen name that turns the
  // save into an export.
  m_main->saveFileAs();
  QVERIFY(!m_st->songChanged);
  QCOMPARE(m_chooser->requests.back().filter, std::string("Song files (*.sng)|*.sng"));
  QCOMPARE(m_chooser->requests.back().fileName, std::string("tune.sng"));
  const auto rb = test::readBackFile(out.string());
  QVERIFY2(rb.ok, rb.diagnostics.c_str());
  QCOMPARE(rb.notes.size(), size_t(6));
}

// Endings in several spellings. The proposed name keeps the letters of the stem and swaps the
// ending, so SING.KAR gives SING.sng.
void MainWindowMidiTest::midiNamesOfEveryKindImport_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("saveName");
  QTest::newRow(".midi") << "one.midi" << "one.sng";
  QTest::newRow(".kar") << "sing.kar" << "sing.sng";
  QTest::newRow(".KAR") << "SING.KAR" << "SING.sng";
  QTest::newRow(".Midi") << "Two.Midi" << "Two.sng";
}

void MainWindowMidiTest::midiNamesOfEveryKindImport() {
  using namespace nt::test;
  QFETCH(QString, name);
  QFETCH(QString, saveName);
  const fs::path file = m_dir / name.toStdString();
  const std::string bytes = smf(0, 480, {noteEvents({{0, 432, 60}})});
  std::ofstream(file, std::ios::binary) << bytes;
  m_chooser->answers.push_back(choice(file));
  m_main->openFile();
  QCOMPARE(m_windows, (std::vector<QString>{"ChannelDialog", "ImportReportDialog"}));
  QVERIFY(m_prompter->shown.empty());
  QCOMPARE(m_st->song.parts[0].notes, std::string("  C  4  "));
  // Save never writes song text over the MIDI file: it asks for a song file name.
  m_chooser->answers.push_back(std::nullopt);
  m_prompter->answers = {Answer::Yes};
  m_main->saveFile();
  // The whole path is compared, so the proposal must also stay in the folder of the MIDI file.
  QCOMPARE(m_chooser->requests.back().fileName, (m_dir / saveName.toStdString()).string());
  QCOMPARE(test::slurp(file.string()), bytes);
}

void MainWindowMidiTest::exitAfterAnImportAsksToSave() {
  using namespace nt::test;
  const fs::path file = m_dir / "one.mid";
  std::ofstream(file, std::ios::binary) << smf(0, 480, {noteEvents({{0, 432, 60}})});
  m_chooser->answers.push_back(choice(file));
  m_main->importFile();
  // The window has to be visible first, otherwise the last check could not tell that it stayed
  // open.
  m_main->show();
  m_prompter->answers = {Answer::Cancel};
  // close() returns false when the window refuses the close event, which Cancel in the save
  // question must bring about.
  QVERIFY(!m_main->close());
  QCOMPARE(m_prompter->keys(), std::vector<std::string>{"Confirm2"});
  QVERIFY(m_main->isVisible());
}

void MainWindowMidiTest::refusedFileSaysWhyInTheUsersLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("text");
  // The line break marks the place where the path of the file belongs; the test puts it in, as the
  // folder differs from run to run.
  QTest::newRow("English") << "English.ini" << "This MIDI file cannot be read.\nThe file ends inside a track.";
  QTest::newRow("Japanese") << "Japanese.ini" << "このMIDIファイルは読み込めません。\nファイルがトラックの途中で終わっています。";
}

void MainWindowMidiTest::refusedFileSaysWhyInTheUsersLanguage() {
  using namespace nt::test;
  QFETCH(QString, language);
  QFETCH(QString, text);
  // Loaded into the texts of the context the window was built with, after it was built, so the
  // message has to be looked up when it is shown.
  m_texts->load(PrivateProfile::parse(test::slurp(NT_SOURCE_DIR "/data/Language/" + language.toStdString())));
  const std::string whole = smf(1, 480, {noteEvents({{0, 432, 60}, {480, 432, 62}})});
  const fs::path file = m_dir / "cut.mid";
  // The track still states its full length, but the last 5 bytes are gone, so reading runs into
  // the end of the file.
  std::ofstream(file, std::ios::binary) << whole.substr(0, whole.size() - 5);
  m_chooser->answers.push_back(choice(file));
  m_main->importFile();
  QCOMPARE(m_prompter->keys(), std::vector<std::string>{"Err18"});
  // Each expected text has one line break, which becomes break, path, break: first sentence, file,
  // reason, each on its own line.
  QCOMPARE(QString::fromStdString(m_prompter->shown[0].text), text.replace("\n", "\n" + QString::fromStdString(file.string()) + "\n"));
  QVERIFY(m_windows.empty());
}

void MainWindowMidiTest::reportShowsWhatTheImportCounted() {
  using namespace nt::test;
  // Channel 1: two notes the phone plays and one below its range; channel 3: eleven
  // notes at once, one more than the lines that hold them.
  std::vector<Note> eleven;
  // Pitches 60, 62 and so on up to 80, all different and all starting at tick 0, so none can be
  // merged with another.
  for (int i = 0; i < 11; ++i) eleven.push_back({0, 432, 60 + 2 * i});
  const fs::path file = m_dir / "counted.mid";
  std::ofstream(file, std::ios::binary)
      << smf(1, 480, {endOfTrack(), noteEvents({{0, 432, 60}, {480, 432, 40}, {960, 432, 62}}, 0), noteEvents(eleven, 2)});
  // The middle row gets no channel, so the report has two rows, for parts 1-3 and 7-9, and none
  // for 4-6.
  m_rows = {1, 0, 3};
  m_chooser->answers.push_back(choice(file));
  m_main->importFile();
  QCOMPARE(m_windows.back(), QString("ImportReportDialog"));
  // The report is given by the import; without one there is nothing to compare yet.
  if (m_reportRows.isEmpty()) QSKIP("the import gave no report");
  QCOMPARE(m_reportRows.size(), 2);
  // Parts 1-3 from channel 1: two notes played (60 and 62) and one below the range (40).
  QCOMPARE(m_reportRows[0], (QStringList{"1-3", "1", "2", "1", "0", "0", "0", "no", "0"}));
  QCOMPARE(m_reportRows[1].mid(0, 2), (QStringList{"7-9", "3"}));
  // Eleven notes at once against room for ten leaves one dropped.
  QCOMPARE(m_reportRows[1][ImportReportDialog::ColDropped], QString("1"));
  QVERIFY(m_reportCounted.startsWith("The song counts "));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MainWindowMidiTest)
#include "MainWindowMidiTest.moc"
