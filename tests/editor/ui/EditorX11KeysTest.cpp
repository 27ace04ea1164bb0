// The computer keyboard in the editor on a real X server (the test command runs this
// under Xvfb): keyboard layouts set with setxkbmap, keys sent with xdotool, so the key
// codes, characters, repeat marks and times are the server's and Qt's own.
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>

#include "tests/editor/ui/EditorWindowFixture.h"

using namespace nt;
using namespace nt::test;

namespace {

bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Sends keys (xdotool's names) and waits until the window has taken them all.
bool sendKeys(const QStringList& keys, int delayMs = 0) {
  QProcess p;
  p.start("xdotool", QStringList{"key", "--delay", QString::number(delayMs)} + keys);
  if (!p.waitForStarted()) return false;
  while (p.state() != QProcess::NotRunning) QTest::qWait(5);
  QTest::qWait(300);
  return p.exitCode() == 0;
}

// What each layout types at the 25 piano places, as xdotool names it.
struct Layout {
  const char* name;
  const char* keys;
};
const Layout kLayouts[] = {
    {"us", "z s x d c v g b h n j m q 2 w 3 e r 5 t 6 y 7 u i"},
    {"de", "y s x d c v g b h n j m q 2 w 3 e r 5 t 6 z 7 u i"},
    {"fr", "w s x d c v g b h n j comma a eacute z quotedbl e r parenleft t minus y egrave u i"},
    {"jp", "z s x d c v g b h n j m q 2 w 3 e r 5 t 6 y 7 u i"},
};

std::string rowNotes() {
  static const char* const kHeads[] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
  std::string notes;
  for (int i = 0; i < 25; ++i) notes += std::string(i < 12 ? "  " : i < 24 ? "> " : ">>") + kHeads[i % 12] + " 4  ";
  return notes;
}

}  // namespace

class EditorX11KeysTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanup();
  void pianoKeysGoByTheirPlace_data();
  void pianoKeysGoByTheirPlace();
  void burstsOfOneKeyUndoAndRedoKeepEveryStep();
};

void EditorX11KeysTest::initTestCase() {
  if (QGuiApplication::platformName() != "xcb") QSKIP("needs an X server (the test command runs it under Xvfb)");
  for (const char* tool : {"setxkbmap", "xdotool"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) QSKIP(qPrintable(QString("needs %1").arg(tool)));
}

void EditorX11KeysTest::cleanup() { run("setxkbmap", {"us"}); }

void EditorX11KeysTest::pianoKeysGoByTheirPlace_data() {
  QTest::addColumn<QString>("layout");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("firstCap");
  for (const Layout& l : kLayouts) {
    const QString keys = QString::fromLatin1(l.keys);
    const QString first = keys.section(' ', 0, 0).toUpper();
    QTest::newRow(l.name) << l.name << keys << first;
    // Shift and Caps Lock change nothing: Shift+digit is a note as Shift+letter is.
    QStringList shifted;
    for (const QString& k : keys.split(' ')) shifted << "shift+" + k;
    QTest::newRow((std::string(l.name) + " with Shift").c_str()) << l.name << shifted.join(' ') << first;
    QTest::newRow((std::string(l.name) + " with Caps Lock").c_str()) << l.name << "Caps_Lock " + keys + " Caps_Lock"
                                                                     << first;
  }
}

void EditorX11KeysTest::pianoKeysGoByTheirPlace() {
  QFETCH(QString, layout);
  QFETCH(QString, keys);
  QFETCH(QString, firstCap);
  QVERIFY(run("setxkbmap", {layout}));
  OpenEditor e("");
  e.w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(e.w));
  QVERIFY(sendKeys(keys.split(' '), 20));
  QCOMPARE(QString::fromStdString(e.text()), QString::fromStdString(rowNotes()));
  // The Input menu names the keys as this layout labels them.
  const QMenu* piano = e.w->findChild<QMenu*>("pianoKeys");
  QVERIFY(piano);
  e.w->findChild<QMenu*>("inputMenu")->aboutToShow();
  QCOMPARE(e.w->action("pianoKey_Z")->text(), "C5\t" + firstCap);
}

void EditorX11KeysTest::burstsOfOneKeyUndoAndRedoKeepEveryStep() {
  // As fast as xdotool sends them: a key's release and its next press fall in the same
  // millisecond, which X11 gives as the key's repeat.
  OpenEditor e("");
  e.w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(e.w));
  QVERIFY(sendKeys(QStringList(140, "z")));
  QCOMPARE(e.text().size(), size_t{140 * 8});
  const std::string typed = e.text();
  QVERIFY(sendKeys(QStringList(int(EditorModel::kUndoSteps), "ctrl+z")));
  QCOMPARE(e.text(), typed.substr(0, 12 * 8));
  QVERIFY(sendKeys(QStringList(int(EditorModel::kUndoSteps), "ctrl+shift+z")));
  QCOMPARE(e.text(), typed);
  // A key held down enters one note.
  QVERIFY(run("xdotool", {"keydown", "x", "sleep", "1.2", "keyup", "x"}));
  QTest::qWait(300);
  QCOMPARE(e.text().size(), size_t{141 * 8});
}

QTEST_MAIN(EditorX11KeysTest)
#include "EditorX11KeysTest.moc"
