// Forward, Load and Connection as the main window runs them, against the stand-in
// transfer program in the application folder.
#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include <QDir>
#include <QTemporaryDir>

#include "PhoneTestFolder.h"
#include "base/ScriptedFileChooser.h"
#include "app/ui/MainWindow.h"
#include "phone/ForwardConversion.h"
#include "phone/PhoneFormat.h"
#include "phone/ui/ForwardWindow.h"
#include "phone/ui/LoadWindow.h"

using namespace nt;
using nt::test::PhoneTestFolder;
using nt::test::readBytes;
using nt::test::writeBytes;

namespace {

// Answers every request as a user who cancels, so a window given this chooser gets no file to open
// or save.
class NoFiles : public FileChooser {
 public:
  std::optional<FileChoice> open(const FileRequest&) override { return std::nullopt; }
  std::optional<FileChoice> save(const FileRequest&) override { return std::nullopt; }
};

}  // namespace

class PhoneMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void theCommunicateMenuRunsThePhoneWindows();
  void aLoadedSongIsSavedWhereTheUserChooses_data();
  void aLoadedSongIsSavedWhereTheUserChooses();
};

void PhoneMenuTest::theCommunicateMenuRunsThePhoneWindows() {
  PhoneTestFolder t;
  t.installComport();
  NoFiles chooser;
  MainWindow main(t.ctx(), AppPaths::forFolder(QString::fromStdString(t.folder)), chooser);
  main.resetDisplay();
  QStringList opened;
  // Takes the place of running a dialog: the window is noted and, for a load window, the transfer
  // runs at once. A click on a main window button has therefore finished its whole dialog when it
  // returns, and the checks can follow directly.
  main.setModalRunner([&](QDialog& d) {
    opened << d.objectName();
    if (auto* load = qobject_cast<LoadWindow*>(&d)) load->loadSong();
    return 0;
  });
  QVERIFY(main.findChild<QToolButton*>("cmdSerialPort")->isHidden());
  for (const char* name : {"sendToPhone", "loadFromPhone", "serialPort"})
    QVERIFY(main.action(name)->isEnabled());

  // The phone holds two songs.
  SongState phone;
  // The song is built in a state of its own, apart from the editor's t.st, so finding its notes
  // there later proves that they came through the transfer files.
  newSong(phone, 0);
  phone.song.name = "Carol";
  phone.song.parts[0].notes = "  E  4    G  4  ";
  phone.song.parts[0].volume = 3;
  relayoutSong(phone);
  ForwardFile f;
  QCOMPARE(makeForwardData(phone, true, f), kForwardOk);
  writeBytes(t.path("song.fixture"), forwardFileBytes(f));
  std::string names;
  // Two name records and eight zeroed blocks of 40 bytes: ten places, the last eight empty.
  for (const char* n : {"Tune", "Carol"}) names += nameRecord(n);
  writeBytes(t.path("names.fixture"), names + std::string(8 * 40, '\0'));
  t.scenario("names=" + t.path("names.fixture") + "\nsong=" + t.path("song.fixture") + "\nresult=0\n");

  main.findChild<QToolButton*>("cmdLoad")->click();
  QCOMPARE(opened, QStringList{"LoadWindow"});
  // The load took the first slot; the stand-in hands over its one song.
  QCOMPARE(main.songNameShown(), QString("Carol"));
  QCOMPARE(main.currentTitle(), std::string("Carol.sng"));
  QCOMPARE(main.windowTitle().endsWith("Carol.sng"), true);
  QCOMPARE(t.st.song.parts[0].notes, std::string("  E  4    G  4  "));
  // The files exchanged with the transfer program must be gone once the load is over.
  for (const std::string& file : {t.files.nameFile(), t.files.forwardFile(), t.files.resultFile()})
    QVERIFY(!std::filesystem::exists(file));

  main.findChild<QToolButton*>("cmdFormat")->click();
  main.action("serialPort")->trigger();
  QCOMPARE(opened, (QStringList{"LoadWindow", "ForwardWindow", "SerialPortWindow"}));
  QVERIFY(!std::filesystem::exists(t.files.nameFile()));
}

// Every regular file under a folder, for "nothing was written here".
QStringList filesUnder(const QString& folder) {
  QStringList out;
  const QDir dir(folder);
  // Hidden entries count too, since a name with a leading dot could produce one. Leaving out "."
  // and ".." keeps the recursion from running round in circles.
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (f.isDir()) out << filesUnder(f.absoluteFilePath());
    else out << f.absoluteFilePath();
  }
  return out;
}

void PhoneMenuTest::aLoadedSongIsSavedWhereTheUserChooses_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("proposed");
  QTest::newRow("plain name") << "Carol" << "Carol.sng";
  // The two dots and the slash each become an underscore, so the name can no longer lead out of a
  // folder.
  QTest::newRow("a way up") << "../ESCAPED" << "___ESCAPED.sng";
  // Replaced below by a folder of its own in /tmp (the name is kept to 20 characters).
  QTest::newRow("a full path") << "ABSOLUTE/ESCAPED" << "_tmp_nXXXXXX_ESCAPED.sng";
  // The phone's names already turn controls into "?".
  QTest::newRow("hidden, with a line break") << ".a\nb" << "_a?b.sng";
}

void PhoneMenuTest::aLoadedSongIsSavedWhereTheUserChooses() {
  QFETCH(QString, name);
  QFETCH(QString, proposed);
  PhoneTestFolder t;
  t.installComport();
  // The short template matters: "/tmp/nXXXXXX" has 12 characters and "/ESCAPED" 8, together
  // exactly the 20 a phone name keeps. A longer folder would cut the name and break the expected
  // title.
  QTemporaryDir outside("/tmp/nXXXXXX");
  QVERIFY(outside.isValid());
  const QString outsideFolder = outside.path();
  name.replace("ABSOLUTE", outsideFolder);
  // For a folder /tmp/nAb12Cd the expected part is _tmp_nAb12Cd. Rows without the placeholder pass
  // through both replacements unchanged.
  proposed.replace("_tmp_nXXXXXX", QString(outsideFolder).replace('/', '_'));
  // The working folder sits below the application folder, so "../" would land there.
  const QString work = QString::fromStdString(t.path("work"));
  const QString songs = QString::fromStdString(t.path("songs"));
  QDir().mkpath(work);
  QDir().mkpath(songs);
  const QString before = QDir::currentPath();
  // The working folder belongs to the whole process, so the old one is kept and set again at the
  // end.
  QDir::setCurrent(work);

  ScriptedFileChooser chooser;
  MainWindow main(t.ctx(), AppPaths::forFolder(QString::fromStdString(t.folder)), chooser);
  main.resetDisplay();
  // The runner returns 0, the value of QDialog::Rejected, and the loaded song is still expected in
  // the main window: the outcome must not hang on the dialog's return code.
  main.setModalRunner([&](QDialog& d) {
    if (auto* load = qobject_cast<LoadWindow*>(&d)) load->loadSong();
    return 0;
  });
  // The last folder used: a song saved there first.
  t.st.song.parts[0].notes = "  C  4  ";
  setPartVolumes(t.st.song, {2});
  relayoutSong(t.st);
  // The answer has to be set before the action is triggered, because the save asks the chooser
  // right away. This save makes "songs" the folder that later requests should start in.
  chooser.answer((songs + "/First.sng").toStdString());
  main.action("saveSongAs")->trigger();
  QVERIFY2(QFileInfo::exists(songs + "/First.sng"), t.prompter.shown.empty() ? "" : t.prompter.shown[0].text.c_str());

  SongState phone;
  newSong(phone, 0);
  phone.song.name = name.toStdString();
  phone.song.parts[0].notes = "  E  4    G  4  ";
  phone.song.parts[0].volume = 3;
  relayoutSong(phone);
  ForwardFile f;
  QCOMPARE(makeForwardData(phone, true, f), kForwardOk);
  writeBytes(t.path("song.fixture"), forwardFileBytes(f));
  writeBytes(t.path("names.fixture"), nameRecord(name.toStdString()) + std::string(9 * 40, '\0'));
  t.scenario("names=" + t.path("names.fixture") + "\nsong=" + t.path("song.fixture") + "\nresult=0\n");
  main.findChild<QToolButton*>("cmdLoad")->click();
  // What the phone keeps may differ from the name given, as with the line break, so the shown name
  // is compared with the kept form.
  const QString shownName = QString::fromStdString(phoneKeptName(name.toStdString()));
  QCOMPARE(main.songNameShown(), shownName);

  // No file yet: the title is the proposed file name, and Save asks where.
  QCOMPARE(main.currentPath(), std::string());
  QCOMPARE(QString::fromStdString(main.currentTitle()), proposed);
  QVERIFY(main.windowTitle().endsWith(proposed));
  // Taken after the load and before any further save, so it already holds First.sng and the test's
  // own fixtures; later differences come from the saves below.
  const QStringList untouched = filesUnder(QString::fromStdString(t.folder)) + filesUnder(outsideFolder);
  chooser.cancel();
  main.action("saveSong")->trigger();
  // The first request was for First.sng, the second is this cancelled one. It must propose the
  // cleaned name in the last used folder, not in the working folder.
  QCOMPARE(chooser.saved.size(), size_t(2));
  QCOMPARE(QString::fromStdString(chooser.saved.back().initialFolder), songs + "/");
  QCOMPARE(QString::fromStdString(chooser.saved.back().fileName), proposed);
  QCOMPARE(filesUnder(QString::fromStdString(t.folder)) + filesUnder(outsideFolder), untouched);

  // A chosen file that exists is replaced only after a Yes.
  writeBytes((songs + "/Taken.sng").toStdString(), "mine");
  chooser.answer((songs + "/Taken.sng").toStdString());
  // After the No, the old content stays and the song still has no path, so the next Save asks for
  // a place again.
  t.prompter.answers = {Answer::No};
  main.action("saveSong")->trigger();
  QCOMPARE(t.prompter.keys().back(), std::string("Confirm3"));
  QCOMPARE(readBytes((songs + "/Taken.sng").toStdString()), std::string("mine"));
  QCOMPARE(main.currentPath(), std::string());

  chooser.answer((songs + "/Chosen.sng").toStdString());
  main.action("saveSong")->trigger();
  QCOMPARE(main.currentPath(), (songs + "/Chosen.sng").toStdString());
  QVERIFY(readBytes(main.currentPath()).find("E  4") != std::string::npos);
  // Written where the user chose and nowhere else.
  QStringList expected = untouched;
  // Taken.sng was written by the test itself; Chosen.sng is the one file the program may add.
  expected << songs + "/Taken.sng" << songs + "/Chosen.sng";
  QStringList now = filesUnder(QString::fromStdString(t.folder)) + filesUnder(outsideFolder);
  // The new paths were appended at the end, while the folder walk finds them in its own order, so
  // both lists are sorted before comparing.
  expected.sort();
  now.sort();
  QCOMPARE(now, expected);

  QDir::setCurrent(before);
}

QTEST_MAIN(PhoneMenuTest)
#include "PhoneMenuTest.moc"
