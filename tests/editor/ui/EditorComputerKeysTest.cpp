// The computer keyboard in the editor window, with key events as the window system
// delivers them: the key's code (its place), the character the layout types there,
// Shift, the repeat mark and the time.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "tests/editor/ui/EditorWindowFixture.h"

using namespace nt;
using namespace nt::test;

namespace {

// The codes of the 25 piano places (X11, evdev's plus 8): Z S X D C V G B H N J M on a
// US keyboard, then Q 2 W 3 E R 5 T 6 Y 7 U I.
const int kPlaces[25] = {52, 39, 53, 40, 54, 55, 42, 56, 43, 57, 44, 58,
                         24, 11, 25, 12, 26, 27, 14, 28, 15, 29, 16, 30, 31};

// What layouts type at those places, without and with Shift (xkb's "us", "de", "fr",
// "jp").
struct Layout {
  const char* name;
  const char* plain;
  const char* shifted;
};
const Layout kLayouts[] = {
    {"US", "zsxdcvgbhnjmq2w3er5t6y7ui", "ZSXDCVGBHNJMQ@W#ER%T^Y&UI"},
    {"German", "ysxdcvgbhnjmq2w3er5t6z7ui", "YSXDCVGBHNJMQ\"W\u00a7ER%T&Z/UI"},
    {"French", "wsxdcvgbhnj,a\u00e9z\"er(t-y\u00e8ui", "WSXDCVGBHNJ?A2Z3ER5T6Y7UI"},
    {"Japanese", "zsxdcvgbhnjmq2w3er5t6y7ui", "ZSXDCVGBHNJMQ\"W#ER%T&Y'UI"},
};

// The notes the places play at the rows' first octave: C5 to C7.
std::string rowNotes() {
  static const char* const kHeads[] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
  std::string notes;
  for (int i = 0; i < 25; ++i) notes += std::string(i < 12 ? "  " : i < 24 ? "> " : ">>") + kHeads[i % 12] + " 4  ";
  return notes;
}

// A key event as X11 gives it (Qt's key is the character's upper case), sent to the
// window; whether the window accepted it.
bool send(QWidget* w, QEvent::Type type, int place, QChar ch, Qt::KeyboardModifiers mods = {}, bool repeat = false,
          quint64 time = 0) {
  QKeyEvent e(type, ch.toUpper().unicode(), mods, static_cast<quint32>(place), 0, 0, QString(ch), repeat);
  e.setTimestamp(time);
  e.ignore();
  QApplication::sendEvent(w, &e);
  return e.isAccepted();
}

void tap(QWidget* w, int place, QChar ch, Qt::KeyboardModifiers mods = {}, bool repeat = false, quint64 time = 0) {
  send(w, QEvent::KeyPress, place, ch, mods, repeat, time);
  send(w, QEvent::KeyRelease, place, ch, mods, repeat, time);
}

}  // namespace

class EditorComputerKeysTest : public QObject {
  Q_OBJECT
 private slots:
  void pianoKeysGoByTheirPlaceOnEveryLayout_data();
  void pianoKeysGoByTheirPlaceOnEveryLayout();
  void aPlaceThatTypesAShortcutStillPlaysItsNote();
  void keysBeyondThePhonesRangeShowASign();
  void theRowsOctaveIsShownAndTheInputMenuListsEveryKey();
  void quickPressesAreNotesAndAHeldKeyIsOne();
  void undoAndRedoBurstsKeepEveryStep();
};

void EditorComputerKeysTest::pianoKeysGoByTheirPlaceOnEveryLayout_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("modifiers");
  for (const Layout& l : kLayouts) {
    QTest::newRow(l.name) << QString::fromUtf8(l.plain) << 0;
    QTest::newRow((std::string(l.name) + " with Shift").c_str()) << QString::fromUtf8(l.shifted)
                                                                 << int(Qt::ShiftModifier);
    // Caps Lock: capitals, no modifier.
    QTest::newRow((std::string(l.name) + " with Caps Lock").c_str()) << QString::fromUtf8(l.plain).toUpper() << 0;
  }
}

void EditorComputerKeysTest::pianoKeysGoByTheirPlaceOnEveryLayout() {
  QFETCH(QString, typed);
  QFETCH(int, modifiers);
  QCOMPARE(typed.size(), 25);
  OpenEditor e("");
  for (int i = 0; i < 25; ++i) tap(e.w, kPlaces[i], typed[i], Qt::KeyboardModifiers(modifiers));
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(rowNotes()));
}

void EditorComputerKeysTest::aPlaceThatTypesAShortcutStillPlaysItsNote() {
  // Where a layout types "." at the upper row's E (Dvorak), the place is the piano's:
  // the window takes the key before the dot's shortcut can.
  OpenEditor e("");
  QVERIFY(send(e.w, QEvent::ShortcutOverride, 26, '.'));
  tap(e.w, 26, '.');
  QCOMPARE(QString::fromStdString(e.text()), QString("> E  4  "));
  QVERIFY(!e.s().dotMode);
  // The period's own place is no piano key: its shortcut stays the dot's.
  QVERIFY(!send(e.w, QEvent::ShortcutOverride, 60, '.'));
  // With Ctrl a place belongs to the menus (Ctrl+Z at the German Z, Ctrl+Y...).
  QVERIFY(!send(e.w, QEvent::ShortcutOverride, 52, 'y', Qt::ControlModifier));
}

void EditorComputerKeysTest::keysBeyondThePhonesRangeShowASign() {
  OpenEditor e("");
  QVERIFY(e.w->keyOutOfRangeShown().isEmpty());
  e.trigger("octaveDown");  // the lower row from C4: up to G#4 the phone has no note
  tap(e.w, kPlaces[0], 'z');
  QCOMPARE(e.w->keyOutOfRangeShown(), QString("C4 is below the phone's range (A4 to B7)"));
  tap(e.w, kPlaces[8], 'h');
  QCOMPARE(e.w->keyOutOfRangeShown(), QString("G#4 is below the phone's range (A4 to B7)"));
  QCOMPARE(QString::fromStdString(e.text()), QString());
  tap(e.w, kPlaces[9], 'n');  // A4, the lowest note: entered, the sign goes
  QCOMPARE(QString::fromStdString(e.text()), QString("< A  4  "));
  QVERIFY(e.w->keyOutOfRangeShown().isEmpty());
  e.trigger("octaveUp");
  e.trigger("octaveUp");  // the upper row from C7: its last key is C8
  tap(e.w, kPlaces[23], 'u');
  QVERIFY(e.w->keyOutOfRangeShown().isEmpty());
  tap(e.w, kPlaces[24], 'i');
  QCOMPARE(e.w->keyOutOfRangeShown(), QString("C8 is above the phone's range (A4 to B7)"));
  QCOMPARE(QString::fromStdString(e.text()), QString("< A  4  >>B  4  "));
  // In Japanese too.
  OpenEditor j("", {4, 4}, "Japanese");
  j.trigger("octaveDown");
  tap(j.w, kPlaces[0], 'z');
  QVERIFY2(j.w->keyOutOfRangeShown().startsWith(QString::fromUtf8("C4 は電話機の音域 (A4 から B7)")),
           qPrintable(j.w->keyOutOfRangeShown()));
}

void EditorComputerKeysTest::theRowsOctaveIsShownAndTheInputMenuListsEveryKey() {
  OpenEditor e("");
  QCOMPARE(e.w->rowsShown(), QString("Computer keys: lower row C5-B5, upper row C6-C7"));
  auto banded = [&] {
    QStringList keys;
    for (int k = 0; k < 23; ++k)
      if (e.w->whiteKey(k)->property("pianoRow").toBool()) keys << QString("W%1").arg(k);
    for (int k = 0; k < 16; ++k)
      if (e.w->blackKey(k)->property("pianoRow").toBool()) keys << QString("B%1").arg(k);
    return keys;
  };
  // C5 is white key 2, C7 white key 16; the black keys between them are 1 to 10.
  QStringList expected;
  for (int k = 2; k <= 16; ++k) expected << QString("W%1").arg(k);
  for (int k = 1; k <= 10; ++k) expected << QString("B%1").arg(k);
  QCOMPARE(banded(), expected);
  e.trigger("octaveDown");
  QCOMPARE(e.w->rowsShown(), QString("Computer keys: lower row C4-B4, upper row C5-C6"));
  QCOMPARE(banded().size(), 10 + 6);  // A4 to C6: the keys the phone has

  // Every piano key, with its note at the rows' octave and its key; the pitches the
  // phone lacks greyed.
  QMenu* piano = e.w->findChild<QMenu*>("pianoKeys");
  QVERIFY(piano);
  QCOMPARE(piano->title(), QString("&Piano keys"));
  QStringList items, greyed;
  for (QAction* a : piano->actions())
    if (!a->isSeparator()) {
      items << a->text();
      if (!a->isEnabled()) greyed << a->text();
    }
  QCOMPARE(items.size(), 25);
  QCOMPARE(items.first(), QString("C4\tZ"));
  QCOMPARE(items[13], QString("C#5\t2"));
  QCOMPARE(items.last(), QString("C6\tI"));
  QCOMPARE(greyed.size(), 9);  // C4 to G#4
  e.w->action("pianoKey_N")->trigger();
  QCOMPARE(QString::fromStdString(e.text()), QString("< A  4  "));
  // The keys that move the cursor and the notes, each with its key.
  for (const char* name : {"previousNote", "nextNote", "selectPrevious", "selectNext", "goHead", "goTail",
                           "semitoneUp", "semitoneDown", "deleteBefore"}) {
    QAction* a = e.w->action(name);
    QVERIFY2(a && a->text().contains('\t') && a->shortcut().isEmpty(), name);
  }
  QCOMPARE(e.w->action("semitoneUp")->text(), QString("The note a semitone u&p\tUp"));
  QCOMPARE(e.w->action("selectNext")->text(), QString("Select the next note too\tShift+Right"));
  e.w->action("previousNote")->trigger();
  e.w->action("semitoneUp")->trigger();
  QCOMPARE(QString::fromStdString(e.text()), QString("< A# 4  "));
}

void EditorComputerKeysTest::quickPressesAreNotesAndAHeldKeyIsOne() {
  OpenEditor e("");
  // X11 marks a press whose release came at the same millisecond as a repeat: so are
  // 40 presses sent within one.
  for (int i = 0; i < 40; ++i) tap(e.w, kPlaces[0], 'z', {}, i > 0, 1000);
  QCOMPARE(e.text().size(), size_t{40 * 8});
  // A key held down: the system's repeats after its delay (660 ms, then 25 a second)
  // enter nothing more.
  send(e.w, QEvent::KeyPress, kPlaces[2], 'x', {}, false, 5000);
  for (quint64 t = 5660; t < 6500; t += 40) {
    send(e.w, QEvent::KeyRelease, kPlaces[2], 'x', {}, true, t);
    send(e.w, QEvent::KeyPress, kPlaces[2], 'x', {}, true, t);
  }
  send(e.w, QEvent::KeyRelease, kPlaces[2], 'x', {}, false, 6500);
  QCOMPARE(e.text().size(), size_t{41 * 8});
  QCOMPARE(QString::fromStdString(e.text().substr(40 * 8)), QString("  D  4  "));
  // A key held from before the window had it: its repeats enter nothing.
  send(e.w, QEvent::KeyPress, kPlaces[4], 'c', {}, true, 7000);
  QCOMPARE(e.text().size(), size_t{41 * 8});
}

void EditorComputerKeysTest::undoAndRedoBurstsKeepEveryStep() {
  // 140 notes typed in one burst, then 128 undos and 128 redos as fast as they come.
  OpenEditor e("");
  QVERIFY(QTest::qWaitForWindowActive(e.w));
  for (int i = 0; i < 140; ++i) tap(e.w, kPlaces[0], 'z', {}, i > 0, 2000);
  const std::string typed = e.text();
  QCOMPARE(typed.size(), size_t{140 * 8});
  QCOMPARE(e.w->model().undoSteps(), EditorModel::kUndoSteps);
  for (std::size_t i = 0; i < EditorModel::kUndoSteps; ++i) QTest::keyClick(e.w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(e.text(), typed.substr(0, 12 * 8));
  QVERIFY(!e.w->action("undo")->isEnabled());
  for (std::size_t i = 0; i < EditorModel::kUndoSteps; ++i)
    QTest::keyClick(e.w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(e.text(), typed);
  QVERIFY(!e.w->action("redo")->isEnabled());
}

QTEST_MAIN(EditorComputerKeysTest)
#include "EditorComputerKeysTest.moc"
