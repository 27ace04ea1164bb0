#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <QToolButton>

#include "widgets/BudgetLabel.h"
#include "dialogs/RhythmDialog.h"
#include "editor/ui/PaletteView.h"
#include "tests/editor/ui/EditorWindowFixture.h"
#include "tests/HiDpiCheck.h"

using namespace nt;
using namespace nt::test;

namespace {


const std::string kC = "  C  4  ", kD = "  D  4  ", kE = "  E  4  ", kF = "  F  4  ";

}  // namespace

class EditorWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void onAScreenOfRatioTwoTheScoreAndPaletteAreDrawnFiner();
  void opensAtItsGeometry();
  void clickGoesToNearestPlace_data();
  void clickGoesToNearestPlace();
  void keyboardEntryOfATune();
  void computerKeyboardTypesATune();
  void inputMenuShowsTheKeysAndHelpListsThem();
  void budgetTurnsRedAsSoonAsSaveWouldRefuse();
  void naturalsAndTiesOnTheScore();
  void handleDragChangesPitch_data();
  void handleDragChangesPitch();
  void handleDragPastTheTopHoldsTheHighestNote();
  void dragSelectionCutAndPaste();
  void shiftClickSelectsFromTheCursor();
  void undoAndRedoByMenuAndKeys();
  void ledgerLinesStandOutBesideEveryHead();
  void headAndTail();
  void shiftTailSelectsToTheEnd();
  void wheelOverTheScoreScrolls();
  void closing_data();
  void closing();
  void closingUnchangedAsksNothing();
  void paletteGreysAndEntersRests();
  void doubleClickedNoteTakesTieOrDotFromThePalette_data();
  void doubleClickedNoteTakesTieOrDotFromThePalette();
  void edgeScrollingRunsUntilRelease();
  void rhythmFromMenuAndPicture();
  void rhythmChangedInTheMainWindowIsFollowed();
  void budgetNamesBarsInTheRhythmInForceAndAnEmptySongHasNoWait();
  void rightPressPopsTheEditMenu();
  void envelopeButtonHidesTheEditorUntilTheEnvelopeCloses();
};

void EditorWindowTest::opensAtItsGeometry() {
  OpenEditor e(kC);
  QCOMPARE(e.score()->geometry(), QRect(20, 88, 900, 192));
  QCOMPARE(e.w->paletteView()->geometry(), QRect(944, 88, 50, 175));
  QCOMPARE(e.w->whiteKey(0)->geometry(), QRect(56, 312, 37, 101));
  QCOMPARE(e.w->whiteKey(22)->geometry(), QRect(56 + 36 * 22, 312, 37, 101));
  QCOMPARE(e.w->blackKey(15)->geometry(), QRect(832, 312, 27, 69));
  QCOMPARE(e.w->scrollBar()->geometry().topLeft(), QPoint(124, 280));
  QCOMPARE(e.w->scrollBar()->maximum(), 2773);
  QCOMPARE(e.w->melodyShown(), QString("1"));
  QCOMPARE(e.w->envelopeShown(), QString("(A=1,D=127,R=1,S=1)"));
  QCOMPARE(e.s().noteKind, 3);
  // The Edit menu starts disabled, with its shortcuts.
  for (const char* a : {"undo", "cut", "copy", "paste", "delete"})
    QVERIFY(!e.w->action(a)->isEnabled());
  QCOMPARE(e.w->action("undo")->shortcut(), QKeySequence("Ctrl+Z"));
  QCOMPARE(e.w->action("paste")->shortcut(), QKeySequence("Ctrl+V"));
  QCOMPARE(e.w->action("delete")->shortcut(), QKeySequence(Qt::Key_Delete));
  QCOMPARE(e.w->action("editEnvelope")->shortcut(), QKeySequence("Ctrl+E"));
  QCOMPARE(e.w->action("editRhythm")->shortcut(), QKeySequence("Ctrl+R"));
  QCOMPARE(e.w->action("closeEditor")->shortcut(), QKeySequence("Ctrl+Q"));
  QVERIFY(!e.w->action("editWave")->isVisible());
  // The handle sits over the middle C at the cursor.
  QVERIFY(e.score()->handle()->isVisible());
  QCOMPARE(e.score()->handle()->geometry(), QRect(98, 93, 23, 33));
}

void EditorWindowTest::clickGoesToNearestPlace_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("cell");
  QTest::newRow("x 113 rounds to cell 0") << 113 << 0;
  QTest::newRow("cell 11 snaps to the token at 12") << 110 + 8 * 11 << 12;
  QTest::newRow("no place near cell 5: the cursor stays") << 110 + 8 * 5 << 24;
}

void EditorWindowTest::clickGoesToNearestPlace() {
  QFETCH(int, x);
  QFETCH(int, cell);
  OpenEditor e(kC + kD + kE + kF);
  e.clickCell(24);
  QCOMPARE(e.s().cursorCell, 24);
  QTest::mouseClick(e.score(), Qt::LeftButton, {}, QPoint(x, 100));
  QCOMPARE(e.s().cursorCell, cell);
}

void EditorWindowTest::keyboardEntryOfATune() {
  OpenEditor e("");
  e.white(2);  // middle C
  e.white(3);
  e.white(4);
  e.black(1);  // C sharp
  e.palette(0, 1);  // half note
  e.white(6);  // G
  e.palette(1, 2);  // a quarter rest goes in at once
  QCOMPARE(QString::fromStdString(e.text()),
           QString::fromStdString(kC + kD + kE + "  C# 4  " + "  G  2  " + "  R  4  "));
  QCOMPARE(e.s().cursorCell, 84);
  QCOMPARE(e.s().noteKind, 2);  // back to the half note after the rest
  QCOMPARE(e.w->barNumberShown(), QString("2"));
  QVERIFY(e.s().dirty);
}

void EditorWindowTest::computerKeyboardTypesATune() {
  OpenEditor e("");
  QVERIFY(QTest::qWaitForWindowActive(e.w));
  auto keys = [&](std::initializer_list<Qt::Key> ks, Qt::KeyboardModifiers mods = {}) {
    for (Qt::Key k : ks) QTest::keyClick(e.w, k, mods);
  };
  keys({Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V});           // C D E F quarters
  keys({Qt::Key_F2, Qt::Key_B});                                // a half G
  keys({Qt::Key_F4, Qt::Key_Period, Qt::Key_N});                // a dotted eighth A
  keys({Qt::Key_F6, Qt::Key_M, Qt::Key_F3, Qt::Key_Space});     // a sixteenth B, a quarter rest
  keys({Qt::Key_PageUp, Qt::Key_Z, Qt::Key_Equal, Qt::Key_Z, Qt::Key_Z});  // C, tied C, C above
  keys({Qt::Key_Left, Qt::Key_Up, Qt::Key_Backspace});          // last C sharpened, tied C out
  QCOMPARE(QString::fromStdString(e.text()),
           QString::fromStdString(kC + kD + kE + kF + "  G  2  " + "  A  8. " + "  B 16  " + "  R  4  " +
                                  "> C  4  " + "> C# 4  "));
  QCOMPARE(e.s().cursorCell, 108);
  QCOMPARE(e.w->barNumberShown(), QString("3"));
  // The window shows what the keys did: the cursor line under the C sharp.
  QVERIFY(e.s().cursorShown);
  QVERIFY(e.score()->handle()->isVisible());
  // Shift and the arrows select, Delete removes; Ctrl+Z brings it back.
  keys({Qt::Key_Home});
  keys({Qt::Key_Right, Qt::Key_Right}, Qt::ShiftModifier);
  QVERIFY(e.w->action("delete")->isEnabled());
  keys({Qt::Key_Delete});
  QCOMPARE(QString::fromStdString(e.text().substr(0, 16)), QString::fromStdString(kE + kF));
  QTest::keyClick(e.w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(QString::fromStdString(e.text().substr(0, 16)), QString::fromStdString(kC + kD));
}

void EditorWindowTest::inputMenuShowsTheKeysAndHelpListsThem() {
  OpenEditor e("");
  const std::pair<const char*, QKeySequence> shown[] = {
      {"octaveUp", QKeySequence(Qt::Key_PageUp)}, {"wholeNote", QKeySequence(Qt::Key_F1)},
      {"sixteenthNote", QKeySequence(Qt::Key_F6)},     {"dot", QKeySequence(Qt::Key_Period)},
      {"rest", QKeySequence(Qt::Key_Space)},
  };
  for (const auto& [name, keys] : shown) QCOMPARE(e.w->action(name)->shortcut(), keys);
  QCOMPARE(e.w->action("wholeNote")->text(), QString("&Whole note"));  // from the language file
  QCOMPARE(e.w->action("redo")->shortcuts(),
           (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
  // The help page names every piano key and the keys of the menus.
  const QString page = e.w->keyboardHelpText();
  for (const char* s : {"Z S X D C V G B H N J M", "Q 2 W 3 E R 5 T 6 Y 7 U I", "Page Up", "F1", "Backspace",
                        "Shift+Left", "Home / End", "Up / Down"})
    QVERIFY2(page.contains(s), s);
  bool shownPage = false;
  e.w->setModalRunner([&](QDialog& d) {
    shownPage = d.findChild<QLabel*>("lblKeys") != nullptr;
    return 0;
  });
  e.trigger("keyboardHelp");
  QVERIFY(shownPage);
}

void EditorWindowTest::budgetTurnsRedAsSoonAsSaveWouldRefuse() {
  OpenEditor e(repeat(kC, 339));
  QVERIFY(QTest::qWaitForWindowActive(e.w));
  BudgetLabel* b = e.w->budget();
  QVERIFY2(b->plainText().startsWith("Notes 339/340  |  Range C5-C5, shift 0 (fits -3 to +35)"), qPrintable(b->plainText()));
  QVERIFY(b->overParts().isEmpty());
  QVERIFY(!e.w->windowTitle().startsWith("*"));
  QTest::keyClick(e.w, Qt::Key_Z);
  QCOMPARE(b->budget().notes, 340);
  QVERIFY(b->overParts().isEmpty());
  QVERIFY(e.w->windowTitle().startsWith("*"));  // changed since it opened
  QTest::keyClick(e.w, Qt::Key_Z);
  QCOMPARE(b->overParts(), QStringList{"Notes 341/340 in bar 86"});
  QVERIFY(b->text().contains("color:#d00000"));
  QTest::keyClick(e.w, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(b->overParts().isEmpty());
  // The shift's limits follow the notes: a B two octaves up leaves room for +2 only.
  e.st.song.shift = 3;
  QTest::keyClick(e.w, Qt::Key_PageUp);
  QTest::keyClick(e.w, Qt::Key_U);
  QCOMPARE(b->overParts().size(), 2);  // and it is the 341st note again
  QCOMPARE(b->overParts()[1], QString("Range C5-B7, shift +3 (fits -3 to 0) in bar 1"));
}

void EditorWindowTest::naturalsAndTiesOnTheScore() {
  // F sharp then F in one bar: a natural; in the next bar F alone: none.
  OpenEditor e("  F# 4    F  4    C  4 =  C  4    F  4  ");
  const EditGrid& g = e.w->model().grid();
  QVERIFY(!score::needsNatural(g, 0));
  QVERIFY(score::needsNatural(g, 12));
  QVERIFY(!score::needsNatural(g, 48));
  QCOMPARE(score::nextTokenCell(g, 24), 36);
  const QImage& img = e.score()->back();
  auto darkIn = [&](QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
  };
  // The sign stands left of the second F's head, where nothing stands before the first.
  const int fHead = score::noteTop(g[12]) + 27;
  // (one column in from the picture's edge, where a bar line may stand; the staff lines
  // cross both places alike)
  const int withSign = darkIn(QRect(score::notePictureX(12) + 3, fHead - 6, 6, 12));
  const int without = darkIn(QRect(score::notePictureX(48) + 3, fHead - 6, 6, 12));
  QVERIFY2(withSign > without + 10, qPrintable(QString("%1 %2").arg(withSign).arg(without)));
  // The tie is an arc under the heads reaching from the first C to the second.
  const int cHead = score::noteTop(g[24]) + 27;
  for (int x = score::cellCentreX(24) + 9; x <= score::cellCentreX(36) - 9; x += 4)
    QVERIFY2(darkIn(QRect(x, cHead + 4, 1, 8)) > 0, qPrintable(QString("no tie at x %1").arg(x)));
}

void EditorWindowTest::handleDragChangesPitch_data() {
  QTest::addColumn<int>("up");
  QTest::addColumn<QString>("token");
  QTest::newRow("2 pixels: C sharp") << 2 << "  C# 4  ";
  QTest::newRow("4 pixels: D") << 4 << "  D  4  ";
  QTest::newRow("8 pixels: E") << 8 << "  E  4  ";
  QTest::newRow("1 pixel down: C sharp") << -1 << "  C# 4  ";
}

void EditorWindowTest::handleDragChangesPitch() {
  QFETCH(int, up);
  QFETCH(QString, token);
  OpenEditor e(kC + kD);
  QWidget* handle = e.score()->handle();
  QVERIFY(handle->isVisible());
  const QPoint grab(11, 16);
  OpenEditor::send(handle, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  // The handle follows the mouse, so each move is relative to where it now is.
  OpenEditor::send(handle, QEvent::MouseMove, grab - QPoint(0, up), Qt::NoButton, Qt::LeftButton);
  const QPoint local = handle->mapFromParent(e.score()->mapFromGlobal(handle->mapToGlobal(grab - QPoint(0, up))));
  OpenEditor::send(handle, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
  QCOMPARE(QString::fromStdString(e.text()), token + QString::fromStdString(kD));
  QVERIFY(e.s().undoEnabled);
}

void EditorWindowTest::handleDragPastTheTopHoldsTheHighestNote() {
  OpenEditor e(">>A  4  ");
  QWidget* handle = e.score()->handle();
  QCOMPARE(handle->y(), 17);
  OpenEditor::send(handle, QEvent::MouseButtonPress, {11, 16}, Qt::LeftButton, Qt::LeftButton);
  OpenEditor::send(handle, QEvent::MouseMove, {11, 16 - 12}, Qt::NoButton, Qt::LeftButton);
  QCOMPARE(handle->y(), 17);  // held where it was
  OpenEditor::send(handle, QEvent::MouseButtonRelease, {11, 4}, Qt::LeftButton, Qt::NoButton);
  QCOMPARE(QString::fromStdString(e.text()), QString(">>B  4  "));
}

void EditorWindowTest::dragSelectionCutAndPaste() {
  OpenEditor e(kC + kD + kE + kF);
  e.dragScore({score::cellCentreX(0), 100}, {score::cellCentreX(24), 100});
  QVERIFY(e.s().selectionActive);
  QVERIFY(e.s().highlightShown);
  QCOMPARE(e.s().highlightStart, 0);
  QCOMPARE(e.s().highlightEnd, 24);
  QVERIFY(!e.score()->handle()->isVisible());
  QVERIFY(e.w->action("cut")->isEnabled());
  // The highlight is yellow over the white of the score.
  QCOMPARE(QColor(e.score()->shown().pixel(score::highlightX(12) + 2, 4)), QColor(255, 255, 0));

  e.trigger("cut");  // Cut
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(kF));
  QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString("Melody" + kC + kD + kE));
  QVERIFY(!e.s().highlightShown);

  e.clickCell(12);  // the slot after the last token
  QVERIFY(e.w->action("paste")->isEnabled());
  e.trigger("paste");  // Paste
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(kF + kC + kD + kE));
}

void EditorWindowTest::shiftClickSelectsFromTheCursor() {
  OpenEditor e(kC + kD + kE + kF);
  e.clickCell(12);
  e.clickCell(36, Qt::ShiftModifier);
  QCOMPARE(e.s().cursorCell, 12);
  QVERIFY(e.s().selectionActive);
  QCOMPARE(e.s().selectionFirst, 12);
  QCOMPARE(e.s().selectionLast, 36);
  e.trigger("copy");  // Copy
  QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString("Melody" + kD + kE + kF));
  // Shift on the cursor's own note selects that note.
  e.clickCell(0);
  e.clickCell(0, Qt::ShiftModifier);
  QCOMPARE(e.s().selectionFirst, 0);
  QCOMPARE(e.s().selectionLast, 0);
}

void EditorWindowTest::undoAndRedoByMenuAndKeys() {
  OpenEditor e(kC);
  QVERIFY(QTest::qWaitForWindowActive(e.w));
  e.clickCell(12);
  e.white(4);
  e.white(5);
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(kC + kE + kF));
  QVERIFY(e.w->action("undo")->isEnabled());
  QVERIFY(!e.w->action("redo")->isEnabled());
  e.trigger("undo");
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(kC + kE));
  QTest::keyClick(e.w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(kC));
  QVERIFY(!e.w->action("undo")->isEnabled());
  QTest::keyClick(e.w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(kC + kE));
  QTest::keyClick(e.w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(kC + kE + kF));
  QVERIFY(!e.w->action("redo")->isEnabled());
}

void EditorWindowTest::ledgerLinesStandOutBesideEveryHead() {
  // Every value on a ledger line below (A under middle C) and above (C two octaves up).
  struct Case {
    std::string notes;
    int line;  // y of the ledger line through the heads
  };
  for (const Case& c : {Case{"< A  1  < A  2  < A  4  < A  8  < A 16  ", 128},
                        Case{">>C  1  >>C  2  >>C  4  >>C  8  >>C 16  ", 64}}) {
    OpenEditor e(c.notes);
    // The hidden picture holds the notes alone (no cursor, no handle).
    const QImage& img = e.score()->back();
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    for (int b : {0, 48, 72, 84, 90}) {
      // The head: the dark run through the cell's centre just off the line.
      // The head (hollow ones too): the outermost dark pixels near the cell's centre
      // on a row just below the line, where stems and flags (up) do not reach.
      const int y = c.line + 2, x0 = score::cellCentreX(b);
      int left = x0 + 10, right = x0 - 10;
      for (int x = x0 - 10; x <= x0 + 10; ++x)
        if (dark(x, y)) left = std::min(left, x), right = std::max(right, x);
      QVERIFY2(left <= right, qPrintable(QString("no head at %1").arg(b)));
      QVERIFY2(dark(left - 2, c.line) && dark(left - 3, c.line),
               qPrintable(QString("no line left of the head at %1").arg(b)));
      QVERIFY2(dark(right + 2, c.line) && dark(right + 3, c.line),
               qPrintable(QString("no line right of the head at %1").arg(b)));
    }
  }
}

void EditorWindowTest::headAndTail() {
  OpenEditor e(repeat(kC, 12));  // three bars, more than one view
  QTest::mouseClick(e.w->tailButton(), Qt::LeftButton);
  QCOMPARE(e.w->scrollBar()->value(), 8);  // the third bar begins the view
  QCOMPARE(e.w->model().topCell(), 96);
  QCOMPARE(e.s().cursorCell, 144);  // on the slot after the melody
  QCOMPARE(e.w->barNumberShown(), QString("4"));
  QTest::mouseClick(e.w->headButton(), Qt::LeftButton);
  QCOMPARE(e.w->scrollBar()->value(), 0);
  QCOMPARE(e.s().cursorCell, 0);

  OpenEditor empty("");
  QTest::mouseClick(empty.w->tailButton(), Qt::LeftButton);  // as Head
  QCOMPARE(empty.s().cursorCell, 0);
  QCOMPARE(empty.w->scrollBar()->value(), 0);
}

void EditorWindowTest::shiftTailSelectsToTheEnd() {
  OpenEditor e(repeat(kC, 12));
  QTest::mouseClick(e.w->tailButton(), Qt::LeftButton, Qt::ShiftModifier);
  QVERIFY(e.s().selectionActive);
  QCOMPARE(e.s().selectionFirst, 0);
  QCOMPARE(e.s().selectionLast, 132);
  e.trigger("delete");  // Delete
  QCOMPARE(QString::fromStdString(e.text()), QString());
}

void EditorWindowTest::wheelOverTheScoreScrolls() {
  OpenEditor e(repeat(kC, 12));
  QWheelEvent down(QPointF(300, 100), e.score()->mapToGlobal(QPointF(300, 100)), QPoint(),
                   QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(e.score(), &down);
  QVERIFY(e.w->scrollBar()->value() > 0);
  QCOMPARE(e.w->model().topCell(), 12 * e.w->scrollBar()->value());
}

void EditorWindowTest::closing_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<QString>("partNotes");
  QTest::newRow("Yes stores the edit") << int(Answer::Yes) << true << QString::fromStdString(kC + kE);
  QTest::newRow("No drops it") << int(Answer::No) << true << QString::fromStdString(kC);
  QTest::newRow("Cancel stays") << int(Answer::Cancel) << false << QString::fromStdString(kC);
}

void EditorWindowTest::closing() {
  QFETCH(int, answer);
  QFETCH(bool, closes);
  QFETCH(QString, partNotes);
  OpenEditor e(kC);
  QSignalSpy closed(e.w, &EditorWindow::closed);
  e.clickCell(12);
  e.white(4);
  e.prompter.answers = {Answer(answer)};
  e.w->close();
  QCOMPARE(e.prompter.keys(), std::vector<std::string>{"Confirm1"});
  QCOMPARE(e.prompter.shown[0].title, e.texts.messages().text("Title1"));
  QCOMPARE(e.w->isVisible(), !closes);
  QCOMPARE(closed.count(), closes ? 1 : 0);
  QCOMPARE(QString::fromStdString(e.st.song.parts[0].notes), partNotes);
  QCOMPARE(e.st.songChanged, Answer(answer) == Answer::Yes);
}

void EditorWindowTest::closingUnchangedAsksNothing() {
  OpenEditor e(kC);
  QSignalSpy closed(e.w, &EditorWindow::closed);
  e.clickCell(12);
  e.w->close();
  QVERIFY(e.prompter.shown.empty());
  QCOMPARE(closed.count(), 1);
}

void EditorWindowTest::paletteGreysAndEntersRests() {
  OpenEditor e("");
  const QPoint sixteenth(3, 5 * 25 + 3);
  const QRgb plain = e.w->paletteView()->shown().pixel(sixteenth);
  e.palette(1, 6);  // the dot switch
  QVERIFY(e.s().dotMode);
  QCOMPARE(QColor(e.w->paletteView()->shown().pixel(sixteenth)), QColor(plain & 0xffc0c0c0));
  e.palette(0, 5);  // refused while the dot is on
  QCOMPARE(e.s().noteKind, 3);
  e.white(2);
  QCOMPARE(QString::fromStdString(e.text()), QString("  C  4. "));
  QVERIFY(!e.s().dotMode);  // the dot applied to one entry
  QCOMPARE(QColor(e.w->paletteView()->shown().pixel(sixteenth)), QColor(plain));
}

void EditorWindowTest::doubleClickedNoteTakesTieOrDotFromThePalette_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<bool>("onHandle");
  QTest::addColumn<QString>("token");
  QTest::newRow("tie") << 0 << false << "  C  4 =";
  QTest::newRow("dot") << 1 << false << "  C  4. ";
  QTest::newRow("tie, the note double-clicked through its handle") << 0 << true << "  C  4 =";
}

void EditorWindowTest::doubleClickedNoteTakesTieOrDotFromThePalette() {
  QFETCH(int, column);
  QFETCH(bool, onHandle);
  QFETCH(QString, token);
  OpenEditor e(kC + kD);
  // A double-click arrives as press, release, double-click, release.
  auto doubleClick = [](QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
  };
  if (onHandle) doubleClick(e.score()->handle(), {11, 16});
  else doubleClick(e.score(), {score::cellCentreX(0), 100});
  QVERIFY(e.s().noteDoubleClicked);
  QVERIFY(e.s().highlightShown);
  doubleClick(e.w->paletteView(), {column * 25 + 12, 6 * 25 + 12});
  QCOMPARE(QString::fromStdString(e.text().substr(0, 8)), token);
  QVERIFY(!e.s().tieMode);  // the switch is back where it was
  QVERIFY(!e.s().dotMode);
  QVERIFY(!e.s().noteDoubleClicked);
}

void EditorWindowTest::edgeScrollingRunsUntilRelease() {
  OpenEditor e(repeat(kC, 40));
  ScoreView* s = e.score();
  OpenEditor::send(s, QEvent::MouseButtonPress, {score::cellCentreX(0), 100}, Qt::LeftButton, Qt::LeftButton);
  QVERIFY(s->dragging());
  bool ranDuringTheDrag = false;
  QTimer::singleShot(450, s, [&] {
    ranDuringTheDrag = s->dragManager().busy();
    // The selection has followed every step while the mouse rested in the zone.
    QVERIFY(e.s().selectionActive && e.s().highlightShown);
    QCOMPARE(e.s().selectionLast, (e.w->model().topCell() + score::visibleCellAt(895)) / 12 * 12);
    OpenEditor::send(s, QEvent::MouseButtonRelease, {895, 100}, Qt::LeftButton, Qt::NoButton);
  });
  // Into the right edge zone: the bar moves one step every 0.1 s until the release.
  OpenEditor::send(s, QEvent::MouseMove, {895, 100}, Qt::NoButton, Qt::LeftButton);
  QVERIFY(ranDuringTheDrag);
  QVERIFY(!s->dragging());
  QVERIFY(!s->dragManager().busy());
  const int steps = e.w->scrollBar()->value();
  QVERIFY2(steps >= 3 && steps <= 6, qPrintable(QString::number(steps)));
  QCOMPARE(e.w->model().topCell(), 12 * steps);
  QCOMPARE(e.s().selectionFirst, 0);
  QVERIFY(e.s().selectionActive);
  QTest::qWait(250);
  QCOMPARE(e.w->scrollBar()->value(), steps);  // nothing scrolls after the release
}

void EditorWindowTest::rhythmFromMenuAndPicture() {
  OpenEditor e(repeat(kC, 4));
  e.w->setModalRunner([](QDialog& d) {
    auto& r = static_cast<RhythmDialog&>(d);
    r.chooseNumerator(3);
    r.okClicked();
    return r.result();
  });
  e.clickCell(24);
  e.trigger("editRhythm");
  QCOMPARE(e.s().barTicks, 36);
  QCOMPARE(e.st.song.rhythmNumerator, 4);  // the menu leaves the song's rhythm to the reflect
  QCOMPARE(e.s().cursorCell, 24);
  QCOMPARE(e.st.edit.editRhythm, (Rhythm{3, 4}));  // the edit's rhythm, taken by the reflect

  OpenEditor f(repeat(kC, 4));
  f.w->setModalRunner([](QDialog& d) {
    auto& r = static_cast<RhythmDialog&>(d);
    r.chooseNumerator(3);
    r.okClicked();
    return r.result();
  });
  f.clickCell(24);
  QTest::mouseClick(f.score(), Qt::LeftButton, {}, QPoint(48, 95));  // the time signature
  QCOMPARE(f.s().barTicks, 36);
  QCOMPARE(f.s().cursorCell, 0);
  QCOMPARE(f.st.song.rhythmNumerator, 3);  // the whole song takes the rhythm at once
}

void EditorWindowTest::rhythmChangedInTheMainWindowIsFollowed() {
  OpenEditor e(repeat(kC, 4));
  QCOMPARE(e.s().barTicks, 48);
  e.st.edit.editRhythm = Rhythm{3, 4};  // as the main window's rhythm pictures do
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(e.w, &activate);
  QCOMPARE(e.s().barTicks, 36);
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(repeat(kC, 4)));
}

void EditorWindowTest::budgetNamesBarsInTheRhythmInForceAndAnEmptySongHasNoWait() {
  // The 341st quarter note begins at tick 4080: bar 86 of 4/4, bar 114 of 3/4.
  OpenEditor e(repeat(kC, 341));
  QCOMPARE(e.w->budget()->overParts(), QStringList{"Notes 341/340 in bar 86"});
  e.w->setModalRunner([](QDialog& d) {
    auto& r = static_cast<RhythmDialog&>(d);
    r.chooseNumerator(3);
    r.okClicked();
    return r.result();
  });
  e.trigger("editRhythm");  // from the menu: the song takes the rhythm when the editor closes
  QCOMPARE(e.st.song.rhythmNumerator, 4);
  QCOMPARE(e.w->budget()->overParts(), QStringList{"Notes 341/340 in bar 114"});
  QCOMPARE(e.w->barNumberShown(), QString("1"));

  OpenEditor empty("");
  QCOMPARE(empty.w->budget()->plainText(), QString("Notes 0/340  |  No notes"));
  QTest::keyClick(empty.w, Qt::Key_Z);
  QVERIFY2(empty.w->budget()->plainText().contains("Longest wait"), qPrintable(empty.w->budget()->plainText()));
  empty.trigger("undo");
  QCOMPARE(empty.w->budget()->plainText(), QString("Notes 0/340  |  No notes"));
}

void EditorWindowTest::rightPressPopsTheEditMenu() {
  OpenEditor e(kC);
  QTest::mousePress(e.score(), Qt::RightButton, {}, QPoint(150, 100));
  QTRY_VERIFY(e.w->editMenu()->isVisible());
  e.w->editMenu()->hide();
}

void EditorWindowTest::envelopeButtonHidesTheEditorUntilTheEnvelopeCloses() {
  OpenEditor e(kC);
  QTest::mouseClick(e.w->envelopeButton(), Qt::LeftButton);
  QVERIFY(!e.w->isVisible());
  QPointer<QWidget> env = e.w->envelopeWindow();
  QVERIFY(env && env->isVisible());
  env->close();
  QVERIFY(e.w->isVisible());
  QTRY_VERIFY(!env);
}

void EditorWindowTest::onAScreenOfRatioTwoTheScoreAndPaletteAreDrawnFiner() {
  // Seconds, a sharp, dots, ties, a triplet and rests: at a ratio of 2 the same drawing
  // on a finer grid, not the 1x pixels doubled.
  const std::string notes = "  C# 8    D  4.=  D  8    R  4    E  2    F  5    G  5    A  5  > C  1  ";
  OpenEditor one(notes, {4, 4}, "English", 1), two(notes, {4, 4}, "English", 2);
  const QImage a = one.score()->shown(), b = two.score()->shown();
  QCOMPARE(b.devicePixelRatio(), 2.0);
  QCOMPARE(b.deviceIndependentSize().toSize(), a.size());
  const test::DoubleSizeLook score = test::compareDoubleSize(a, b);
  QVERIFY2(score.meanDifference < 2, qPrintable(QString::number(score.meanDifference)));
  QVERIFY2(score.refinedBlocks > 500, qPrintable(QString::number(score.refinedBlocks)));
  const test::DoubleSizeLook palette = test::compareDoubleSize(one.w->paletteView()->shown(), two.w->paletteView()->shown());
  QVERIFY2(palette.meanDifference < 6, qPrintable(QString::number(palette.meanDifference)));
  QVERIFY2(palette.refinedBlocks > 200, qPrintable(QString::number(palette.refinedBlocks)));
  const QImage doubled = a.scaled(a.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QCOMPARE(test::compareDoubleSize(a, doubled).refinedBlocks, 0L);
}

QTEST_MAIN(EditorWindowTest)
#include "EditorWindowTest.moc"
