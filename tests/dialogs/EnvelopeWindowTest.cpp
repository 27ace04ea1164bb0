/*
 * Drives the envelope editor through key presses, opening, saving and closing, with file choices
 * and message answers scripted beforehand. A helper builds the window on a fresh edit buffer and a
 * temporary folder, and the tests then compare the boxes, the time labels, the buffer and the file
 * bytes. The name and the values take different paths: a successful open or save puts the name
 * into the buffer at once, while the values get there when the window is closed with Yes. The last
 * test covers the wave dialog, which works on the same kind of edit state but needs no files.
 */
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/StandardDialogs.h"
#include "base/AtomicFile.h"
#include "dialogs/EnvelopeWindow.h"
#include "dialogs/WaveDialog.h"
#include "tests/editor/ui/EditorWindowFixture.h"

using namespace nt;
using namespace nt::test;

namespace {

// An envelope editor on a fresh edit buffer, with scripted prompts and file dialogs.
struct OpenEnvelope : WindowContext {
  QTemporaryDir dir;
  EnvelopeWindow* w = nullptr;
  int dirtyMarks = 0;
  int closes = 0;

  OpenEnvelope() {
    // The buffer has to be filled before the window is built, since the window opens with its
    // values.
    loadEditBuffer(st);
    w = new EnvelopeWindow(ctx, chooser, dir.path().toStdString() + "/");
    // The destructor deletes the window, and the closing test asks for its visibility after
    // close(). With deletion on close, both would touch a destroyed object.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->markEditorDirty = [this] { ++dirtyMarks; };
    w->onClosed = [this] { ++closes; };
    w->show();
  }
  // This body runs before the members and the base are destroyed, so the window goes while the
  // folder, the song state and the scripted dialogs it was given still exist.
  ~OpenEnvelope() { delete w; }

  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
  void write(const char* name, const std::string& bytes) const {
    // On failure QVERIFY returns from this helper alone, which is why the helper returns void; the
    // calling test is marked as failed but goes on.
    QVERIFY(writeFileAtomically(path(name), bytes).ok());
  }
  std::string read(const char* name) const {
    std::string bytes;
    readWholeFile(path(name), bytes);
    return bytes;
  }
  // Sends single key presses, so the limit rule runs after each digit as it does for a user.
  // Selecting everything first makes the first digit replace the old value.
  void type(int box, const QString& text) {
    w->box(box)->setFocus();
    w->box(box)->selectAll();
    QTest::keyClicks(w->box(box), text);
  }
  // Both arrays hold attack, decay, release, sustain, in the order of the boxes. Release comes
  // before sustain, so a list of expected values must keep that order.
  std::array<int, 4> values() const { return {w->value(0), w->value(1), w->value(2), w->value(3)}; }
  std::array<int, 4> buffer() const {
    return {st.edit.editAttack, st.edit.editDecay, st.edit.editRelease, st.edit.editSustain};
  }
};

using V = std::array<int, 4>;

}  // namespace

class EnvelopeWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void opensWithTheBufferAndDefaultTimes();
  void valueRuleInTheBoxes();
  void openReadsCommaSeparatedFields();
  void openOfAnUnreadableFileChangesNothing();
  void saveAfterOpenWritesBackWithoutADialog();
  void saveAsProposesTheNameAndWritesQuotedValues();
  void ctrlAInABoxIsSaveAs();
  void failedSaveIsReportedAndKeepsTheFile();
  // Qt Test pairs a slot ending in _data with the test of the same name and runs the test once for
  // each row. Column names and types must match the QFETCH lines.
  void closing_data();
  void closing();
  void graphFollowsTheValues();
  void waveDialog();
};

void EnvelopeWindowTest::opensWithTheBufferAndDefaultTimes() {
  OpenEnvelope e;
  // The parentheses round the braces keep the macro from splitting its argument at the inner
  // commas.
  QCOMPARE(e.values(), (V{1, 127, 1, 1}));
  QCOMPARE(e.w->timeShown(0), QString("(20msec)"));
  // One unit is 20 msec, so 127 units show as 2540.
  QCOMPARE(e.w->timeShown(1), QString("(2540msec)"));
  QCOMPARE(e.w->timeShown(2), QString("(20msec)"));
  QCOMPARE(e.w->nameShown(), QString("NoName"));
  QVERIFY(!e.w->changed());
  QCOMPARE(e.w->box(1)->maxLength(), 3);
  QCOMPARE(e.w->box(3)->alignment() & Qt::AlignRight, Qt::AlignRight);
}

void EnvelopeWindowTest::valueRuleInTheBoxes() {
  OpenEnvelope e;
  // The value passes through 2 and 20 before 200 exceeds the top of 127 and is cut to it.
  e.type(1, "200");
  QCOMPARE(e.w->box(1)->text(), QString("127"));
  QCOMPARE(e.w->timeShown(1), QString("(2540msec)"));
  e.type(1, "64");
  QCOMPARE(e.w->timeShown(1), QString("(1280msec)"));
  QVERIFY(e.w->changed());

  e.w->box(3)->setFocus();
  e.w->box(3)->selectAll();
  QTest::keyClick(e.w->box(3), Qt::Key_Backspace);  // deleting S gives a selected 1
  QCOMPARE(e.w->box(3)->text(), QString("1"));
  QCOMPARE(e.w->box(3)->selectedText(), QString("1"));

  e.type(0, "7");  // A is cut to 3 and stays selected for the next digit
  QCOMPARE(e.w->box(0)->text(), QString("3"));
  QCOMPARE(e.w->box(0)->selectedText(), QString("3"));
  QCOMPARE(e.w->timeShown(0), QString("(60msec)"));
}

void EnvelopeWindowTest::openReadsCommaSeparatedFields() {
  OpenEnvelope e;
  e.write("Bell.env", "2,100,3,40");
  e.chooser.answers = {FileChoice{e.path("Bell.env"), "Bell.env"}};
  e.w->openFile();
  // The sustain of 40 is cut to its top of 31; the other three fields are within their ranges and
  // stay.
  QCOMPARE(e.values(), (V{2, 100, 3, 31}));
  QCOMPARE(e.w->nameShown(), QString("Bell"));
  QCOMPARE(e.st.edit.editPartName, std::string("Bell"));
  QCOMPARE(e.chooser.requests.at(0).defaultSuffix, std::string("env"));
  QCOMPARE(e.dirtyMarks, 1);

  e.write("Short.env", "\"3\"\r\n");  // missing fields become 1
  e.chooser.answers = {FileChoice{e.path("Short.env"), "Short.env"}};
  e.w->openFile();
  QCOMPARE(e.values(), (V{3, 1, 1, 1}));

  // The rule sees the whole field before the box's length limit does.
  e.write("Wide.env", "10,1000,5,100");
  // The path and the shown name differ on purpose: the part name must come from the second field.
  // The bracket and the line break each turn into a question mark, and the suffix is dropped. As
  // for the values, cutting 1000 to the box's three characters first would give 100, which is a
  // valid decay, instead of 127.
  e.chooser.answers = {FileChoice{e.path("Wide.env"), "Odd]\nName.env"}};
  e.w->openFile();
  QCOMPARE(e.values(), (V{3, 127, 3, 31}));
  QCOMPARE(e.w->box(1)->text(), QString("127"));
  QCOMPARE(e.w->box(3)->text(), QString("31"));
  QCOMPARE(e.w->timeShown(1), QString("(2540msec)"));
  // A file name is a name from outside like any other.
  QCOMPARE(e.st.edit.editPartName, std::string("Odd??Name"));
}

void EnvelopeWindowTest::openOfAnUnreadableFileChangesNothing() {
  OpenEnvelope e;
  e.chooser.answers = {FileChoice{e.path("Gone.env"), "Gone.env"}};
  e.w->openFile();
  QCOMPARE(e.prompter.shown.size(), size_t(1));
  // A failed open leaves both the values and the name as they were, so there is no half-loaded
  // state.
  QCOMPARE(e.values(), (V{1, 127, 1, 1}));
  QCOMPARE(e.w->nameShown(), QString("NoName"));

  QCOMPARE(e.prompter.shown[0].text,
           "The envelope file could not be read:\n" + e.path("Gone.env") + "\nThe file does not exist.");

  // A device is refused with its own message, at once.
  e.chooser.answers = {FileChoice{"/dev/zero", "zero"}};
  e.w->openFile();
  QCOMPARE(e.prompter.keys().back(), std::string("File4"));
  QVERIFY(e.prompter.shown.back().text.find("/dev/zero\nIt is a device") != std::string::npos);
  QCOMPARE(e.values(), (V{1, 127, 1, 1}));
  QCOMPARE(e.w->nameShown(), QString("NoName"));
}

void EnvelopeWindowTest::saveAfterOpenWritesBackWithoutADialog() {
  OpenEnvelope e;
  e.write("Bell.env", "2,100,3,40");
  e.chooser.answers = {FileChoice{e.path("Bell.env"), "Bell.env"}};
  e.w->openFile();
  e.type(1, "90");
  e.w->saveFile();
  QCOMPARE(e.chooser.requests.size(), size_t(1));  // only the open dialog
  // The file was opened without quotes and with a sustain of 40. Saving writes the current,
  // limited values in the quoted form with CR LF, not the text that was read.
  QCOMPARE(e.read("Bell.env"), std::string("\"2\",\"90\",\"3\",\"31\"\r\n"));
  QCOMPARE(e.w->nameShown(), QString("Bell"));
}

void EnvelopeWindowTest::saveAsProposesTheNameAndWritesQuotedValues() {
  OpenEnvelope e;
  e.chooser.answers = {FileChoice{e.path("Soft.env"), "Soft.env"}};
  e.w->saveFile();  // no file yet: the dialog
  QCOMPARE(e.chooser.requests.at(0).fileName, std::string("NoName"));
  QCOMPARE(e.read("Soft.env"), std::string("\"1\",\"127\",\"1\",\"1\"\r\n"));
  QCOMPARE(e.st.edit.editPartName, std::string("Soft"));
  QCOMPARE(e.dirtyMarks, 1);

  // The one scripted answer was used up by the save above, and an empty script counts as a
  // cancelled dialog.
  e.w->saveFileAs();  // cancelled: nothing happens
  QCOMPARE(e.chooser.requests.size(), size_t(2));
  QCOMPARE(e.chooser.requests.at(1).fileName, std::string("Soft"));
  QCOMPARE(e.dirtyMarks, 1);
}

void EnvelopeWindowTest::ctrlAInABoxIsSaveAs() {
  OpenEnvelope e;
  e.w->activateWindow();
  // Shortcuts go to the active window, so the key press has to wait for activation. A line edit by
  // itself would take Ctrl+A as select all.
  QVERIFY(QTest::qWaitForWindowActive(e.w));
  e.w->box(1)->setFocus();
  e.chooser.answers = {std::nullopt};
  QTest::keyClick(e.w->box(1), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(e.chooser.requests.size(), size_t(1));
}

void EnvelopeWindowTest::failedSaveIsReportedAndKeepsTheFile() {
  OpenEnvelope e;
  e.write("Bell.env", "\"2\",\"100\",\"3\",\"31\"\r\n");
  e.chooser.answers = {FileChoice{e.path("Bell.env"), "Bell.env"}};
  injectWriteFailureAfter(4);
  e.w->saveFileAs();
  // Switched off before the comparisons, because a failing QCOMPARE leaves the function at once
  // and would carry the write failure into later tests.
  injectWriteFailureAfter(-1);
  QCOMPARE(e.prompter.shown.size(), size_t(1));
  QCOMPARE(e.read("Bell.env"), std::string("\"2\",\"100\",\"3\",\"31\"\r\n"));
  QCOMPARE(e.st.edit.editPartName, std::string("NoName"));  // not taken from a file not written
}

void EnvelopeWindowTest::closing_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<V>("buffer");
  QTest::newRow("Yes stores the values") << int(Answer::Yes) << true << V{2, 100, 3, 31};
  // The values on screen are dropped but the name is not, since opening the file had already put
  // it into the buffer.
  QTest::newRow("No keeps only the name") << int(Answer::No) << true << V{1, 127, 1, 1};
  QTest::newRow("Cancel stays") << int(Answer::Cancel) << false << V{1, 127, 1, 1};
}

void EnvelopeWindowTest::closing() {
  QFETCH(int, answer);
  QFETCH(bool, closes);
  QFETCH(V, buffer);
  OpenEnvelope e;
  e.write("Bell.env", "2,100,3,40");
  e.chooser.answers = {FileChoice{e.path("Bell.env"), "Bell.env"}};
  // Opening a file counts as a change, so closing asks even though nothing was typed.
  e.w->openFile();
  e.prompter.answers = {Answer(answer)};
  e.w->close();
  QCOMPARE(e.prompter.keys(), std::vector<std::string>{"Confirm1"});
  QCOMPARE(e.w->isVisible(), !closes);
  QCOMPARE(e.closes, closes ? 1 : 0);
  QCOMPARE(e.buffer(), buffer);
  QCOMPARE(e.st.edit.editPartName, std::string("Bell"));  // the name changed with the open
}

void EnvelopeWindowTest::graphFollowsTheValues() {
  OpenEnvelope e;
  e.type(0, "3");
  e.type(2, "3");
  const QImage g = e.w->graph();
  QCOMPARE(g.size(), QSize(1013, 531));
  // The release of A 3, D 127, R 3, S 1 ends at step 3 + 42.33 + 10 + 3 on the bottom line.
  const int endX = int((3 + 127 / 3.0 + 10 + 3) * 16);
  auto coloured = [&](int x, int y) {
    // Grey has a saturation of 0 and fails this test, but the dark red grid line passes it, so the
    // curve has to be probed away from row 208.
    const QColor c = g.pixelColor(x, y);
    return c.saturation() > 100;
  };
  QVERIFY(coloured(endX - 1, 33 * 16 - 2));
  QVERIFY(!coloured(endX + 12, 33 * 16 - 2));
  QVERIFY(coloured(48, 16));  // the attack peak at (3, 1)
  // The grid: grey steps, dark red at step 13.
  QCOMPARE(g.pixelColor(5, 13 * 16), QColor(128, 0, 0));
  QCOMPARE(g.pixelColor(5, 12 * 16), QColor(128, 128, 128));
}

void EnvelopeWindowTest::waveDialog() {
  SongState st;
  newSong(st, 2);
  UiTexts texts = englishTexts();
  ScriptedPrompter prompter;
  PictureStore pictures{NT_APP_DIR "/Image", NT_APP_DIR "/Bmp", nullptr};
  // The three blocks below share this state and must run in order: OK stores 1, Cancel leaves that
  // 1 alone, and the close box brings it back to 0.
  UiContext ctx{st, texts, prompter, pictures, nullptr, &standardDialogs()};
  {
    WaveDialog d(ctx);
    QVERIFY(d.option(0)->isChecked());
    QTest::mouseClick(d.option(1), Qt::LeftButton);
    d.okClicked();
    QCOMPARE(st.edit.editWave, 1);
    QCOMPARE(d.waveName(1), QString("Square"));
  }
  {
    WaveDialog d(ctx);
    QVERIFY(d.option(1)->isChecked());
    QTest::mouseClick(d.option(0), Qt::LeftButton);
    d.cancelClicked();
    QCOMPARE(st.edit.editWave, 1);
  }
  {
    WaveDialog d(ctx);
    d.show();
    QTest::mouseClick(d.option(0), Qt::LeftButton);
    prompter.answers = {Answer::Yes};
    d.close();  // the close box asks, and Yes applies
    // The prompter collects its messages over all three blocks, so a single entry also shows that
    // OK and Cancel asked nothing.
    QCOMPARE(prompter.keys(), std::vector<std::string>{"Confirm1"});
    QCOMPARE(st.edit.editWave, 0);
  }
}

// The test class is declared in a source file, so its generated moc code has to be included at the
// end.
QTEST_MAIN(EnvelopeWindowTest)
#include "EnvelopeWindowTest.moc"
