#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "../MidiFixtures.h"
#include "app/UiTexts.h"
#include "base/ScriptedPrompter.h"
#include "dialogs/ui/PictureStore.h"
#include "midi/import/ui/MidiFileCommands.h"
#include "midi/import/ui/frmSelect.h"
#include "midi/import/ui/frmSelectNote.h"

using namespace nt;
namespace fs = std::filesystem;

Q_DECLARE_METATYPE(PickerKey)

namespace {

PickerKey white(int w) { return {false, w}; }
PickerKey black(int k) { return {true, k}; }

NoteCandidates candidatesOf(std::initializer_list<const char*> entries) {
  NoteCandidates c;
  size_t i = 0;
  for (const char* e : entries) c[i++] = e;
  return c;
}

// The colour of a widget at a point, as it is drawn.
QColor drawnColour(QWidget* w, QPoint at) { return QColor(w->grab().toImage().pixel(at)); }

bool isRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool isWhite(QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

// Whether a box, as drawn on the staff, holds pixels of the chosen colour.
bool drawnChosen(PickerBox* b) {
  const QImage img = b->parentWidget()->grab(b->geometry()).toImage();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (isRed(QColor(img.pixel(x, y)))) return true;
  return false;
}

}  // namespace

class ImportWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void channelDialogStartsWithNoChoiceAndOkDisabled();
  void channelRows_data();
  void channelRows();
  void channelDialogIsLeftOnlyWithOk();

  void pickerTakesTheFirstThreeInStaffOrder_data();
  void pickerTakesTheFirstThreeInStaffOrder();
  void pickerHoldsAtMostThreeAndOkOnlyAtThree();
  void pickerKeepsBothPartsOfAChosenPitch();
  void pickerWithoutAutomaticChoiceStartsEmpty();
  void pickerShowsOnlyTheCandidatesAndMarksTheChosen();

  void importAsksThePickerWindowForABigChord();

 private:
  PictureStore m_pictures{QStringLiteral(NT_APP_DIR "/Image"), QStringLiteral(NT_APP_DIR "/Bmp"), nullptr};
};

void ImportWindowsTest::channelDialogStartsWithNoChoiceAndOkDisabled() {
  frmSelect d;
  QCOMPARE(d.windowTitle(), QString("Select import MIDI channel"));
  QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(d.cmbChannel(i)->count(), 17);
    QCOMPARE(d.cmbChannel(i)->currentText(), QString("NoChoice"));
    QCOMPARE(d.cmbChannel(i)->itemText(16), QString("16"));
    QVERIFY(!d.cmbChannel(i)->isEditable());
    QCOMPARE(d.findChild<QLabel*>(QString("lblPart_%1").arg(i))->text(), QString("Part %1").arg(i));
  }
  QVERIFY(!d.okButton()->isEnabled());
  QVERIFY(d.okButton()->isDefault());
  QVERIFY(d.findChild<QPushButton*>("cmdCancel")->isHidden());
}

void ImportWindowsTest::channelRows_data() {
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<QList<bool>>("red");
  QTest::addColumn<bool>("ok");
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
  frmSelect d;
  d.show();
  for (int i = 0; i < 3; ++i) d.cmbChannel(i)->setCurrentIndex(rows[i]);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(d.isMarked(i), red[i]);
    // The list is drawn pure red or white, as the user sees it.
    QComboBox* c = d.cmbChannel(i);
    const QColor drawn = drawnColour(c, {c->width() - 28, c->height() / 2});
    QVERIFY2(red[i] ? isRed(drawn) : isWhite(drawn), qPrintable(drawn.name()));
  }
  QCOMPARE(d.okButton()->isEnabled(), ok);
  const ChannelChoice choice = d.choice();
  for (int s = 0; s < 4; ++s) QCOMPARE(choice.tracks[static_cast<size_t>(s)], tracks[s]);
  // Setting a duplicate back to NoChoice clears the marks.
  if (!ok && rows[0] != 0) {
    d.cmbChannel(0)->setCurrentIndex(0);
    QCOMPARE(d.okButton()->isEnabled(), rows[1] != rows[2] || rows[1] == 0);
  }
}

void ImportWindowsTest::channelDialogIsLeftOnlyWithOk() {
  frmSelect d;
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QTest::keyClick(&d, Qt::Key_Escape);
  QVERIFY(d.isVisible());
  d.cmbChannel(1)->setCurrentIndex(4);
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(d.choice().tracks, (std::array<int, 4>{1, -1, 5, -1}));
}

void ImportWindowsTest::pickerTakesTheFirstThreeInStaffOrder_data() {
  QTest::addColumn<QStringList>("entries");
  QTest::addColumn<QList<PickerKey>>("chosen");
  QTest::newRow("C E G B") << QStringList{"  C  2  ", "  E  2  ", "  G  2  ", "  B  2  "}
                           << QList<PickerKey>{white(2), white(4), white(6)};
  QTest::newRow("A A# B of the low octave and C") << QStringList{"  C  4  ", "< B  4  ", "< A# 4  ", "< A  4  "}
                                                  << QList<PickerKey>{white(0), black(0), white(1)};
  QTest::newRow("sharps of the top octave") << QStringList{">>A# 8  ", ">>G# 8  ", ">>F# 8  ", ">>B  8  "}
                                            << QList<PickerKey>{black(13), black(14), black(15)};
}

void ImportWindowsTest::pickerTakesTheFirstThreeInStaffOrder() {
  QFETCH(QStringList, entries);
  QFETCH(QList<PickerKey>, chosen);
  NoteCandidates c;
  for (int i = 0; i < entries.size(); ++i) c[static_cast<size_t>(i)] = entries[i].toStdString();
  frmSelectNote d(m_pictures);
  d.setCandidates(c);
  d.show();
  QCOMPARE(d.chosenCount(), 3);
  for (PickerKey k : chosen) QVERIFY(d.isChosen(k));
  QVERIFY(d.okButton()->isEnabled());
}

void ImportWindowsTest::pickerHoldsAtMostThreeAndOkOnlyAtThree() {
  frmSelectNote d(m_pictures);
  d.setCandidates(candidatesOf({"  C  2  ", "  E  2  ", "  G  2  ", "  B  2  "}));
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // A fourth pitch cannot be taken while three are chosen; the click is real.
  QTest::mouseClick(d.box(white(8)), Qt::LeftButton);
  QVERIFY(!d.isChosen(white(8)));
  QCOMPARE(d.chosenCount(), 3);
  QTest::mouseClick(d.box(white(2)), Qt::LeftButton);
  QCOMPARE(d.chosenCount(), 2);
  QVERIFY(!d.okButton()->isEnabled());
  QTest::keyClick(&d, Qt::Key_Escape);
  QVERIFY(d.isVisible());
  // A box without a candidate does nothing.
  d.pressBox(white(3));
  QCOMPARE(d.chosenCount(), 2);
  QTest::mouseClick(d.box(white(8)), Qt::LeftButton);
  QVERIFY(d.okButton()->isEnabled());
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QCOMPARE(d.candidates(), candidatesOf({"", "  E  2  ", "  G  2  ", "  B  2  "}));
  QCOMPARE(d.chosenCount(), 0);
  QVERIFY(!d.okButton()->isEnabled());
}

void ImportWindowsTest::pickerKeepsBothPartsOfAChosenPitch() {
  frmSelectNote d(m_pictures);
  d.setCandidates(candidatesOf({"  C  2  ", "  E  4  ", "  G  2  ", "  B  2  ", "  E  2  "}));
  d.show();
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  QCOMPARE(d.candidates(), candidatesOf({"  C  2  ", "  E  4  ", "  G  2  ", "", "  E  2  "}));
}

void ImportWindowsTest::pickerWithoutAutomaticChoiceStartsEmpty() {
  frmSelectNote d(m_pictures);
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
  frmSelectNote d(m_pictures);
  QCOMPARE(d.size(), QSize(300, 254));
  QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
  d.setCandidates(candidatesOf({"< A  2  ", "  C# 2  ", "  F# 2  ", ">>B  2  "}));
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  int shown = 0;
  for (QObject* o : d.findChildren<PickerBox*>()) shown += static_cast<PickerBox*>(o)->isVisible();
  QCOMPARE(shown, 4);
  QCOMPARE(d.box(white(0))->geometry(), QRect(57, 159, 10, 7));
  QCOMPARE(d.box(black(3))->geometry(), QRect(72, 124, 17, 7));
  QCOMPARE(d.box(white(22))->geometry(), QRect(57, 5, 10, 7));
  // Chosen heads are drawn in colour, the one left out in black.
  QVERIFY(d.isChosen(white(0)) && d.isChosen(black(1)) && d.isChosen(black(3)));
  for (PickerKey k : {white(0), black(1), black(3)}) QVERIFY(drawnChosen(d.box(k)));
  QVERIFY(!drawnChosen(d.box(white(22))));
  d.pressBox(black(1));
  QVERIFY(!drawnChosen(d.box(black(1))));
}

void ImportWindowsTest::importAsksThePickerWindowForABigChord() {
  using namespace nt::test;
  const fs::path dir = fs::temp_directory_path() / ("nt_import_ui_" + std::to_string(QCoreApplication::applicationPid()));
  fs::create_directories(dir);
  const fs::path file = dir / "chord.mid";
  std::ofstream(file, std::ios::binary)
      << smf(0, 480, {noteEvents({{0, 1728, 60}, {0, 1728, 64}, {0, 1728, 67}, {0, 1728, 71}, {1920, 432, 72}})});

  SongState st;
  sbNewSong(st, 2);
  UiTexts texts;
  ScriptedPrompter prompter;
  std::vector<QString> windows;
  // The user chooses channel 1 in the first row, and in the picker frees C for B.
  auto run = [&](QDialog& d) {
    windows.push_back(d.objectName());
    d.show();
    if (auto* s = qobject_cast<frmSelect*>(&d)) {
      s->cmbChannel(0)->setCurrentIndex(1);
      QTest::mouseClick(s->okButton(), Qt::LeftButton);
    } else if (auto* n = qobject_cast<frmSelectNote*>(&d)) {
      n->pressBox(white(2));
      n->pressBox(white(8));
      QTest::mouseClick(n->okButton(), Qt::LeftButton);
    }
    return d.result();
  };
  const MidiCommandContext ctx{UiContext{st, texts, prompter, m_pictures}, dir.string(), nullptr, run};
  QVERIFY(runMidiImport(ctx, file.string()));
  QCOMPARE(windows, (std::vector<QString>{"frmSelect", "frmSelectNote"}));
  QVERIFY(prompter.shown.empty());
  QCOMPARE(st.song.Parts[0].Notes, std::string("  E  1  > C  4  "));
  QCOMPARE(st.song.Parts[1].Notes, std::string("  G  1    R  4  "));
  QCOMPARE(st.song.Parts[2].Notes, std::string("  B  1    R  4  "));
  QVERIFY(!fs::exists(dir / "clean.mid"));
  fs::remove_all(dir);
}

QTEST_MAIN(ImportWindowsTest)
#include "ImportWindowsTest.moc"
