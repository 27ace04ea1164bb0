// The whole road through the real windows, the real Comport and the real
// ninetone-phone on a pseudo-terminal: the port search, a sample song sent from the
// forward window and loaded back from the load window, and a phone that dies mid-send.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdlib.h>

#include "PhoneTestFolder.h"
#include "phone/ForwardConversion.h"
#include "phone/ForwardReading.h"
#include "phone/PhoneFormat.h"
#include "phone/PhoneRig.h"
#include "phone/PhoneTestSongs.h"
#include "phone/PortMapping.h"
#include "phone/SerialPortSetup.h"
#include "phone/comport/ComportCommand.h"
#include "phone/ui/PhoneCommands.h"
#include "phone/ui/QtTransferRunner.h"
#include "texts/MessageFormat.h"
#include <QToolButton>
#include "phone/ui/ForwardWindow.h"
#include "phone/ui/LoadWindow.h"
#include "phone/ui/SerialPortWindow.h"
#include "song/SongFile.h"

using namespace nt;
using namespace std::chrono_literals;
using nt::test::PhoneRig;
using nt::test::PhoneTestFolder;

namespace {

// Every port number leads nowhere, except the one given.
void portsTo(int port, const std::string& device) {
  for (int p = kFirstPort; p <= kLastPort; ++p) {
    const std::string target = p == port ? device : "/nonexistent/ninetone-port-" + std::to_string(p);
    test::setTestEnvironment("NINETONE_PORT_" + std::to_string(p), target);
  }
}

void loadSample(SongState& st, const std::string& file) {
  newSong(st, 2);
  QVERIFY(readSongFile(st, NT_SOURCE_DIR "/data/Sample/" + file).ok());
  relayoutSong(st);
}

// Nine voices of `notes` sixteenths each, a new pitch every note: a song whose phone
// data takes seconds on a slow line.
void makeLongSong(SongState& st, int notes) {
  newSong(st, 0);
  st.song.name = "Long";
  st.song.speed = 3;
  for (int k = 0; k < kPartCount; ++k) {
    std::string line;
    for (int i = 0; i < notes; ++i) line += (i + k) % 2 ? "  C 16  " : "  G 16  ";
    st.song.parts[k].notes = line;
    st.song.parts[k].volume = 2;
  }
  st.listenParts.fill(true);
  relayoutSong(st);
}

// Where the loaded song differs from the sent one in what the phone plays; empty
// when it does not.
QString musicDifference(const SongState& a, const SongState& b) {
  if (b.song.name != a.song.name) return "name";
  if (b.song.speed != a.song.speed) return "speed";
  if (b.song.shift != a.song.shift) return "shift";
  if (b.song.rhythmNumerator != a.song.rhythmNumerator || b.song.rhythmDenominator != a.song.rhythmDenominator)
    return "rhythm";
  for (int k = 0; k < kPartCount; ++k) {
    const MelodyPart& x = a.song.parts[k];
    const MelodyPart& y = b.song.parts[k];
    const auto sounded = test::soundOf(x.notes, a.song.shift);
    if (test::soundOf(y.notes, b.song.shift) != sounded) return QString("notes of part %1").arg(k + 1);
    if (sounded.empty()) continue;
    if (std::tie(y.wave, y.attack, y.decay, y.release, y.sustain) !=
        std::tie(x.wave, x.attack, x.decay, x.release, x.sustain))
      return QString("wave or envelope of part %1").arg(k + 1);
  }
  return {};
}

}  // namespace

class PhoneRoadTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void theSearchFindsThePhoneAndComportUsesIt_data();
  void theSearchFindsThePhoneAndComportUsesIt();
  void aSampleSongGoesToTheSlotAndComesBackTheSame_data();
  void aSampleSongGoesToTheSlotAndComesBackTheSame();
  void aPhoneKilledDuringASendLeavesTheOldSong_data();
  void aPhoneKilledDuringASendLeavesTheOldSong();
  void aMissingDeviceIsNamedWithTheNextStep();
  void slotsShowTheirNumbersAndRefreshListsThemAgain();
  void aSongThePhoneCannotHoldIsRefusedBeforeAnyQuestion();
  void aHostileRefusalReachesTheMessageAsOneShortLine();
  void cancelStopsTheRealTransfer_data();
  void cancelStopsTheRealTransfer();

 private:
  std::unique_ptr<PhoneTestFolder> t;
  std::unique_ptr<PhoneRig> rig;
  QtTransferRunner runner;

  void storePort(int port) {
    test::writeBytes(t->path("ComInf.ini"), "[Setting]\r\nComPort=" + std::to_string(port) + "\r\n");
  }
  TransferContext transferContext() { return {t->files, runner, t->texts.messages(), t->prompter}; }
};

void PhoneRoadTest::init() {
  portsTo(0, "");
  t = std::make_unique<PhoneTestFolder>();
  rig = std::make_unique<PhoneRig>();  // port 13 leads to its line
  std::filesystem::copy_file(NT_COMPORT_PATH, t->files.program());
  std::filesystem::permissions(t->files.program(), std::filesystem::perms::owner_all);
  storePort(test::kRigPort);
}

void PhoneRoadTest::aMissingDeviceIsNamedWithTheNextStep() {
  // No device behind the port: the real Comport fails to open it, and the message names
  // the port with its device and what to do, in one line.
  portsTo(7, t->path("no-such-device"));
  storePort(7);
  PhoneSlotNames names;
  QVERIFY(!listPhoneSlots(transferContext(), names));
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Serial0"});
  QCOMPARE(QString::fromStdString(t->prompter.shown[0].text),
           QString::fromStdString(formatMessage(t->texts.messages().text(MessageKey::NoDeviceAtPort),
                                                {"7 (" + t->path("no-such-device") + ")"})));
  // A transfer that ends well leaves no reason behind.
  QCOMPARE(transferReason("Comport: port 13 is /tmp/x\nComport: done\n"), QString());
  QCOMPARE(transferReason("Comport: the phone refused: slot 4 is empty (1)\n"),
           QString("the phone refused: slot 4 is empty"));
}

void PhoneRoadTest::slotsShowTheirNumbersAndRefreshListsThemAgain() {
  rig->startPhone();
  loadSample(t->st, "Chime.sng");
  auto inWindow = [&](QDialog& d) {
    auto* w = qobject_cast<ForwardWindow*>(&d);
    QVERIFY(w);
    w->fileBox()->setCurrentIndex(2);
    w->sendSong();
    // Another program fills slot 5 while the window is open; Refresh shows it.
    ForwardFile f;
    makeForwardData(t->st, true, f);
    test::writeBytes(t->path("other.ti"), forwardFileBytes(f));
    rig->op({"2", "3", "5", t->path("other.ti")});
    QCOMPARE(w->fileBox()->itemText(4), QString("5: empty"));
    w->findChild<QToolButton*>("cmdRefresh")->click();
    QCOMPARE(w->state(), PhoneWindow::State::Idle);
    QCOMPARE(w->fileBox()->itemText(4), QString("5: Chime"));
    QCOMPARE(w->listBox()->itemText(5), QString("5: Chime"));  // below the current song
  };
  PhoneCommands commands(t->ctx(), QString::fromStdString(t->folder), nullptr, [&](QDialog& d) {
    inWindow(d);
    return 0;
  });
  commands.sendToPhone();
  QVERIFY(t->prompter.shown.empty());

  PhoneSlotNames names;
  QVERIFY(listPhoneSlots(transferContext(), names));
  LoadWindow w(t->ctx(), PhoneFiles(t->folder), runner, names);
  QCOMPARE(w.fileBox()->itemText(2), QString("3: Chime"));
  QCOMPARE(w.fileBox()->itemText(3), QString("4: empty"));
  QCOMPARE(w.fileBox()->itemText(4), QString("5: Chime"));
  QCOMPARE(w.listBox()->itemText(4), QString("5: Chime"));
  QCOMPARE(w.fileBox()->itemData(3).toString(), QString());
  // Refresh lists again: slot 3 emptied behind the window's back shows as empty.
  rig->op({"2", "7", "3"});
  w.findChild<QToolButton*>("cmdRefresh")->click();
  QCOMPARE(w.fileBox()->itemText(2), QString("3: empty"));
  QCOMPARE(names[2], std::string());
  QVERIFY(t->prompter.shown.empty());
}

void PhoneRoadTest::aSongThePhoneCannotHoldIsRefusedBeforeAnyQuestion() {
  rig->startPhone();
  loadSample(t->st, "Chime.sng");
  ForwardFile f;
  QCOMPARE(makeForwardData(t->st, true, f), kForwardOk);
  test::writeBytes(t->path("chime.ti"), forwardFileBytes(f));
  rig->op({"2", "3", "1", t->path("chime.ti")});

  PhoneSlotNames names;
  QVERIFY(listPhoneSlots(transferContext(), names));
  // Two half notes at speed 1 lie 192 units apart: more than the format holds.
  newSong(t->st, 2);
  t->st.song.name = "Gap";
  t->st.song.speed = 1;
  t->st.song.parts[0].notes = "  C  2    C  2  ";
  t->st.song.parts[0].volume = 2;
  relayoutSong(t->st);
  ForwardWindow w(t->ctx(), PhoneFiles(t->folder), runner, names);
  w.fileBox()->setCurrentIndex(0);  // holds Chime: a send would ask first
  t->prompter.answers = {Answer::Yes};
  w.sendSong();
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Err6"});
  QCOMPARE(w.fileBox()->itemText(0), QString("1: Chime"));

  // Deleting an empty place asks nothing and sends nothing.
  const std::string logBefore = rig->read(rig->log());
  w.fileBox()->setCurrentIndex(5);
  w.deleteSong();
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Err6"});
  QCOMPARE(rig->read(rig->log()), logBefore);
  // A place that holds a song is still asked about.
  t->prompter.answers = {Answer::No};
  w.fileBox()->setCurrentIndex(0);
  w.deleteSong();
  QCOMPARE(t->prompter.keys(), (std::vector<std::string>{"Err6", "Confirm6"}));
}

void PhoneRoadTest::aHostileRefusalReachesTheMessageAsOneShortLine() {
  rig->startPhone({"--fault", "hostile"});
  QVERIFY(!transferWithPhone(transferContext(), TransferOp::Delete, 4));
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Serial8"});
  // The phone's words, escaped, inside the one line that names the port.
  const std::string text = t->prompter.shown[0].text;
  const std::string lead = "The phone at port 13 (" + rig->link() + ") refused the request (";
  QCOMPARE(text.substr(0, lead.size()), lead);
  const std::string reason = text.substr(lead.size());
  QVERIFY2(reason.rfind("\\x1B[2J\\x1B]0;owned\\x07slot\\x0D\\x0AComport: done", 0) == 0,
           reason.c_str());
  QVERIFY2(reason.size() < 100, reason.c_str());
  for (char ch : reason) QVERIFY(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F);

  // Another transfer program's raw words are made one harmless line here too.
  const QString raw = transferReason("Comport: \x1B[2J\x1B]0;owned\x07" "bad\r\u202E" + QString(100000, 'A') + "\n");
  QVERIFY(raw.size() <= 243);
  QVERIFY(raw.startsWith(QString::fromUtf8("\uFFFD[2J\uFFFD]0;owned\uFFFDbad\uFFFD\uFFFDAAA")));
  QVERIFY(raw.endsWith("..."));
}

void PhoneRoadTest::cancelStopsTheRealTransfer_data() {
  QTest::addColumn<bool>("load");
  QTest::newRow("load window, a large song coming") << true;
  QTest::newRow("forward window, a large song going") << false;
}

// The phone on a slow line: Cancel ends the real Comport at once, the window stays
// usable, and neither the current song nor any file is touched.
void PhoneRoadTest::cancelStopsTheRealTransfer() {
  QFETCH(bool, load);
  std::filesystem::create_directories(rig->slotDir);
  const std::string stored = forwardFileBytes(test::bigSong(400, "Stored"));
  test::writeBytes(rig->slotFile(3), stored);
  rig->startPhone({"--baud", "19200"});  // some seconds for either song
  PhoneSlotNames names;
  QVERIFY(listPhoneSlots(transferContext(), names));
  QCOMPARE(names[2], std::string("Stored"));
  makeLongSong(t->st, 400);
  const SongState before = t->st;

  std::unique_ptr<PhoneWindow> w;
  if (load) w = std::make_unique<LoadWindow>(t->ctx(), t->files, runner, names);
  else w = std::make_unique<ForwardWindow>(t->ctx(), t->files, runner, names);
  w->fileBox()->setCurrentIndex(load ? 2 : 3);  // slot 3 to load, empty slot 4 to fill
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  const QString shots = qEnvironmentVariable("NT_PHONE_SCREENSHOTS");
  auto shoot = [&](const char* name) {
    if (shots.isEmpty()) return;
    QTest::qWait(200);
    QProcess::execute("import", {"-window", "root", "-crop", "520x320+0+0",
                                 shots + "/" + name + (load ? "_load" : "_forward") + ".png"});
  };
  w->move(40, 40);

  bool usableMeanwhile = false;
  QTimer::singleShot(1000, w.get(), [&] {
    shoot("cancel");
    usableMeanwhile = w->findChild<QToolButton*>("cmdCancelV")->isEnabled();
    QTest::mouseClick(w->findChild<QToolButton*>("cmdCancelV"), Qt::LeftButton);
  });
  QElapsedTimer clock;
  clock.start();
  if (load) static_cast<LoadWindow*>(w.get())->loadSong();
  else static_cast<ForwardWindow*>(w.get())->sendSong();
  const qint64 took = clock.elapsed();
  shoot("cancelled");

  QVERIFY(usableMeanwhile);
  QVERIFY2(took < 4000, qPrintable(QString("the transfer ended after %1 ms").arg(took)));
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"System21"});
  QVERIFY(w->isVisible());
  QCOMPARE(w->state(), PhoneWindow::State::Idle);
  QVERIFY(!t->st.loadedFromPhone);
  QCOMPARE(t->st.song.name, before.song.name);
  QCOMPARE(t->st.song.parts[0].notes, before.song.parts[0].notes);
  QCOMPARE(w->fileBox()->itemData(3).toString(), QString());
  // Only what was there before: Comport stopped before it wrote any data file.
  QStringList files;
  for (const auto& entry : std::filesystem::directory_iterator(t->folder))
    files << QString::fromStdString(entry.path().filename().string());
  files.sort();
  QStringList expected{"ComInf.ini", "Comport", "Name.bin", "RtnInf.rtn"};
  if (!load) expected.insert(2, "Forward.ti");
  QCOMPARE(files.join(" "), expected.join(" "));
  QCOMPARE(rig->read(rig->slotFile(3)), stored);
}

void PhoneRoadTest::cleanup() {
  rig.reset();
  t.reset();
  portsTo(0, "");
}

void PhoneRoadTest::theSearchFindsThePhoneAndComportUsesIt_data() {
  QTest::addColumn<QString>("fault");
  QTest::newRow("phone") << QString();
  QTest::newRow("answers only AT") << QString("at-only");
}

void PhoneRoadTest::theSearchFindsThePhoneAndComportUsesIt() {
  QFETCH(QString, fault);
  std::vector<std::string> extra;
  if (!fault.isEmpty()) extra = {"--fault", fault.toStdString()};
  rig->startPhone(extra);
  portsTo(7, rig->link());
  storePort(2);

  SerialPortWindow w(t->ctx(), t->folder);
  w.show();
  QSignalSpy ended(&w, &SerialPortWindow::searchEnded);
  w.searchPort();
  QVERIFY(ended.wait(20000));
  if (!fault.isEmpty()) {
    QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Err12"});
    QCOMPARE(w.portBox()->text(), QString("2"));  // the port of before stays
    QCOMPARE(readComPort(t->folder), std::string("2"));
    return;
  }
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Information3"});
  QCOMPARE(w.portBox()->text(), QString("7"));
  w.confirm();
  QCOMPARE(readComPort(t->folder), std::string("7"));

  // Comport reaches the phone on the number the search stored.
  PhoneSlotNames names;
  QVERIFY(listPhoneSlots(transferContext(), names));
  QCOMPARE(names[0], std::string());
  QCOMPARE(t->prompter.keys().size(), size_t(1));
}

void PhoneRoadTest::aSampleSongGoesToTheSlotAndComesBackTheSame_data() {
  QTest::addColumn<QString>("sample");
  for (const char* sample : {"LittleWaltz.sng", "Chime.sng", "NineVoices.sng"}) QTest::newRow(sample) << sample;
}

void PhoneRoadTest::aSampleSongGoesToTheSlotAndComesBackTheSame() {
  QFETCH(QString, sample);
  rig->startPhone();
  loadSample(t->st, sample.toStdString());
  t->st.listenParts.fill(true);
  const SongState sent = t->st;
  const QString name = QString::fromStdString(sent.song.name);

  QStringList seen;
  PhoneCommands commands(t->ctx(), QString::fromStdString(t->folder), nullptr, [&](QDialog& d) {
    if (auto* w = qobject_cast<ForwardWindow*>(&d)) {
      w->fileBox()->setCurrentIndex(3);  // slot 4, empty: nothing is asked
      w->sendSong();
      seen << w->fileBox()->itemData(3).toString() << w->listBox()->itemData(4).toString();
      w->listBox()->setCurrentIndex(4);
      w->play();
      seen << (w->playing() ? "playing" : "silent");
      w->stop();
    } else if (auto* w = qobject_cast<LoadWindow*>(&d)) {
      seen << w->fileBox()->itemData(3).toString();
      w->fileBox()->setCurrentIndex(3);
      w->loadSong();
    }
    return 0;
  });
  commands.sendToPhone();
  QCOMPARE(seen, (QStringList{name, name, "playing"}));
  QVERIFY(std::filesystem::exists(rig->slotDir / "slot04.wav"));

  // Something else in the editor, then the phone's song back from the load window.
  makeLongSong(t->st, 4);
  seen.clear();
  QVERIFY(commands.loadFromPhone());
  QCOMPARE(seen, QStringList{name});
  QVERIFY(t->prompter.shown.empty());
  notesFromTimelines(t->st);
  relayoutSong(t->st);
  QCOMPARE(musicDifference(sent, t->st), QString());

  const std::string log = rig->read(rig->log());
  for (const std::string& line : {"send slot 4 '" + sent.song.name + "'", std::string("play slot 4"),
                                  std::string("stop slot 4"), std::string("load slot 4")})
    QVERIFY2(log.find(line) != std::string::npos, line.c_str());
}

void PhoneRoadTest::aPhoneKilledDuringASendLeavesTheOldSong_data() {
  QTest::addColumn<bool>("filled");
  QTest::newRow("slot with a song") << true;
  QTest::newRow("empty slot") << false;
}

void PhoneRoadTest::aPhoneKilledDuringASendLeavesTheOldSong() {
  QFETCH(bool, filled);
  const std::string before = filled ? "Chime" : "";
  // At 19200 baud the long song takes seconds on the line.
  rig->startPhone({"--baud", "19200"});
  PhoneSlotNames names;
  QVERIFY(listPhoneSlots(transferContext(), names));
  if (filled) {
    loadSample(t->st, "Chime.sng");
    ForwardWindow w(t->ctx(), t->files, runner, names);
    w.fileBox()->setCurrentIndex(4);
    w.sendSong();
    QVERIFY(t->prompter.shown.empty());
  }
  const std::string old = rig->read(rig->slotFile(5));
  QCOMPARE(old.empty(), !filled);
  QCOMPARE(names[4], before);

  makeLongSong(t->st, 400);
  ForwardFile data;
  QCOMPARE(makeForwardData(t->st, true, data), kForwardOk);
  QVERIFY(forwardFileBytes(data).size() > 12000);
  ForwardWindow w(t->ctx(), t->files, runner, names);
  w.show();
  w.fileBox()->setCurrentIndex(4);
  t->prompter.answers = {Answer::Yes};  // Chime may be replaced
  std::thread killer([&] {
    std::this_thread::sleep_for(1000ms);
    rig->stopPhone(SIGKILL);
  });
  QElapsedTimer clock;
  clock.start();
  w.sendSong();
  const qint64 took = clock.elapsed();
  killer.join();

  // The line went dead under the send: the message says the connection ended.
  const std::vector<std::string> asked = filled ? std::vector<std::string>{"Confirm5", "Serial6"}
                                                : std::vector<std::string>{"Serial6"};
  QCOMPARE(t->prompter.keys(), asked);
  QVERIFY2(took < 6000, qPrintable(QString("the send took %1 ms").arg(took)));
  const ResultFileResult result = parseResultFile(test::readBytes(t->files.resultFile()));
  QVERIFY(result.ok);
  QVERIFY2(result.value == rtn::kHungUp || result.value == rtn::kNoAnswer, qPrintable(QString::number(result.value)));
  // The phone was spoken to before it died: the song was on its way.
  QVERIFY(rig->read(rig->log()).find("AT-SGBP=?") != std::string::npos);
  QCOMPARE(w.fileBox()->itemData(4).toString(), QString::fromStdString(before));
  QCOMPARE(w.state(), PhoneWindow::State::Idle);

  QCOMPARE(std::filesystem::exists(rig->slotFile(5)), filled);
  QCOMPARE(rig->read(rig->slotFile(5)), old);
  for (const auto& entry : std::filesystem::directory_iterator(rig->slotDir))
    QVERIFY2(entry.path().extension() == ".ti", qPrintable("left behind: " + QString::fromStdString(entry.path())));
  // Started again, the phone lists what the slot held before.
  rig->startPhone();
  QVERIFY(listPhoneSlots(transferContext(), names));
  QCOMPARE(names[4], before);
}

QTEST_MAIN(PhoneRoadTest)
#include "PhoneRoadTest.moc"
