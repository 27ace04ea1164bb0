// Forward, Load and Connection as the main window runs them, against the stand-in
// transfer program in the application folder.
#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "PhoneTestFolder.h"
#include "app/ui/frmVududev.h"
#include "phone/ForwardConversion.h"
#include "phone/PhoneFormat.h"
#include "phone/ui/frmForward.h"
#include "phone/ui/frmLoad.h"

using namespace nt;
using nt::test::PhoneTestFolder;
using nt::test::writeBytes;

namespace {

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
};

void PhoneMenuTest::theCommunicateMenuRunsThePhoneWindows() {
  PhoneTestFolder t;
  t.installComport();
  NoFiles chooser;
  frmVududev main(t.ctx(), AppPaths::forFolder(QString::fromStdString(t.folder)), chooser);
  main.sbResetDisplay();
  QStringList opened;
  main.setModalRunner([&](QDialog& d) {
    opened << d.objectName();
    if (auto* load = qobject_cast<frmLoad*>(&d)) load->cmdLoadV();
    return 0;
  });
  QVERIFY(main.findChild<QToolButton*>("cmdSerialPort")->isHidden());
  for (const char* name : {"mnuCommunicate_0", "mnuCommunicate_2", "mnuCommunicate_4"})
    QVERIFY(main.action(name)->isEnabled());

  // The phone holds two songs.
  SongState phone;
  sbNewSong(phone, 0);
  phone.song.Name = "Carol";
  phone.song.Parts[0].Notes = "  E  4    G  4  ";
  phone.song.Parts[0].Volume = 3;
  sbRelayoutSong(phone);
  ForwardFile f;
  QCOMPARE(lMakeForwardData(phone, true, f), kForwardOk);
  writeBytes(t.path("song.fixture"), forwardFileBytes(f));
  std::string names;
  for (const char* n : {"Tune", "Carol"}) names += nameRecord(n);
  writeBytes(t.path("names.fixture"), names + std::string(8 * 40, '\0'));
  t.scenario("names=" + t.path("names.fixture") + "\nsong=" + t.path("song.fixture") + "\nresult=0\n");

  main.findChild<QToolButton*>("cmdLoad")->click();
  QCOMPARE(opened, QStringList{"frmLoad"});
  // The load took the first slot; the stand-in hands over its one song.
  QCOMPARE(main.songNameShown(), QString("Carol"));
  QCOMPARE(main.currentTitle(), std::string("Carol.sng"));
  QCOMPARE(main.windowTitle().endsWith("Carol.sng"), true);
  QCOMPARE(t.st.song.Parts[0].Notes, std::string("  E  4    G  4  "));
  for (const std::string& file : {t.files.nameFile(), t.files.forwardFile(), t.files.resultFile()})
    QVERIFY(!std::filesystem::exists(file));

  main.findChild<QToolButton*>("cmdFormat")->click();
  main.action("mnuCommunicate_4")->trigger();
  QCOMPARE(opened, (QStringList{"frmLoad", "frmForward", "frmSerialPort"}));
  QVERIFY(!std::filesystem::exists(t.files.nameFile()));
}

QTEST_MAIN(PhoneMenuTest)
#include "PhoneMenuTest.moc"
