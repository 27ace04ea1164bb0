/*
 * Works the import dialogs as a user would, with clicks, keys and grabbed pixels, and checks their
 * state, their wording and the notes they hand back. Most cases build one dialog, feed it
 * channels, candidates or a report, show it and then query it. Two cases write a small MIDI file
 * and run the whole import command, with a callback standing in for the user at each dialog. Focus
 * and visibility checks need a window that is really shown, so these cases call show() and often
 * wait for exposure first. The helpers above the class turn drawn pictures and table cells into
 * plain yes or no answers.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>

#include "../MidiFixtures.h"
#include "texts/UiTexts.h"
#include "base/ScriptedPrompter.h"
#include "base/PrivateProfile.h"
#include "widgets/PictureStore.h"
#include "midi/import/ChannelSummary.h"
#include "midi/import/ui/MidiFileCommands.h"
#include "midi/import/ui/ImportReportDialog.h"
#include "midi/import/ui/ChannelDialog.h"
#include "midi/import/ui/NotePickerDialog.h"
#include "tests/TempFolder.h"

using namespace nt;
namespace fs = std::filesystem;

// Lets a PickerKey travel inside a QVariant, so that lists of keys can be a column of a test table
// and be fetched again. The macro specialises a Qt template and therefore has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PickerKey)

namespace {

// Counts the white keys upwards from the low A, seven to an octave: "< A" is 0, then C, E, G and B
// of the unmarked octave are 2, 4, 6 and 8, and ">>B" is 22.
PickerKey white(int w) { return {false, w}; }
// Black keys have a count of their own, five to an octave: "< A#" is 0, "  C#" is 1, "  F#" is 3,
// "> F#" is 8 and ">>A#" is 15.
PickerKey black(int k) { return {true, k}; }

// Fills the slots from the front in the order given, which matters because results are compared
// slot by slot. The index is not checked, so a list must not be longer than NoteCandidates; the
// longest one here has five entries.
NoteCandidates candidatesOf(std::initializer_list<const char*> entries) {
  NoteCandidates c;
  size_t i = 0;
  for (const char* e : entries) c[i++] = e;
  return c;
}

// The colour of a widget at a point, as it is drawn.
QColor drawnColour(QWidget* w, QPoint at) { return QColor(w->grab().toImage().pixel(at)); }

// The bounds leave room for small drawing differences around pure red, yet the darker red 192, 0,
// 0 of the report's table falls outside them, as its red part is not above 200.
bool isRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool isWhite(QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

// Whether a box, as drawn on the staff, holds pixels of the chosen colour.
bool drawnChosen(PickerBox* b) {
  // The picture is taken from the parent because geometry() is given in the parent's coordinates,
  // and so it shows what staff and box paint there together. A single red pixel decides, since a
  // note head covers just part of its box.
  const QImage img = b->parentWidget()->grab(b->geometry()).toImage();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (isRed(QColor(img.pixel(x, y)))) return true;
  return false;
}

// Reads the file in binary mode so that the parser gets the bytes unchanged, line ends and
// Japanese text included. NT_SOURCE_DIR has to be a string literal, as it is joined to the path at
// compile time. A file that cannot be opened yields an empty string here, not an error.
UiTexts language(const char* file) {
  std::ifstream in(std::string(NT_SOURCE_DIR "/data/Language/") + file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  UiTexts t;
  t.load(PrivateProfile::parse(bytes));
  return t;
}

// QTableWidget::item() returns null for a cell that was never given an item, so a table under test
// must set one even where the text is empty, as for a channel without notes.
QString cell(QTableWidget* t, int row, int column) { return t->item(row, column)->text(); }

// Every heading of a table is read whole, and the table and the texts fit the window.
bool fitsWhole(const QDialog& d, QTableWidget* t, std::initializer_list<QLabel*> labels) {
  // The headings are measured in the header's own font, which need not be that of the dialog. A
  // text may be exactly as wide as its column.
  const QFontMetrics fm(t->horizontalHeader()->font());
  for (int c = 0; c < t->columnCount(); ++c)
    if (fm.horizontalAdvance(t->horizontalHeaderItem(c)->text()) > t->columnWidth(c)) return false;
  // right() is the last column of pixels inside the table, so in a window 300 wide the largest
  // value that fits is 299. The comparison holds as long as the table is a direct child of the
  // dialog.
  if (t->geometry().right() >= d.width()) return false;
  // Hidden labels are passed over, so the warning about too many notes counts only in a report
  // that shows it. The wanted width is used instead of the actual one, since a label squeezed by
  // its layout would otherwise seem to fit.
  for (QLabel* l : labels)
    if (l->isVisibleTo(&d) && l->geometry().left() + l->sizeHint().width() > d.width()) return false;
  return true;
}

// The most common colour of a picture: the background of a list item.
QRgb background(const QImage& img) {
  // Counts each colour of the picture. The map is walked in ascending order and only a greater
  // count replaces the best one, so among equally common colours the lowest value wins; an empty
  // picture gives 0.
  std::map<QRgb, int> count;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ++count[img.pixel(x, y)];
  QRgb most = 0;
  int n = 0;
  for (auto [c, k] : count)
    if (k > n) n = k, most = c;
  return most;
}

// Whether the text of a list item is readable on its background: some pixels of the
// item differ clearly in lightness from the background.
bool readable(const QImage& img) {
  // Lightness runs from 0 to 255. Black on white differs by 255, and white or black on pure red,
  // whose lightness is about 127, still differs by more than 100. Asking for eight such pixels
  // keeps a few stray ones from passing as text.
  const int bl = QColor(background(img)).lightness();
  int contrasting = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) contrasting += std::abs(QColor(img.pixel(x, y)).lightness() - bl) > 100;
  return contrasting >= 8;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot ending in
// _data first, to supply the rows for the slot of the same name. Each case makes its own dialogs,
// so no choice carries over from one to the next.
class ImportWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void channelDialogStartsWithNoChoiceAndOkDisabled();
  void channelRows_data();
  void channelRows();
  void channelDialogIsLeftOnlyWithOk();

  void pickerTakesTheTuneOnTop_data();
  void pickerTakesTheTuneOnTop();
  void pickerHoldsAtMostThreeAndOkOnlyAtThree();
  void pickerNotesAreChosenByKeyboardAndNamedForScreenReaders();
  void pickerNotesAreCutFromTheSharperSheetsAtRatioTwo();
  void pickerKeepsBothPartsOfAChosenPitch();
  void pickerWithoutAutomaticChoiceStartsEmpty();
  void pickerShowsOnlyTheCandidatesAndMarksTheChosen();

  void importAsksThePickerWindowForABigChord();

  void channelDialogShowsWhatEachChannelHolds();
  void channelDialogSpeaksTheUsersLanguage();
  void optionsAreOffByDefaultAndSetTheChoice();
  void highlightedItemOfAnOpenListIsReadable();
  void everyRefusalHasItsTextInBothLanguages();

  void pickerTellsWhereTheChordStands();
  void pickerAutoButtonKeepsAChoiceOfThree();
  void pickerAutoButtonChoosesForTheRestOfTheImport();

  void reportShowsEachChosenChannel();
  void reportWarnsOnlyAboveTheNoteLimit_data();
  void reportWarnsOnlyAboveTheNoteLimit();
  void reportSpeaksTheUsersLanguage();

 private:
  // The picture store shared by the picker cases. The case that changes the pixel ratio makes its
  // own store, so that the others keep drawing at the ratio they expect.
  PictureStore m_pictures{QStringLiteral(NT_APP_DIR "/Image"), QStringLiteral(NT_APP_DIR "/Bmp"), nullptr};
};

void ImportWindowsTest::channelDialogStartsWithNoChoiceAndOkDisabled() {
  ChannelDialog d;
  QCOMPARE(d.windowTitle(), QString("Select import MIDI channel"));
  QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
  for (int i = 0; i < 3; ++i) {
    // NoChoice stands at index 0 and the sixteen channels follow, so the index of an item is also
    // its channel number; the cases below rely on this when they set an index.
    QCOMPARE(d.cmbChannel(i)->count(), 17);
    QCOMPARE(d.cmbChannel(i)->currentText(), QString("NoChoice"));
    QCOMPARE(d.cmbChannel(i)->itemText(16), QString("16"));
    QVERIFY(!d.cmbChannel(i)->isEditable());
    // Each row is named by the melodies it fills.
    QCOMPARE(d.findChild<QLabel*>(QString("lblPart_%1").arg(i))->text(),
             QString("Melodies %1-%2").arg(3 * i + 1).arg(3 * i + 3));
  }
  QVERIFY(!d.okButton()->isEnabled());
  QVERIFY(d.okButton()->isDefault());
  // isHidden() tells whether the button itself was hidden, so it means something here although the
  // dialog has not been shown; isVisible() would be false for every button at this point.
  QVERIFY(d.findChild<QPushButton*>("cmdCancel")->isHidden());
}

void ImportWindowsTest::channelRows_data() {
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<QList<bool>>("red");
  QTest::addColumn<bool>("ok");
  // Four entries: the first is 1 in every row, and each list then gives its channel plus 1, or -1
  // for NoChoice. Channel 10 in the second list alone thus gives 1, -1, 11, -1.
  QTest::addColumn<QList<int>>("tracks");
  QTest::newRow("second row only") << QList<int>{0, 10, 0} << QList<bool>{false, false, false} << true
                                   << QList<int>{1, -1, 11, -1};
  QTest::newRow("three channels") << QList<int>{1, 2, 16} << QList<bool>{false, false, false} << true
                                  << QList<int>{1, 2, 3, 17};
  QTest::newRow("same channel twice") << QList<int>{3, 0, 3} << QList<bool>{true, false, true} << false
                                      << QList<int>{1, 4, -1, 4};
  QTest::newRow("all three the same") << QList<int>{5, 5, 5} << QList<bool>{true, true, true} << false
                                      << QList<int>{1, 6, 6, 6};
}

void ImportWindowsTest::channelRows() {
  QFETCH(QList<int>, rows);
  QFETCH(QList<bool>, red);
  QFETCH(bool, ok);
  QFETCH(QList<int>, tracks);
  ChannelDialog d;
  d.show();
  for (int i = 0; i < 3; ++i) d.cmbChannel(i)->setCurrentIndex(rows[i]);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(d.isMarked(i), red[i]);
    // The list is drawn pure red or white, as the user sees it.
    QComboBox* c = d.cmbChannel(i);
    // The point lies 28 pixels in from the right edge at half height. It has to hit bare
    // background, because a letter or the drop-down arrow drawn there would spoil the colour.
    const QColor drawn = drawnColour(c, {c->width() - 28, c->height() / 2});
    QVERIFY2(red[i] ? isRed(drawn) : isWhite(drawn), qPrintable(drawn.name()));
  }
  QCOMPARE(d.okButton()->isEnabled(), ok);
  const ChannelChoice choice = d.choice();
  for (int s = 0; s < 4; ++s) QCOMPARE(choice.tracks[static_cast<size_t>(s)], tracks[s]);
  // Setting a duplicate back to NoChoice clears the marks.
  if (!ok && rows[0] != 0) {
    d.cmbChannel(0)->setCurrentIndex(0);
    // With the first list cleared, OK depends on the other two. From 3, 0, 3 there remain 0 and 3,
    // which differ, so OK is enabled; from 5, 5, 5 there remain two fives, still a duplicate, so
    // it stays disabled.
    QCOMPARE(d.okButton()->isEnabled(), rows[1] != rows[2] || rows[1] == 0);
  }
}

void ImportWindowsTest::channelDialogIsLeftOnlyWithOk() {
  ChannelDialog d;
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // A plain QDialog rejects itself on Escape, so the dialog has to take the key for itself to be
  // still visible afterwards.
  QTest::keyClick(&d, Qt::Key_Escape);
  QVERIFY(d.isVisible());
  d.cmbChannel(1)->setCurrentIndex(4);
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(d.choice().tracks, (std::array<int, 4>{1, -1, 5, -1}));
}

void ImportWindowsTest::pickerTakesTheTuneOnTop_data() {
  QTest::addColumn<QStringList>("entries");
  QTest::addColumn<QList<PickerKey>>("chosen");
  // The highest, the lowest, then the highest of the rest.
  QTest::newRow("C E G B") << QStringList{"  C  2  ", "  E  2  ", "  G  2  ", "  B  2  "}
                           << QList<PickerKey>{white(8), white(2), white(6)};
  // C is the highest and the low A the lowest. Of A# and B the higher one is B, so A# is left out,
  // although it comes before A in the list: pitch decides, not the order of the entries.
  QTest::newRow("A A# B of the low octave and C") << QStringList{"  C  4  ", "< B  4  ", "< A# 4  ", "< A  4  "}
                                                  << QList<PickerKey>{white(2), white(0), white(1)};
  // B is the highest, F# the lowest and A# the highest of the rest, which leaves out G#,
  // black(14). White and black keys have to be compared by pitch here, since their two counts do
  // not follow one common order.
  QTest::newRow("sharps of the top octave") << QStringList{">>A# 8  ", ">>G# 8  ", ">>F# 8  ", ">>B  8  "}
                                            << QList<PickerKey>{white(22), black(13), black(15)};
}

void ImportWindowsTest::pickerTakesTheTuneOnTop() {
  QFETCH(QStringList, entries);
  QFETCH(QList<PickerKey>, chosen);
  NoteCandidates c;
  for (int i = 0; i < entries.size(); ++i) c[static_cast<size_t>(i)] = entries[i].toStdString();
  NotePickerDialog d(m_pictures);
  d.setCandidates(c);
  d.show();
  // A count of three together with three different keys found chosen proves the whole set, so the
  // key left out needs no check of its own.
  QCOMPARE(d.chosenCount(), 3);
  for (PickerKey k : chosen) QVERIFY(d.isChosen(k));
  QVERIFY(d.okButton()->isEnabled());
}

void ImportWindowsTest::pickerHoldsAtMostThreeAndOkOnlyAtThree() {
  NotePickerDialog d(m_pictures);
  d.setCandidates(candidatesOf({"  C  2  ", "  E  2  ", "  G  2  ", "  B  2  "}));
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // A fourth pitch cannot be taken while three are chosen; the click is real.
  QTest::mouseClick(d.box(white(4)), Qt::LeftButton);
  QVERIFY(!d.isChosen(white(4)));
  QCOMPARE(d.chosenCount(), 3);
  // The automatic choice was B, C and G. Giving up C leaves two and makes room for E, which was
  // refused a moment ago, so the final choice is E, G and B.
  QTest::mouseClick(d.box(white(2)), Qt::LeftButton);
  QCOMPARE(d.chosenCount(), 2);
  QVERIFY(!d.okButton()->isEnabled());
  QTest::keyClick(&d, Qt::Key_Escape);
  QVERIFY(d.isVisible());
  // A box without a candidate does nothing.
  d.pressBox(white(3));
  QCOMPARE(d.chosenCount(), 2);
  QTest::mouseClick(d.box(white(4)), Qt::LeftButton);
  QVERIFY(d.okButton()->isEnabled());
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  // OK blanks the entry that was not chosen and leaves the others in their slots; nothing moves up
  // to fill the gap.
  QCOMPARE(d.candidates(), candidatesOf({"", "  E  2  ", "  G  2  ", "  B  2  "}));
  // The choice itself is gone once OK has closed the window, so a caller has to read the outcome
  // from candidates() and not from the chosen keys.
  QCOMPARE(d.chosenCount(), 0);
  QVERIFY(!d.okButton()->isEnabled());
}

void ImportWindowsTest::pickerNotesAreChosenByKeyboardAndNamedForScreenReaders() {
  NotePickerDialog d(m_pictures);
  // The box is cleared before the candidates go in; with it checked, as it is by default, three of
  // them would be chosen already and the Space presses below would act the other way round.
  d.chkDef()->setChecked(false);  // nothing chosen at first
  d.setCandidates(candidatesOf({"  C  2  ", "  F# 2  ", "  G  2  ", "  B  2  "}));
  d.show();
  // Key focus belongs to the active window. Without this, focusWidget() could be null in the loop
  // below.
  QApplication::setActiveWindow(&d);
  QVERIFY(QTest::qWaitForWindowActive(&d));
  // Tab goes down the staff, shown notes only, then to the buttons.
  QStringList reached;
  d.box(white(8))->setFocus();
  for (int i = 0; i < 5; ++i) {
    reached << QApplication::focusWidget()->accessibleName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(reached, (QStringList{"B5", "G5", "F#5", "C5", d.findChild<QWidget*>("cmdAuto")->accessibleName()}));
  // Space chooses the note with the focus, a second Space leaves it; a screen reader
  // meets a check box.
  QWidget* g = d.box(white(6));
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Space);
  QVERIFY(d.isChosen(white(6)));
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(g);
  QCOMPARE(i->role(), QAccessible::CheckBox);
  QVERIFY(i->state().checked);
  QTest::keyClick(g, Qt::Key_Space);
  QVERIFY(!d.isChosen(white(6)));
  QVERIFY(!i->state().checked);
  // Return works like Space on a note. The keys go straight to each box, so this step does not
  // depend on the focus left by the steps before.
  for (int w : {2, 6, 8}) QTest::keyClick(d.box(white(w)), Qt::Key_Return);
  QCOMPARE(d.chosenCount(), 3);
  QVERIFY(d.okButton()->isEnabled());
}

void ImportWindowsTest::pickerNotesAreCutFromTheSharperSheetsAtRatioTwo() {
  // Each head and sharp is the same part of its sheet at either ratio.
  for (double ratio : {1.0, 2.0}) {
    // A store of its own for each ratio, set before the dialog is built, so that the heads are cut
    // from the right sheets from the start.
    PictureStore pictures(NT_APP_DIR "/Image", NT_APP_DIR "/Bmp", nullptr);
    pictures.setDevicePixelRatio(ratio);
    NotePickerDialog d(pictures);
    d.setCandidates(candidatesOf({"  C  2  ", "  F# 2  ", "> F# 2  ", "  B  2  "}));
    d.show();
    for (PickerKey key : {white(2), black(3), black(8)}) {
      const QPixmap p = d.box(key)->pixmap();
      QCOMPARE(p.devicePixelRatio(), ratio);
      // Compares the size in logical pixels, which must not change with the ratio. The F# box is
      // 17 by 7, so at ratio 2 its picture has to hold 34 by 14 real pixels.
      QCOMPARE(p.deviceIndependentSize().toSize(), d.box(key)->size());
    }
  }
}

void ImportWindowsTest::pickerKeepsBothPartsOfAChosenPitch() {
  NotePickerDialog d(m_pictures);
  d.setCandidates(candidatesOf({"  C  2  ", "  G  4  ", "  E  2  ", "  B  2  ", "  G  2  "}));
  d.show();
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  // The picker chooses pitches, not entries: B, C and G are taken and E is dropped, and both
  // entries on G stay with their different lengths. Four entries can therefore come back from a
  // choice of three.
  QCOMPARE(d.candidates(), candidatesOf({"  C  2  ", "  G  4  ", "", "  B  2  ", "  G  2  "}));
}

void ImportWindowsTest::pickerWithoutAutomaticChoiceStartsEmpty() {
  NotePickerDialog d(m_pictures);
  QVERIFY(d.chkDef()->isChecked());
  d.chkDef()->setChecked(false);
  d.setCandidates(candidatesOf({"  C  2  ", "  E  2  ", "  G  2  ", "  B  2  "}));
  d.show();
  QCOMPARE(d.chosenCount(), 0);
  QVERIFY(!d.okButton()->isEnabled());
  for (int w : {8, 2, 6}) d.pressBox(white(w));
  QVERIFY(d.okButton()->isEnabled());
}

void ImportWindowsTest::pickerShowsOnlyTheCandidatesAndMarksTheChosen() {
  NotePickerDialog d(m_pictures);
  QCOMPARE(d.size(), QSize(300, 254));
  QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
  d.setCandidates(candidatesOf({"< A  2  ", "  C# 2  ", "  F# 2  ", ">>B  2  "}));
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  int shown = 0;
  for (QObject* o : d.findChildren<PickerBox*>()) shown += static_cast<PickerBox*>(o)->isVisible();
  QCOMPARE(shown, 4);
  // Each white step up the staff is 7 pixels: from the low A at 159 to the top B at 5 there are 22
  // steps, or 154 pixels. F# sits at the height of F, step 5, so 159 - 35 = 124, and its box is
  // wider to hold the sharp.
  QCOMPARE(d.box(white(0))->geometry(), QRect(57, 159, 10, 7));
  QCOMPARE(d.box(black(3))->geometry(), QRect(72, 124, 17, 7));
  QCOMPARE(d.box(white(22))->geometry(), QRect(57, 5, 10, 7));
  // Chosen heads are drawn in colour, the one left out in black.
  QVERIFY(d.isChosen(white(0)) && d.isChosen(black(3)) && d.isChosen(white(22)));
  for (PickerKey k : {white(0), black(3), white(22)}) QVERIFY(drawnChosen(d.box(k)));
  QVERIFY(!drawnChosen(d.box(black(1))));
  d.pressBox(black(3));
  QVERIFY(!drawnChosen(d.box(black(3))));
}

void ImportWindowsTest::importAsksThePickerWindowForABigChord() {
  using namespace nt::test;
  const fs::path dir = test::newTempFolder("nt_import_ui_");
  const fs::path file = dir / "chord.mid";
  // With 480 ticks to a quarter, a 4/4 bar has 1920. The notes sound for nine tenths of their
  // written length, 1728 for a whole note and 432 for a quarter, and still have to come out as
  // full lengths. Keys 60, 64, 67 and 71 are C, E, G and B.
  std::ofstream(file, std::ios::binary)
      << smf(0, 480, {noteEvents({{0, 1728, 60}, {0, 1728, 64}, {0, 1728, 67}, {0, 1728, 71}, {1920, 432, 72}})});

  SongState st;
  newSong(st, 2);
  UiTexts texts;
  ScriptedPrompter prompter;
  std::vector<QString> windows;
  // The user chooses channel 1 in the first row, and in the picker frees C for E.
  auto run = [&](QDialog& d) {
    windows.push_back(d.objectName());
    d.show();
    if (auto* s = qobject_cast<ChannelDialog*>(&d)) {
      s->cmbChannel(0)->setCurrentIndex(1);
      QTest::mouseClick(s->okButton(), Qt::LeftButton);
    } else if (auto* n = qobject_cast<NotePickerDialog*>(&d)) {
      // The order matters: three pitches are chosen already, so E would be refused if C were not
      // given up first.
      n->pressBox(white(2));
      n->pressBox(white(4));
      QTest::mouseClick(n->okButton(), Qt::LeftButton);
    }
    return d.result();
  };
  // The callback takes the place of showing each dialog and waiting for the user; what it returns
  // is the result the import acts on.
  const MidiCommandContext ctx{UiContext{st, texts, prompter, m_pictures}, dir.string(), nullptr, run, {}};
  QVERIFY(runMidiImport(ctx, file.string()));
  QCOMPARE(windows, (std::vector<QString>{"ChannelDialog", "NotePickerDialog", "ImportReportDialog"}));
  QVERIFY(prompter.shown.empty());
  // The single note after the chord goes to the first line, behind the E that now leads it, while
  // the other two lines end with their chord notes.
  QCOMPARE(st.song.parts[0].notes, std::string("  E  1  > C  4  "));
  QCOMPARE(st.song.parts[1].notes, std::string("  G  1  "));
  QCOMPARE(st.song.parts[2].notes, std::string("  B  1  "));
  QVERIFY(!fs::exists(dir / "clean.mid"));
  fs::remove_all(dir);
}

void ImportWindowsTest::channelDialogShowsWhatEachChannelHolds() {
  using namespace nt::test;
  // Builds a track name, then a program change to 73, the flute, on channel 1 and one to 0 on
  // channel 10. The low half of the status byte is the channel counted from 0, as is the last
  // argument of noteEvents.
  const std::string lead = ev(0, {0xFF, 0x03, 4, 'L', 'e', 'a', 'd'}) + ev(0, {0xC0, 73}) + ev(0, {0xC9, 0}) +
                           noteEvents({{0, 96, 60}, {96, 96, 67}}, 0);
  const std::string bass = ev(0, {0xFF, 0x03, 4, 'B', 'a', 's', 's'}) + noteEvents({{0, 96, 40}, {96, 96, 60}}, 3);
  const MidiFileSummary summary =
      summariseMidi(smf(1, 96, {lead, bass, noteEvents({{0, 96, 36}, {0, 96, 42}, {96, 96, 36}}, 9)}));
  QVERIFY(summary.accepted());
  ChannelDialog d(nullptr, &summary);
  QTableWidget* t = d.channelTable();
  QCOMPARE(t->rowCount(), 16);
  QCOMPARE(t->columnCount(), int(ChannelDialog::ColumnCount));
  struct Row {
    int row;
    QStringList cells;
  };
  // The percentage is the share of notes within range: 60 and 67 both count, of 40 and 60 only the
  // latter does, and 36 and 42 do not. Table rows count from 0, so row 3 is channel 4.
  const std::vector<Row> expected = {
      {0, {"1", "2", "C5\u2013G5", "100%", "Flute (Lead)"}},
      {3, {"4", "2", "E3\u2013C5", "50%", "Bass"}},  // no program: the track's name
      {9, {"10", "3", "C3\u2013F#3", "0%", "Drums"}},
      {4, {"5", "no notes", "", "", ""}},
  };
  for (const Row& r : expected)
    for (int c = 0; c < ChannelDialog::ColumnCount; ++c) QCOMPARE(cell(t, r.row, c), r.cells[c]);
  // A channel without notes is grey in the table and in every list.
  QCOMPARE(t->item(4, ChannelDialog::ColNotes)->foreground().color(), QColor(128, 128, 128));
  QVERIFY(t->item(0, ChannelDialog::ColNotes)->foreground().color() != QColor(128, 128, 128));
  for (int i = 0; i < 3; ++i) {
    // Index 5 is channel 5, the same one as table row 4, because the lists have NoChoice in front.
    QCOMPARE(d.cmbChannel(i)->itemData(5, Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
    QCOMPARE(d.cmbChannel(i)->itemData(1, Qt::ToolTipRole).toString(), QString("2 \u00b7 Flute (Lead)"));
    QCOMPARE(d.cmbChannel(i)->itemText(1), QString("1"));
  }
  // The table is there to read; a double click on a channel puts it in the first free row.
  QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  d.cmbChannel(0)->setCurrentIndex(2);
  auto doubleClick = [&](int row) {
    // visualItemRect() is in the coordinates of the viewport, and the viewport is what receives
    // mouse events in an item view, so the clicks go there and not to the table.
    const QRect r = t->visualItemRect(t->item(row, ChannelDialog::ColNotes));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
  };
  // The first list holds channel 2 already, so channel 10 goes to the second and channel 1 to the
  // third. That leaves no room for channel 4, and the lists end as 2, 10, 1.
  doubleClick(9);
  doubleClick(9);  // already chosen: nothing changes
  doubleClick(0);
  doubleClick(3);  // no row is free
  QCOMPARE(d.rows()[0], 2);
  QCOMPARE(d.rows()[1], 10);
  QCOMPARE(d.rows()[2], 1);
  QVERIFY(d.okButton()->isEnabled());
}

void ImportWindowsTest::channelDialogSpeaksTheUsersLanguage() {
  const UiTexts ja = language("Japanese.ini");
  MidiFileSummary summary;
  // A summary made by hand has to number its channels itself. Only channel 10 gets a note, so one
  // table shows both the drum text and the text for an empty channel.
  for (int c = 0; c < 16; ++c) summary.channels[static_cast<size_t>(c)].channel = c + 1;
  summary.channels[9].notes = summary.channels[9].notesInRange = 1;
  summary.channels[9].lowestKey = summary.channels[9].highestKey = 60;
  ChannelDialog d(nullptr, &summary, &ja);
  QCOMPARE(d.windowTitle(), QString("取り込むMIDIチャンネルの選択"));
  QCOMPARE(d.findChild<QLabel*>("lblPart_1")->text(), QString("メロディ 4-6"));
  QCOMPARE(d.cmbChannel(0)->itemText(0), QString("選択なし"));
  QCOMPARE(cell(d.channelTable(), 0, ChannelDialog::ColNotes), QString("音符なし"));
  QCOMPARE(cell(d.channelTable(), 9, ChannelDialog::ColInstrument), QString("ドラム"));
  QCOMPARE(d.channelTable()->horizontalHeaderItem(ChannelDialog::ColInstrument)->text(), QString("楽器"));
  QVERIFY(d.chkOctave()->text().startsWith("各チャンネル"));
  QCOMPARE(d.chkFirstNote()->text(), QString("最初の音符の小節から始める"));
  // The translated first item is still "no choice".
  d.cmbChannel(0)->setCurrentIndex(0);
  QCOMPARE(d.rows()[0], kNoChoice);
}

void ImportWindowsTest::optionsAreOffByDefaultAndSetTheChoice() {
  ChannelDialog d;
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QVERIFY(!d.chkOctave()->isChecked());
  QVERIFY(!d.chkFirstNote()->isChecked());
  QCOMPARE(d.chkFirstNote()->text(), QString("Start at the bar of the first note"));
  d.cmbChannel(0)->setCurrentIndex(2);
  QVERIFY(!d.choice().fitOctaves);
  QVERIFY(!d.choice().fromFirstNote);
  // A check box reacts to clicks on its mark and text, not on empty space beside them. Clicking 8
  // pixels from the left hits the mark however wide the layout makes the box.
  QTest::mouseClick(d.chkOctave(), Qt::LeftButton, {}, QPoint(8, d.chkOctave()->height() / 2));
  QVERIFY(d.chkOctave()->isChecked());
  QVERIFY(!d.choice().fromFirstNote);
  QTest::mouseClick(d.chkFirstNote(), Qt::LeftButton, {}, QPoint(8, d.chkFirstNote()->height() / 2));
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  const ChannelChoice c = d.choice();
  QVERIFY(c.fitOctaves);
  QVERIFY(c.fromFirstNote);
  QCOMPARE(c.tracks, (std::array<int, 4>{1, 3, -1, -1}));
  // Each option keeps its whole text on the dialog.
  for (QCheckBox* box : {d.chkOctave(), d.chkFirstNote()}) QVERIFY(box->sizeHint().width() <= box->width());
}

void ImportWindowsTest::highlightedItemOfAnOpenListIsReadable() {
  ChannelDialog d;
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // A white list and a red one (the channel shown twice).
  d.cmbChannel(1)->setCurrentIndex(3);
  d.cmbChannel(2)->setCurrentIndex(3);
  for (int row : {0, 1}) {
    QComboBox* c = d.cmbChannel(row);
    c->showPopup();
    QAbstractItemView* view = c->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    for (int item : {0, 5, 16}) {
      const QModelIndex index = view->model()->index(item, 0);
      view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
      // Scrolling has to come before visualRect() is used: an item out of view, such as the last
      // one in a short list, has its rectangle outside the viewport and could not be grabbed.
      view->scrollTo(index);
      const QImage img = view->viewport()->grab(view->visualRect(index)).toImage();
      // Picks an item that is not highlighted for comparison: 5 as a rule, and 6 when 5 is the
      // highlighted one.
      const QModelIndex other = view->model()->index(item == 5 ? 6 : 5, 0);
      const QImage plain = view->viewport()->grab(view->visualRect(other)).toImage();
      const QString where = QString("row %1 item %2").arg(row).arg(item);
      QVERIFY2(readable(img), qPrintable(where));
      // The highlight shows: it is not the background of the other items.
      QVERIFY2(background(img) != background(plain), qPrintable(where));
      QVERIFY2(readable(plain), qPrintable(where));
    }
    c->hidePopup();
  }
}

void ImportWindowsTest::everyRefusalHasItsTextInBothLanguages() {
  const UiTexts en = language("English.ini");
  const UiTexts ja = language("Japanese.ini");
  // Walks the enumeration by number, so the refusals must have consecutive values with
  // NotRegularFile first and NoTrack last. One added outside these two would go untested.
  for (int r = static_cast<int>(MidiRefusal::NotRegularFile); r <= static_cast<int>(MidiRefusal::NoTrack); ++r) {
    const RefusalText t = refusalText(static_cast<MidiRefusal>(r));
    const std::string key(t.key);
    bool listed = false;
    for (const TextKey& k : UiTexts::keys()) listed = listed || (k.section == "Form-Select" && k.key == key);
    QVERIFY2(listed, key.c_str());
    QCOMPARE(en.text("Form-Select", key), std::string(t.english));
    // The Japanese text must also differ from the English one, so a line that was copied but not
    // translated fails as well.
    QVERIFY2(!ja.text("Form-Select", key).empty() && ja.text("Form-Select", key) != en.text("Form-Select", key),
             key.c_str());
  }
}

void ImportWindowsTest::pickerTellsWhereTheChordStands() {
  const UiTexts ja = language("Japanese.ini");
  // The cast gives both list elements the same pointer type, without which the loop could not
  // deduce one. A null pointer stands for the built-in English texts.
  for (const UiTexts* texts : {static_cast<const UiTexts*>(nullptr), &ja}) {
    NotePickerDialog d(m_pictures, nullptr, texts);
    d.setCandidates(candidatesOf({"  C  2  ", "  E  2  ", "  G  2  ", "  B  2  "}));
    // The three numbers are the MIDI channel, the bar and the beat, in this order, though the
    // label names the bar first.
    d.setPlace({5, 3, 2});
    d.show();
    QCOMPARE(d.placeLabel()->text(), texts ? QString("3小節 2拍目、MIDIチャンネル 5") : QString("Bar 3, beat 2, MIDI channel 5"));
    // Both texts fit their place in the fixed window.
    QVERIFY(d.placeLabel()->sizeHint().width() <= d.placeLabel()->width());
    QVERIFY2(d.autoButton()->sizeHint().width() <= d.autoButton()->width(), qPrintable(QString::number(d.autoButton()->sizeHint().width())));
    QVERIFY(d.autoButton()->isVisible() && d.autoButton()->isEnabled());
    QCOMPARE(d.size(), QSize(300, 254));
  }
}

void ImportWindowsTest::pickerAutoButtonKeepsAChoiceOfThree() {
  // Three chosen by hand stand for this chord.
  NotePickerDialog d(m_pictures);
  d.setCandidates(candidatesOf({"  C  2  ", "  E  2  ", "  G  2  ", "  B  2  "}));
  d.show();
  d.pressBox(white(2));
  d.pressBox(white(4));
  // E has replaced C by hand, so three are chosen. The button has to keep them as they are and
  // apply the automatic choice to later chords alone.
  QTest::mouseClick(d.autoButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QVERIFY(d.automaticForTheRest());
  QCOMPARE(d.candidates(), candidatesOf({"", "  E  2  ", "  G  2  ", "  B  2  "}));
  // With fewer than three the automatic choice is taken for this chord too.
  NotePickerDialog e(m_pictures);
  e.setCandidates(candidatesOf({"  C  2  ", "  E  2  ", "  G  2  ", "  B  2  "}));
  e.show();
  e.pressBox(white(6));
  // Giving up G left two pitches. The button then chooses afresh, so G returns and E is the one
  // dropped, just as if nothing had been pressed.
  QTest::mouseClick(e.autoButton(), Qt::LeftButton);
  QVERIFY(e.automaticForTheRest());
  QCOMPARE(e.candidates(), candidatesOf({"  C  2  ", "", "  G  2  ", "  B  2  "}));
  // OK alone does not ask for it.
  NotePickerDialog f(m_pictures);
  f.setCandidates(candidatesOf({"  C  2  ", "  E  2  ", "  G  2  ", "  B  2  "}));
  f.show();
  QTest::mouseClick(f.okButton(), Qt::LeftButton);
  QVERIFY(!f.automaticForTheRest());
}

void ImportWindowsTest::pickerAutoButtonChoosesForTheRestOfTheImport() {
  using namespace nt::test;
  const fs::path dir = test::newTempFolder("nt_import_auto_");
  const fs::path file = dir / "chords.mid";
  std::vector<Note> notes;
  // Four bars, each opening with the same chord of five pitches, so that every bar needs a choice
  // and the number of questions can be counted.
  for (int bar = 0; bar < 4; ++bar)
    for (int key : {60, 64, 67, 71, 74}) notes.push_back({1920 * bar, 1728, key});
  std::ofstream(file, std::ios::binary) << smf(0, 480, {noteEvents(notes)});

  for (const bool pressAuto : {false, true}) {
    SongState st;
    newSong(st, 2);
    UiTexts texts;
    ScriptedPrompter prompter;
    QStringList places;
    auto run = [&](QDialog& d) {
      d.show();
      if (auto* s = qobject_cast<ChannelDialog*>(&d)) {
        s->cmbChannel(0)->setCurrentIndex(1);
        QTest::mouseClick(s->okButton(), Qt::LeftButton);
      } else if (auto* n = qobject_cast<NotePickerDialog*>(&d)) {
        places << n->placeLabel()->text();
        QTest::mouseClick(pressAuto ? n->autoButton() : n->okButton(), Qt::LeftButton);
      } else {
        d.accept();
      }
      return d.result();
    };
    const MidiCommandContext ctx{UiContext{st, texts, prompter, m_pictures}, dir.string(), nullptr, run, {}};
    QVERIFY(runMidiImport(ctx, file.string()));
    // The label is noted each time the picker opens. After the automatic button it must open for
    // the first chord only; with OK it must open for all four.
    if (pressAuto)
      QCOMPARE(places, QStringList{"Bar 1, beat 1, MIDI channel 1"});
    else
      QCOMPARE(places, (QStringList{"Bar 1, beat 1, MIDI channel 1", "Bar 2, beat 1, MIDI channel 1",
                                    "Bar 3, beat 1, MIDI channel 1", "Bar 4, beat 1, MIDI channel 1"}));
    // Either way the lines are those of the automatic choice.
    for (int j = 0; j < 3; ++j) QVERIFY(!st.song.parts[static_cast<size_t>(j)].notes.empty());
    QCOMPARE(st.song.parts[0].notes.substr(0, 8), std::string("  C  1  "));
  }
  fs::remove_all(dir);
}

void ImportWindowsTest::reportShowsEachChosenChannel() {
  ImportReport report;
  // The order of the fields is not that of the columns: the flag for cut notes and the octave
  // shift come before the last two counts here but after them in the table. The first field is the
  // list's number from 0, so 2 is shown as melodies 7-9.
  report.channels = {{0, 3, 120, 5, 2, true, -1, 7, 4}, {2, 10, 40, 0, 0, false, 2, 0, 0}};
  report.countedNotes = 160;
  ImportReportDialog d(report);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QTableWidget* t = d.table();
  QCOMPARE(t->rowCount(), 2);
  const QStringList first{"1-3", "3", "120", "5", "2", "7", "4", "yes", "-1"};
  const QStringList second{"7-9", "10", "40", "0", "0", "0", "0", "no", "+2"};
  for (int c = 0; c < ImportReportDialog::ColumnCount; ++c) {
    QCOMPARE(cell(t, 0, c), first[c]);
    QCOMPARE(cell(t, 1, c), second[c]);
  }
  // What was lost is drawn in red; nothing lost stays plain.
  for (int c : {ImportReportDialog::ColOutOfRange, ImportReportDialog::ColDropped, ImportReportDialog::ColFromChords,
                ImportReportDialog::ColTooShort, ImportReportDialog::ColCut}) {
    QCOMPARE(t->item(0, c)->foreground().color(), QColor(192, 0, 0));
    QVERIFY(t->item(1, c)->foreground().color() != QColor(192, 0, 0));
  }
  QCOMPARE(d.countedLabel()->text(), QString("The song counts 160 notes; the phone takes at most 340."));
  QVERIFY(fitsWhole(d, t, {d.countedLabel(), d.overLabel()}));
  // Every row can be seen without scrolling.
  QVERIFY(t->visualItemRect(t->item(1, 0)).bottom() < t->viewport()->height());
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  QCOMPARE(d.result(), int(QDialog::Accepted));
}

void ImportWindowsTest::reportWarnsOnlyAboveTheNoteLimit_data() {
  QTest::addColumn<int>("counted");
  QTest::addColumn<bool>("warned");
  QTest::newRow("none") << 0 << false;
  // The limit itself is still allowed, so 340 notes give no warning and 341 do.
  QTest::newRow("at the limit") << 340 << false;
  QTest::newRow("one above") << 341 << true;
}

void ImportWindowsTest::reportWarnsOnlyAboveTheNoteLimit() {
  QFETCH(int, counted);
  QFETCH(bool, warned);
  ImportReport report;
  report.channels = {{1, 1, counted, 0, 0, false, 0}};
  report.countedNotes = counted;
  ImportReportDialog d(report);
  d.show();
  // isVisible() is true only while the window is shown too, so without the call to show() the row
  // above the limit would fail.
  QCOMPARE(d.overLabel()->isVisible(), warned);
  QVERIFY(d.countedLabel()->text().contains(QString::number(counted)));
}

void ImportWindowsTest::reportSpeaksTheUsersLanguage() {
  const UiTexts ja = language("Japanese.ini");
  ImportReport report;
  report.channels = {{1, 4, 10, 0, 0, true, 0}};
  // Above 340, so that the warning is shown and fitsWhole measures it in Japanese as well.
  report.countedNotes = 400;
  ImportReportDialog d(report, &ja);
  d.show();
  QCOMPARE(d.windowTitle(), QString("取り込み結果"));
  QCOMPARE(cell(d.table(), 0, ImportReportDialog::ColCut), QString("あり"));
  QCOMPARE(d.countedLabel()->text(), QString("曲の音符数は 400 です。携帯電話は最大 340 まで扱えます。"));
  QVERIFY(d.overLabel()->isVisible());
  QCOMPARE(d.table()->horizontalHeaderItem(ImportReportDialog::ColTaken)->text(), QString("取り込んだ音符"));
  QCOMPARE(d.table()->horizontalHeaderItem(ImportReportDialog::ColFromChords)->text(), QString("和音から削除"));
  QVERIFY(fitsWhole(d, d.table(), {d.countedLabel(), d.overLabel()}));
}

// Supplies a main() that creates the QApplication the widgets need and runs the slots. As the
// Q_OBJECT class is declared in a source file, the code that moc generates for it has to be
// included after the class.
QTEST_MAIN(ImportWindowsTest)
#include "ImportWindowsTest.moc"
