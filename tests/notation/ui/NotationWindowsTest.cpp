// The parts dialog, and scores and ringtone text through the main window's Open,
// Import and Export, with scripted dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "../../ProgramRun.h"
#include "../ScoreFixtures.h"
#include "app/ui/MainWindow.h"
#include "tests/WindowContext.h"
#include "tests/TempFolder.h"
#include "base/PrivateProfile.h"
#include "base/UserFile.h"
#include "base/ScriptedFileChooser.h"
#include "base/ScriptedPrompter.h"
#include "midi/import/ui/ImportReportDialog.h"
#include "midi/import/ui/NotePickerDialog.h"
#include "notation/Rtttl.h"
#include "notation/ui/PartsDialog.h"
#include "texts/UiTexts.h"
#include "widgets/PictureStore.h"

using namespace nt;
namespace fs = std::filesystem;

namespace {

// Drives the main window and the parts dialog as a user would, with the dialogs answered by
// script. A test first sets the rows, the tune or the cancel flag, queues a file path and any
// message box answers, and then triggers an import, open or export. The window hands its modal
// dialogs to answer(), which notes their names, presses the buttons and copies what the report
// showed. The call returns when the dialogs are done, so the answers must be set before it and the
// song, windows and messages can be checked right after. The score built here is shared by several
// tests and has a C5 part, an E5 part and a silent part.
std::string threeParts() {
  return test::scoreXml({test::measures({test::note("C5", 8)}), test::measures({test::note("E5", 8)}),
                         test::measures({test::note("R", 8)})},
                        "<work><work-title>Trio</work-title></work>");
}

}  // namespace

// Qt Test runs the private slots as tests, except init and cleanup, which it calls before and
// after each test and each data row, and the slots ending in _data, which supply those rows. The
// members below are therefore set anew for each run.
class NotationWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void partsDialogListsThePartsAndChecksTheRows();
  void importTakesTheChosenPartsAndReports();
  void theReportTellsWhatOnlyAScoreHas_data();
  void theReportTellsWhatOnlyAScoreHas();
  void aChordOfFourAsksThePickerNamingThePart();
  void partsDialogStartsAtTheFirstNotesBar();
  void aScoreAboveTheSongCapImports_data();
  void aScoreAboveTheSongCapImports();
  void cancelInThePartsDialogKeepsTheSong();
  void openOfAScoreImportsItAndSaveAsksWhere();
  void aRefusedScoreSaysWhyAndKeepsTheSong();
  void ringtoneTextAsksWhichTune();
  void aLowTuneAsksForTheOctaveOption();
  void exportsWriteTheScoreAndTheSelectedMelody();

 private:
  std::string write(const std::string& name, const std::string& bytes);
  // Stands in for the user at a modal dialog and returns its result code.
  int answer(QDialog& d);

  fs::path m_dir;
  // Owns what the pointers below refer to, so they are valid only as long as it is and are set
  // again in init.
  std::unique_ptr<test::WindowContext> m_win;  // the song, texts, message boxes, pictures, file dialogs
  SongState* m_st = nullptr;
  UiTexts* m_texts = nullptr;
  ScriptedPrompter* m_prompter = nullptr;
  ScriptedFileChooser* m_chooser = nullptr;
  // Uses the context and the file chooser of m_win and must go before it. Its place after m_win in
  // the class gives that order of destruction too.
  std::unique_ptr<MainWindow> m_main;
  std::array<int, 3> m_rows{1, 0, 0};  // list indexes: 0 NoChoice, then the parts
  int m_tune = 0;                       // the tune list's row
  bool m_cancel = false;
  // The object names of the dialogs in the order they came up, cancelled ones included.
  std::vector<QString> m_windows;
  bool m_firstNote = false;  // the parts dialog's option
  // The last import report and note picker as shown.
  struct ShownReport {
    QStringList headers;
    std::vector<QStringList> rows;
    QStringList partLines;
    QString title, info, counted;
  } m_report;
  // The place texts of the note pickers, one for each time a picker was shown.
  QStringList m_places;
};

// Puts the scripted answers back to their defaults, so that nothing carries over from the test
// before: the first part in the first row, the first tune, no cancel, no bars left out.
void NotationWindowsTest::init() {
  m_dir = test::newTempFolder("nt_notation_ui_");
  fs::create_directories(m_dir / "app");
  m_rows = {1, 0, 0};
  m_tune = 0;
  m_cancel = false;
  m_firstNote = false;
  m_windows.clear();
  m_report = {};
  m_places.clear();
  // Replaces the last test's context. The window that used it is already gone, since cleanup has
  // reset it.
  m_win = std::make_unique<test::WindowContext>();
  m_st = &m_win->st;
  m_texts = &m_win->texts;
  m_prompter = &m_win->prompter;
  m_chooser = &m_win->chooser;
  // The program's folder lies in the temporary folder, which cleanup removes with its contents.
  m_main = std::make_unique<MainWindow>(m_win->ctx, AppPaths::forFolder(QString::fromStdString((m_dir / "app").string())),
                                        *m_chooser);
  // From here on the window's modal dialogs come to answer() and do not wait for a user.
  m_main->setModalRunner([this](QDialog& d) { return answer(d); });
  m_main->resetDisplay();
}

void NotationWindowsTest::cleanup() {
  // The window is closed before its folder is deleted.
  m_main.reset();
  fs::remove_all(m_dir);
}

// Puts a file with exactly these bytes into the test's folder, replacing one of the same name. The
// file is closed when the function ends, so its content is on disk before the caller uses the
// path.
std::string NotationWindowsTest::write(const std::string& name, const std::string& bytes) {
  const std::string path = (m_dir / name).string();
  QFile f(QString::fromStdString(path));
  f.open(QIODevice::WriteOnly);
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

// The type of the dialog decides the answer: the report is copied and confirmed, the note picker
// rejected, the parts dialog filled in and the tune list answered with the chosen row. A dialog of
// another type is not touched and gives the result it has.
int NotationWindowsTest::answer(QDialog& d) {
  m_windows.push_back(d.objectName());
  if (auto* r = qobject_cast<ImportReportDialog*>(&d)) {
    // Only the last report is kept, so a second import in a test does not add to the rows of the
    // first.
    m_report = {};
    m_report.title = r->windowTitle();
    m_report.info = r->findChild<QLabel*>("lblInfo")->text();
    m_report.counted = r->countedLabel()->text();
    QTableWidget* t = r->table();
    for (int c = 0; c < t->columnCount(); ++c) m_report.headers << t->horizontalHeaderItem(c)->text();
    for (int row = 0; row < t->rowCount(); ++row) {
      QStringList cells;
      for (int c = 0; c < t->columnCount(); ++c) cells << t->item(row, c)->text();
      m_report.rows.push_back(cells);
    }
    for (QLabel* l : r->partLabels()) m_report.partLines << l->text();
    QTest::mouseClick(r->okButton(), Qt::LeftButton);
    return d.result();
  }
  if (auto* n = qobject_cast<NotePickerDialog*>(&d)) {
    m_places << n->placeLabel()->text();
    return QDialog::Rejected;  // the automatic choice stands
  }
  if (auto* p = qobject_cast<PartsDialog*>(&d)) {
    // These are list indexes, one above the part's index: 2 picks the score's second part and 0
    // leaves the row empty.
    for (int i = 0; i < 3; ++i) p->partList(i)->setCurrentIndex(m_rows[static_cast<size_t>(i)]);
    p->firstNoteOption()->setChecked(m_firstNote);
    // The click goes to the real button. An OK button that the dialog keeps disabled ignores it,
    // so a wrong choice of rows cannot pass as accepted.
    QTest::mouseClick(m_cancel ? p->cancelButton() : p->okButton(), Qt::LeftButton);
  } else if (auto* t = qobject_cast<QInputDialog*>(&d)) {
    if (m_cancel) return QDialog::Rejected;
    // The input dialog takes the text of an entry, not its row, so the text is looked up first.
    t->setTextValue(t->comboBoxItems().at(m_tune));
    return QDialog::Accepted;
  }
  return d.result();
}

// Works on the dialog alone, without a main window, and follows the OK button and the marks
// through a series of choices.
void NotationWindowsTest::partsDialogListsThePartsAndChecksTheRows() {
  const ScoreReadResult r = readScore(threeParts());
  QVERIFY(r.ok());
  PartsDialog d(r.score, nullptr, m_texts);
  QCOMPARE(d.windowTitle(), QString("Select import score parts"));
  QCOMPARE(d.partTable()->rowCount(), 3);
  QCOMPARE(d.partTable()->item(0, PartsDialog::ColName)->text(), QString("Part 1"));
  // The dialog writes MusicXML's E5 as E6. The part has one note, so the range starts and ends on
  // it.
  QCOMPARE(d.partTable()->item(1, PartsDialog::ColRange)->text(), QString("E6\u2013E6"));
  QCOMPARE(d.partTable()->item(1, PartsDialog::ColInRange)->text(), QString("100%"));
  QCOMPARE(d.partTable()->item(2, PartsDialog::ColNotes)->text(), QString("no notes"));
  // The three parts and the entry for no choice.
  QCOMPARE(d.partList(0)->count(), 4);
  QVERIFY(!d.okButton()->isEnabled());  // nothing chosen yet
  // Index 2 in the first and the third row chooses the same part twice. Both rows are marked, the
  // empty one between them is not, and OK stays off until one of them is cleared.
  d.partList(0)->setCurrentIndex(2);
  d.partList(2)->setCurrentIndex(2);
  QVERIFY(d.isMarked(0) && !d.isMarked(1) && d.isMarked(2));
  QVERIFY(!d.okButton()->isEnabled());
  d.partList(2)->setCurrentIndex(0);
  QVERIFY(d.okButton()->isEnabled());
  // The argument counts like the lists, so 1 means part index 0. The first row already holds part
  // index 1, so the second row takes it.
  d.takePart(1);  // a double click: the first free row takes it
  QCOMPARE(d.choice().rows, (std::array<int, 3>{1, 0, kNoPart}));
  d.takePart(2);  // already chosen: nothing moves
  QCOMPARE(d.choice().rows, (std::array<int, 3>{1, 0, kNoPart}));

  // A score of one part has it chosen already.
  PartsDialog one(readScore(test::scoreXml({test::measures({test::note("C5", 8)})})).score, nullptr, m_texts);
  QVERIFY(one.okButton()->isEnabled());
  QCOMPARE(one.choice().rows[0], 0);
}

// The rows cross the parts: the second part goes to melodies 1 to 3 and the first to 4 to 6. The
// report follows the rows, not the order in the score.
void NotationWindowsTest::importTakesTheChosenPartsAndReports() {
  m_rows = {2, 1, 0};
  m_chooser->answer(write("trio.musicxml", threeParts()));
  // The action for MIDI files also takes a score.
  m_main->action("importMidi")->trigger();
  QCOMPARE(m_windows, (std::vector<QString>{"PartsDialog", "ImportReportDialog"}));
  QCOMPARE(m_st->song.name, std::string("Trio"));
  QCOMPARE(m_st->song.parts[0].notes, std::string("> E  1  "));
  QCOMPARE(m_st->song.parts[0].name, std::string("Part 2"));
  QCOMPARE(m_st->song.parts[3].notes, std::string("> C  1  "));
  // An import counts as a change to the song, so the user can be asked to save it.
  QVERIFY(m_st->songChanged);
  QCOMPARE(m_main->songNameShown(), QString("Trio"));
  // The MIDI import's report window, a row a part.
  QVERIFY(m_prompter->shown.empty());
  QCOMPARE(m_report.title, QString("Import Report"));
  QCOMPARE(m_report.info, QString("What the import took from each chosen part:"));
  QCOMPARE(m_report.headers[ImportReportDialog::ColChannel], QString("Part"));
  QCOMPARE(m_report.headers[ImportReportDialog::ColDropped], QString("Dropped (over nine at once)"));
  QCOMPARE(m_report.rows.size(), size_t(2));
  QCOMPARE(m_report.rows[0], (QStringList{"1-3", "2  Part 2", "1", "0", "0", "0", "0", "no", "0"}));
  QCOMPARE(m_report.rows[1], (QStringList{"4-6", "1  Part 1", "1", "0", "0", "0", "0", "no", "0"}));
  // The lines under the table tell what only a score has, and there are none when nothing was
  // moved or left out.
  QVERIFY(m_report.partLines.isEmpty());
  QCOMPARE(m_report.counted, QString("The song counts 2 notes; the phone takes at most 340."));
}

// The expected texts stand here in full for two languages, so that the numbers are also checked in
// their place within each sentence.
void NotationWindowsTest::theReportTellsWhatOnlyAScoreHas_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("info");
  QTest::addColumn<QString>("part");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("English") << "English.ini" << "What the import took from each chosen part:" << "Part"
                           << QStringList{"Part 1: 1 notes moved back to the song's grid (values it cannot hold)",
                                          "Part 1: 2 grace, cue or percussion notes left out"};
  QTest::newRow("Japanese") << "Japanese.ini" << "選んだパートごとの取り込み結果:" << "パート"
                            << QStringList{"パート 1: 曲の格子に合わせて動かした音符 1(曲で表せない音価)",
                                           "パート 1: 省いた装飾音・キュー音・打楽器の音符 2"};
}

// The same score is imported in both languages. One note is moved to the grid, and a grace note
// and a cue note are left out, which gives the 1 and the 2 in the expected lines.
void NotationWindowsTest::theReportTellsWhatOnlyAScoreHas() {
  QFETCH(QString, language);
  QFETCH(QString, info);
  QFETCH(QString, part);
  QFETCH(QStringList, lines);
  // The texts change after the window was built, and the dialogs opened later must show the new
  // language.
  m_texts->load(PrivateProfile::parse(test::slurp(NT_SOURCE_DIR "/data/Language/" + language.toStdString())));
  // A quintuplet's first note ends between the lines; a grace note and a cue note.
  const std::string five = "<time-modification><actual-notes>5</actual-notes><normal-notes>4</normal-notes></time-modification>";
  // With 20 divisions a quarter a sixteenth is 5, so the C of length 4 ends between two lines. The
  // rest of 16 completes that quarter, the cue note takes the next one and G fills the last two,
  // so the bar comes to 80.
  const std::string notes = "<note><grace/><pitch><step>D</step><octave>5</octave></pitch><type>16th</type></note>" +
                            test::note("C5", 4, five) + test::note("R", 16) +
                            "<note><cue/><pitch><step>E</step><octave>5</octave></pitch><duration>20</duration></note>" +
                            test::note("G5", 40);
  m_chooser->answer(write("odd.musicxml", test::scoreXml({test::measures(
                                              {notes}, "<attributes><divisions>20</divisions></attributes>")})));
  m_main->importFile();
  QCOMPARE(m_windows.back(), QString("ImportReportDialog"));
  QCOMPARE(m_report.info, info);
  QCOMPARE(m_report.headers[ImportReportDialog::ColChannel], part);
  QCOMPARE(m_report.partLines, lines);
}

// The picker is asked for a chord in the score's second part, chosen in the first row. The place
// it shows must name the part by its number in the score, 2, and not by the row.
void NotationWindowsTest::aChordOfFourAsksThePickerNamingThePart() {
  using test::note;
  const std::string chord = note("C5", 8) + note("E5", 8, "<chord/>") + note("G5", 8, "<chord/>") + note("B5", 8, "<chord/>");
  m_rows = {2, 0, 0};
  m_chooser->answer(write("chords.musicxml", test::scoreXml({test::measures({note("C5", 8)}), test::measures({chord})})));
  m_main->importFile();
  QCOMPARE(m_places, QStringList{"Bar 1, beat 1, part 2"});
  // The automatic choice keeps the tune on top, the highest, the lowest, the highest of the rest.
  std::array<std::string, 3> melodies{m_st->song.parts[0].notes, m_st->song.parts[1].notes, m_st->song.parts[2].notes};
  std::sort(melodies.begin(), melodies.end());
  QCOMPARE(melodies, (std::array<std::string, 3>{"> B  1  ", "> C  1  ", "> G  1  "}));
  // Four notes at once and three lines: E is the one dropped from the chord.
  QCOMPARE(m_report.rows.at(0)[ImportReportDialog::ColFromChords], QString("1"));
}

// The note comes in the middle of the third bar. With the option, the two silent bars before go
// and the half rest in its own bar stays; without it, the rests are kept from the start.
void NotationWindowsTest::partsDialogStartsAtTheFirstNotesBar() {
  using test::note;
  const std::string late = test::scoreXml({test::measures({note("R", 8), note("R", 8), note("R", 4) + note("C5", 4)})});
  for (const bool first : {false, true}) {
    m_firstNote = first;
    // The round before has changed the song; without this the window would first ask about saving
    // it.
    m_st->songChanged = false;
    m_chooser->answer(write("late.musicxml", late));
    m_main->importFile();
    QCOMPARE(m_st->song.parts[0].notes, std::string(first ? "  R  2  > C  2  " : "  R  1    R  1    R  2  > C  2  "));
  }
}

// Covers both sides of the limit: a size a song file may not have but a score may, the cap itself,
// and one byte more.
void NotationWindowsTest::aScoreAboveTheSongCapImports_data() {
  QTest::addColumn<qint64>("bytes");
  QTest::addColumn<bool>("imported");
  QTest::newRow("larger than a song file") << qint64(kMaxSongFileBytes) + 1 << true;
  QTest::newRow("at the cap") << qint64(kMaxMidiFileBytes) << true;
  QTest::newRow("one byte above the cap") << qint64(kMaxMidiFileBytes) + 1 << false;
}

// Scores are read with a MIDI file's cap, as the CLI reads them.
void NotationWindowsTest::aScoreAboveTheSongCapImports() {
  QFETCH(qint64, bytes);
  QFETCH(bool, imported);
  std::string xml = threeParts();
  // Spaces after the root element are allowed in XML, so the score keeps its meaning while the
  // file gets the exact size wanted.
  xml.resize(static_cast<size_t>(bytes), ' ');
  m_rows = {1, 0, 0};
  m_chooser->answer(write("large.musicxml", xml));
  m_main->importFile();
  if (imported) {
    QCOMPARE(m_windows, (std::vector<QString>{"PartsDialog", "ImportReportDialog"}));
    QCOMPARE(m_st->song.parts[0].notes, std::string("> C  1  "));
  } else {
    // The size is refused before the score is shown: no parts dialog opens, one message appears
    // and the song stays empty.
    QVERIFY(m_windows.empty());
    QCOMPARE(m_prompter->shown.size(), size_t(1));
    QVERIFY(m_st->song.parts[0].notes.empty());
  }
}

// The song gets a name and a note first, so that a change would be seen. After Cancel there is no
// report and no message either.
void NotationWindowsTest::cancelInThePartsDialogKeepsTheSong() {
  m_st->song.name = "Kept";
  m_st->song.parts[0].notes = "  C  4  ";
  m_cancel = true;
  m_chooser->answer(write("trio.xml", threeParts()));
  m_main->importFile();
  QCOMPARE(m_windows, (std::vector<QString>{"PartsDialog"}));
  QCOMPARE(m_st->song.name, std::string("Kept"));
  QCOMPARE(m_st->song.parts[0].notes, std::string("  C  4  "));
  QVERIFY(m_prompter->shown.empty());
}

// Open takes a score like the import does, but the score must not become the file that Save writes
// to, since a song written there would replace it.
void NotationWindowsTest::openOfAScoreImportsItAndSaveAsksWhere() {
  m_chooser->answer(write("trio.xml", threeParts()));
  m_main->action("openSong")->trigger();
  QCOMPARE(m_st->song.parts[0].notes, std::string("> C  1  "));
  // The score is not the song's file: Save asks, proposing a song file of its name.
  QVERIFY(m_main->currentPath().empty());
  m_prompter->answers = {Answer::Yes};  // silence the melodies without notes
  // The file dialog is cancelled, so nothing is saved. The chooser still keeps the name it was
  // offered, which is what the test looks at.
  m_chooser->cancel();
  m_main->action("saveSong")->trigger();
  QCOMPARE(m_chooser->saved.back().fileName, std::string("trio.sng"));
  QVERIFY(fs::exists(m_dir / "trio.xml"));
  QCOMPARE(test::slurp((m_dir / "trio.xml").string()), threeParts());

  // Export MusicXML beside the score does not propose the score itself.
  m_st->songChanged = false;
  m_chooser->answer(write("trio.musicxml", threeParts()));
  m_main->action("openSong")->trigger();
  m_prompter->answers = {Answer::Yes};
  m_chooser->cancel();
  m_main->exportMusicXml();
  QCOMPARE(m_chooser->saved.back().initialFolder, m_dir.string() + "/");
  // The proposal is for the score's own folder, and with the plain name it would be the file just
  // opened. The addition to the name keeps the two apart.
  QCOMPARE(m_chooser->saved.back().fileName, std::string("trio (Ninetone).musicxml"));
}

// The document type declares an entity, which makes the reader refuse the file. The refusal comes
// before any dialog, its reason is part of the message, and the song keeps its name.
void NotationWindowsTest::aRefusedScoreSaysWhyAndKeepsTheSong() {
  m_st->song.name = "Kept";
  m_chooser->answer(write("bad.musicxml", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY b \"c\">]><score-partwise/>"));
  m_main->importFile();
  QVERIFY(m_windows.empty());
  QCOMPARE(m_prompter->shown.size(), size_t(1));
  QVERIFY(m_prompter->shown[0].text.find("The file cannot be imported: the file declares entities") != std::string::npos);
  QCOMPARE(m_st->song.name, std::string("Kept"));
}

void NotationWindowsTest::ringtoneTextAsksWhichTune() {
  // Row 1 is the second tune, so both the song and the report must show Second. Its tempo of 250
  // gives speed 4, and ringtone octave 6 is the song's '>' octave.
  m_tune = 1;
  m_chooser->answer(write("tunes.txt", "First:d=4,o=5,b=125:c\nSecond:d=8,o=6,b=250:e,f\n"));
  m_main->importFile();
  QCOMPARE(m_windows, (std::vector<QString>{"TuneDialog", "ImportReportDialog"}));
  QCOMPARE(m_report.rows.at(0)[ImportReportDialog::ColChannel], QString("1  Second"));
  QCOMPARE(m_st->song.name, std::string("Second"));
  QCOMPARE(m_st->song.speed, 4);
  QCOMPARE(m_st->song.parts[0].notes, std::string("> E  8  > F  8  "));

  m_cancel = true;
  m_chooser->answer(write("more.rtttl", "A:d=4,o=5,b=125:c\nB:d=4,o=5,b=125:d\n"));
  m_main->importFile();
  QCOMPARE(m_st->song.name, std::string("Second"));  // Cancel keeps the song
}

// Of c and a in ringtone octave 4, only c lies below the range, hence 1 of 2 in the question. Yes
// moves both notes up by one octave, so a loses its '<'. No leaves a where it is and makes c a
// rest.
void NotationWindowsTest::aLowTuneAsksForTheOctaveOption() {
  // Yes moves the tune up an octave; No writes its notes below the phone as rests.
  for (const bool yes : {true, false}) {
    m_prompter->shown.clear();
    m_st->songChanged = false;  // no question about saving the last import first
    // One answer is queued for each round, for the octave question.
    m_prompter->answers = {yes ? Answer::Yes : Answer::No};
    m_chooser->answer(write("low.rtttl", "Low:d=4,o=4,b=125:c,a"));
    m_main->importFile();
    QVERIFY(m_prompter->shown.size() >= 1);
    QCOMPARE(m_prompter->shown[0].text,
             std::string("1 of the tune's 2 notes lie outside the phone's range. Move the tune by whole octaves into it?"));
    QCOMPARE(m_st->song.parts[0].notes, std::string(yes ? "  C  4    A  4  " : "  R  4  < A  4  "));
  }
  // A tune within the range is not asked about.
  m_prompter->shown.clear();
  m_st->songChanged = false;
  // Forgets the dialogs of the two rounds above. A file with a single tune goes straight to the
  // report, without the tune list.
  m_windows.clear();
  m_chooser->answer(write("high.rtttl", "High:d=4,o=5,b=125:c,a"));
  m_main->importFile();
  QVERIFY(m_prompter->shown.empty());
  QCOMPARE(m_windows, (std::vector<QString>{"ImportReportDialog"}));
}

// Exports twice to MusicXML and three times to ringtone text from one song, which changes between
// the exports. The messages are cleared between the steps, so that each check sees its own step's
// messages.
void NotationWindowsTest::exportsWriteTheScoreAndTheSelectedMelody() {
  m_st->song.name = "Out";
  m_st->song.parts[0].notes = "  C  4    E  4  ";
  m_st->song.parts[1].notes = "> G  2  ";
  // The notes were written straight into the song, so it is laid out again before the export uses
  // it.
  relayoutSong(*m_st);
  m_prompter->answers = {Answer::Yes, Answer::Yes};
  m_chooser->answer((m_dir / "out.musicxml").string());
  m_main->exportMusicXml();
  // The written score is read back by the program's own reader. Two melodies have notes, and each
  // becomes a part; the empty ones are left out.
  const ScoreReadResult read = readScore(test::slurp((m_dir / "out.musicxml").string()));
  QVERIFY2(read.ok(), read.message.c_str());
  QCOMPARE(read.score.parts.size(), size_t(2));
  QCOMPARE(m_chooser->saved.back().filter, std::string("MusicXML scores (*.musicxml *.xml)|*.musicxml;*.xml"));

  m_prompter->shown.clear();  // the checks' questions
  // The selected melody counts from 1, so 2 is parts[1]. Its one half note gives the defaults in
  // the text, d=2 and o=6, and the note itself needs neither.
  m_st->selectedPart = 2;
  m_chooser->answer((m_dir / "out.rtttl").string());
  m_main->exportRingtone();
  QCOMPARE(test::slurp((m_dir / "out.rtttl").string()), std::string("Out:d=2,o=6,b=125:g\n"));
  QVERIFY(m_prompter->shown.empty());  // nothing to tell

  // What ringtone text cannot hold is told once the file is written: triplets moved
  // to the sixteenth grid, a note longer than any value split.
  m_st->song.parts[2].notes = "  C 12    D 12    E 12    F  4    G  1 =  G  1    A  2  ";
  // The three triplet eighths C, D and E are the 3 notes moved to the grid. The two tied whole
  // notes of G are one long note, which is the 1 written as several.
  relayoutSong(*m_st);
  m_st->selectedPart = 3;
  m_chooser->answer((m_dir / "cut.rtttl").string());
  m_main->exportRingtone();
  QVERIFY(fs::exists(m_dir / "cut.rtttl"));
  // What was lost is told in one message, not one for each kind.
  QCOMPARE(m_prompter->shown.size(), size_t(1));
  QCOMPARE(m_prompter->shown[0].text,
           std::string("cut.rtttl is written. Ringtone text has no ties or triplets:\n"
                       "Notes moved to the sixteenth grid (triplet eighths): 3\n"
                       "Notes longer than any value, written as several notes: 1"));
  QCOMPARE(m_prompter->shown[0].title, m_texts->messages().text(MessageKey::InformationTitle));
  m_prompter->shown.clear();

  // Both exports say when the file they replaced has other names that keep the old one.
  fs::create_hard_link(m_dir / "out.musicxml", m_dir / "link.musicxml");
  // The same file is written a second time, now that a hard link to it exists. The link goes on
  // holding the old content, and the message must say so.
  m_chooser->answer((m_dir / "out.musicxml").string());
  m_main->exportMusicXml();
  QCOMPARE(m_prompter->shown.size(), size_t(1));
  QVERIFY(m_prompter->shown[0].text.find("other names (hard links)") != std::string::npos);
  m_prompter->shown.clear();

  // A melody without notes is no ringtone; nothing is written.
  m_st->selectedPart = 5;
  m_chooser->answer((m_dir / "none.rtttl").string());
  m_main->exportRingtone();
  QVERIFY(!fs::exists(m_dir / "none.rtttl"));
  QVERIFY(m_prompter->shown.back().text.find("melody 5 has no notes") != std::string::npos);
}

// Supplies the main function, with the application object that widgets need, and runs the slots of
// the class. The class is declared in a source file and not in a header, so the code that moc
// generates for it is included below.
QTEST_MAIN(NotationWindowsTest)
#include "NotationWindowsTest.moc"
