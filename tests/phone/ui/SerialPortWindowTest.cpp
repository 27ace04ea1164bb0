// The serial port window: the port box, ComInf.ini, and the AT search against a phone
// on a pseudo-terminal that a port number is redirected to.
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "PhoneTestFolder.h"
#include "phone/PortMapping.h"
#include "phone/SerialPortSetup.h"
#include "phone/ui/SerialPortWindow.h"

using namespace nt;
using nt::test::PhoneTestFolder;
using nt::test::readBytes;
using nt::test::writeBytes;

namespace {

// The far end of a pseudo-terminal, answering each command line as told.
class FakePhone : public QObject {
 public:
  // Phone answers both commands properly. Modem says OK to AT but ERROR to the query, SplitReply
  // echoes AT at once and sends its OK 450 ms later, and Silent counts commands without sending a
  // byte.
  enum class Kind { Phone, Modem, SplitReply, Silent };

  explicit FakePhone(Kind kind) : m_kind(kind) {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(m_master);
    unlockpt(m_master);
    // ptsname returns a static buffer that a later call may overwrite, so the path is copied into
    // the string at once.
    m_device = ptsname(m_master);
    termios raw{};
    tcgetattr(m_master, &raw);
    // Raw mode turns off the terminal's own echo and its change of carriage return to newline.
    // readCommands splits at '\r', and the echo must come from answer() alone.
    cfmakeraw(&raw);
    tcsetattr(m_master, TCSANOW, &raw);
    // The read loop in readCommands runs until nothing is left. On a blocking descriptor its last
    // read would hang the test's event loop.
    fcntl(m_master, F_SETFL, O_NONBLOCK);
    // The notifier fires from the event loop, so the phone answers only while a test spins that
    // loop, as waitForSearchEnd and qWait do.
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readCommands(); });
  }
  ~FakePhone() override {
    // The notifier goes before the descriptor it watches, so that it never polls a closed one.
    delete m_notifier;
    close(m_master);
  }
  const std::string& device() const { return m_device; }
  int commands() const { return m_commands; }

 private:
  void send(const std::string& s) { (void)!write(m_master, s.data(), s.size()); }
  // A command may arrive in pieces, so the bytes gather in m_line until a carriage return ends
  // one. "AT\rAT-S" answers "AT" and keeps "AT-S" for the next call.
  void readCommands() {
    char buf[256];
    ssize_t n;
    while ((n = read(m_master, buf, sizeof buf)) > 0) m_line.append(buf, static_cast<size_t>(n));
    for (size_t cr; (cr = m_line.find('\r')) != std::string::npos;) {
      const std::string command = m_line.substr(0, cr);
      m_line.erase(0, cr + 1);
      // Counted before answer() decides whether to reply, so that a silent phone still shows how
      // many commands reached it.
      ++m_commands;
      answer(command);
    }
  }
  void answer(const std::string& command) {
    if (m_kind == Kind::Silent) return;
    const std::string echo = command + "\r";
    if (command == "AT") {
      if (m_kind == Kind::SplitReply) {
        send(echo);
        // With this as the context object, the pending reply is dropped if the phone is destroyed
        // before the 450 ms are over.
        QTimer::singleShot(450, this, [this] { send("\r\nOK\r\n"); });
      } else {
        send(echo + "\r\nOK\r\n");
      }
    } else if (command == "AT-SGBP=?") {
      send(echo + (m_kind == Kind::Phone ? "\r\n0-2\r\n\r\nOK\r\n" : "\r\nERROR\r\n"));
    }
  }

  Kind m_kind;
  int m_master = -1;
  std::string m_device;
  std::string m_line;
  int m_commands = 0;
  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace

// Each test gets its own folder and prompter through t, but the port redirects are environment
// variables of the whole process. A test that changes them therefore ends with portsTo(0, "").
class SerialPortWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void aStoredPortIsShownAndOkKeepsTheTypedOne();
  void withoutComInfTheWindowSaysSoAndOkCreatesIt();
  void typedNumbersAreFittedIntoRange_data();
  void typedNumbersAreFittedIntoRange();
  void theUpDownStepsWithinRange();
  void theDeviceOfTheNumberStandsBesideIt();
  void closingWithChangesAsks();
  void aSettingThatCannotBeWrittenIsReported();

  void theSearchFindsThePhone();
  void aModemOrASplitReplyIsNoPhone_data();
  void aModemOrASplitReplyIsNoPhone();
  void cancelStopsTheSearchWithoutMessage();

 private:
  std::unique_ptr<PhoneTestFolder> t;
  void storePort(const std::string& value) {
    writeBytes(t->path("ComInf.ini"), "[Setting]\r\nComPort=" + value + "\r\n");
  }
  // Every port number leads nowhere, except the one given.
  void portsTo(int port, const std::string& device) {
    // Port 0 matches no number of the loop, so portsTo(0, "") sends every port to a path that does
    // not exist.
    for (int p = kFirstPort; p <= kLastPort; ++p) {
      const std::string name = "NINETONE_PORT_" + std::to_string(p);
      const std::string target = p == port ? device : "/nonexistent/ninetone-port-" + std::to_string(p);
      // Under Qt's lock: Qt Test's watchdog thread reads the environment meanwhile.
      qputenv(name.c_str(), QByteArray::fromStdString(target));
    }
  }
  bool waitForSearchEnd(SerialPortWindow& w, int ms = 20000) {
    // A search that is already over has sent its signal before the spy could listen, and waiting
    // for it would run into the timeout. Otherwise the result is false when searchEnded does not
    // come within ms.
    if (!w.searching()) return true;
    QSignalSpy ended(&w, &SerialPortWindow::searchEnded);
    return ended.wait(ms);
  }
};

// Runs once before the tests, so that a search does not open real serial devices of the machine.
void SerialPortWindowTest::initTestCase() { portsTo(0, ""); }

void SerialPortWindowTest::init() { t = std::make_unique<PhoneTestFolder>(); }

void SerialPortWindowTest::cleanup() { t.reset(); }

void SerialPortWindowTest::aStoredPortIsShownAndOkKeepsTheTypedOne() {
  storePort("7");
  SerialPortWindow w(t->ctx(), t->folder);
  QCOMPARE(w.size(), QSize(320, 103));
  QCOMPARE(w.portBox()->text(), QString("7"));
  QVERIFY(!w.changed());
  // The window was never shown, so isVisible() would be false for any child. isHidden() tells
  // whether the bar itself was hidden.
  QVERIFY(w.progress()->isHidden());
  QVERIFY(t->prompter.shown.empty());
  w.portBox()->setText("12");
  QVERIFY(w.changed());
  w.confirm();
  QCOMPARE(w.result(), int(QDialog::Accepted));
  QCOMPARE(readComPort(t->folder), std::string("12"));
}

void SerialPortWindowTest::withoutComInfTheWindowSaysSoAndOkCreatesIt() {
  SerialPortWindow w(t->ctx(), t->folder);
  // The message comes from the constructor, before the window is shown, and the box falls back to
  // port 1.
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Err13"});
  QCOMPARE(w.portBox()->text(), QString("1"));
  w.confirm();
  QCOMPARE(readComPort(t->folder), std::string("1"));
}

void SerialPortWindowTest::typedNumbersAreFittedIntoRange_data() {
  // Numbers outside the range go to its nearer end, so 17 becomes 16. Leading digits count, so
  // "7a" becomes 7, and text without any gives 1.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("0") << "0" << "1";
  QTest::newRow("17") << "17" << "16";
  QTest::newRow("x") << "x" << "1";
  QTest::newRow("7a") << "7a" << "7";
  QTest::newRow("empty") << "" << "1";
}

void SerialPortWindowTest::typedNumbersAreFittedIntoRange() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  storePort("3");
  SerialPortWindow w(t->ctx(), t->folder);
  w.show();
  // The fit hangs on the box losing focus, and focus moves between widgets only in a window that
  // is up, hence the wait.
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  w.portBox()->setFocus();
  w.portBox()->setText(typed);
  // Leaving the box fits the number.
  w.findChild<QToolButton*>("cmdOK")->setFocus();
  QCOMPARE(w.portBox()->text(), shown);
  // A stored value is fitted the same way.
  storePort(typed.toStdString());
  SerialPortWindow again(t->ctx(), t->folder);
  // The row with empty text checks the typed case alone; what a stored empty value shows is left
  // open.
  if (!typed.isEmpty()) QCOMPARE(again.portBox()->text(), shown);
}

void SerialPortWindowTest::theUpDownStepsWithinRange() {
  storePort("15");
  SerialPortWindow w(t->ctx(), t->folder);
  // The first tool button inside updUpDown is the one that steps up.
  auto* up = w.findChild<QWidget*>("updUpDown")->findChildren<QToolButton*>().at(0);
  up->click();
  // The first click goes from 15 to 16 and the second must stay there. The number is left
  // selected, so that typing replaces it.
  up->click();
  QCOMPARE(w.portBox()->text(), QString("16"));
  QCOMPARE(w.portBox()->selectedText(), QString("16"));
}

void SerialPortWindowTest::theDeviceOfTheNumberStandsBesideIt() {
  portsTo(0, "");  // every number leads to its own device, as on a user's machine
  // With the variables unset the numbers fall back to the built-in devices: 1 to 4 are ttyS0 to
  // ttyS3, 5 to 10 ttyUSB0 to ttyUSB5, and 11 to 16 ttyACM0 to ttyACM5.
  for (int p = kFirstPort; p <= kLastPort; ++p) qunsetenv(("NINETONE_PORT_" + std::to_string(p)).c_str());
  storePort("5");
  SerialPortWindow w(t->ctx(), t->folder);
  w.show();
  QCOMPARE(w.deviceLabel()->text(), QString("/dev/ttyUSB0"));
  QVERIFY(w.deviceLabel()->isVisible());
  // It follows what is typed and stepped, as the number is fitted into range.
  struct Case {
    const char* typed;
    const char* device;
  };
  // These are the ends of the three device groups, then two texts that are fitted to port 1. The
  // label follows at once, without the box losing focus.
  for (const Case& c : {Case{"1", "/dev/ttyS0"}, Case{"4", "/dev/ttyS3"}, Case{"10", "/dev/ttyUSB5"},
                        Case{"11", "/dev/ttyACM0"}, Case{"16", "/dev/ttyACM5"}, Case{"0", "/dev/ttyS0"},
                        Case{"x", "/dev/ttyS0"}}) {
    w.portBox()->setText(c.typed);
    QCOMPARE(w.deviceLabel()->text(), QString(c.device));
  }
  w.portBox()->setText("9");
  w.findChild<QWidget*>("updUpDown")->findChildren<QToolButton*>().at(0)->click();
  QCOMPARE(w.deviceLabel()->text(), QString("/dev/ttyUSB5"));
  // A long path of NINETONE_PORT_<n> is cut at its start; its tip and name have it whole.
  const std::string longPath = "/tmp/a-folder-with-a-rather-long-name/and-another/ninetone-phone";
  // The redirect must stand before the text changes, because it is the change to "3" that makes
  // the label look up its device.
  portsTo(3, longPath);
  w.portBox()->setText("3");
  QVERIFY(w.deviceLabel()->text().startsWith(QChar(0x2026)));
  QVERIFY(w.deviceLabel()->text().endsWith("phone"));
  QVERIFY(w.deviceLabel()->fontMetrics().horizontalAdvance(w.deviceLabel()->text()) <= w.deviceLabel()->width());
  QVERIFY(w.deviceLabel()->toolTip().contains(QString::fromStdString(longPath)));
  QVERIFY(w.deviceLabel()->accessibleName().contains(QString::fromStdString(longPath)));
  portsTo(0, "");
}

void SerialPortWindowTest::closingWithChangesAsks() {
  storePort("4");
  {
    SerialPortWindow w(t->ctx(), t->folder);
    w.show();
    w.portBox()->setText("9");
    // The prompter hands out its answer while close() runs, so the answer has to be set
    // beforehand.
    t->prompter.answers = {Answer::Cancel};
    w.close();
    QVERIFY(w.isVisible());
    t->prompter.answers = {Answer::No};
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(readComPort(t->folder), std::string("4"));
  }
  // This second window starts from the stored 4 again, which the answer No left alone.
  SerialPortWindow w(t->ctx(), t->folder);
  w.show();
  w.portBox()->setText("9");
  t->prompter.answers = {Answer::Yes};
  w.close();
  QCOMPARE(readComPort(t->folder), std::string("9"));
  // One question for each of the three closes; both windows ask through the same prompter.
  QCOMPARE(t->prompter.keys(), (std::vector<std::string>{"Confirm1", "Confirm1", "Confirm1"}));
}

void SerialPortWindowTest::aSettingThatCannotBeWrittenIsReported() {
  // A folder of that name makes reading and writing fail alike, even for a user whom file
  // permissions would not stop. The constructor reports Err13 and confirm() Err14, and the window
  // stays open.
  std::filesystem::create_directories(t->path("ComInf.ini"));  // a folder where the file goes
  SerialPortWindow w(t->ctx(), t->folder);
  w.show();
  w.confirm();
  QCOMPARE(t->prompter.keys(), (std::vector<std::string>{"Err13", "Err14"}));
  QVERIFY(w.isVisible());
}

void SerialPortWindowTest::theSearchFindsThePhone() {
  FakePhone phone(FakePhone::Kind::Phone);
  portsTo(5, phone.device());
  storePort("2");
  SerialPortWindow w(t->ctx(), t->folder);
  w.show();
  w.searchPort();
  // searchPort() returns while the search is still under way. The fake phone cannot have answered
  // yet, as the event loop has not run since, so the busy state can be checked here.
  QVERIFY(w.searching());
  QVERIFY(w.portBox()->text().isEmpty());
  QVERIFY(!w.portBox()->isEnabled());
  QVERIFY(!w.findChild<QToolButton*>("cmdOK")->isEnabled());
  QVERIFY(w.progress()->isVisible());
  QVERIFY(waitForSearchEnd(w));
  QCOMPARE(w.portBox()->text(), QString("5"));
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Information3"});
  // The port found, with its device.
  QCOMPARE(t->prompter.shown[0].text, "The phone was found at port 5 (" + phone.device() + ").");
  QCOMPARE(w.deviceLabel()->text(), QString::fromStdString(phone.device()));
  // AT and then the query AT-SGBP=?: a port counts as the phone after good answers to both.
  QCOMPARE(phone.commands(), 2);
  // The search only fills the box. Port 5 differs from the stored 2, and the file changes with
  // confirm().
  QVERIFY(w.changed());
  QVERIFY(w.progress()->isHidden());
  QVERIFY(w.portBox()->isEnabled());
  QVERIFY(w.findChild<QToolButton*>("cmdOK")->isEnabled());
  w.confirm();
  QCOMPARE(readComPort(t->folder), std::string("5"));
  portsTo(0, "");
}

void SerialPortWindowTest::aModemOrASplitReplyIsNoPhone_data() {
  // The kind travels as an int, so that the enum needs no meta-type of its own.
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("commands");
  QTest::newRow("modem: OK to AT, not the query") << int(FakePhone::Kind::Modem) << 2;
  // The late OK misses the wait for the answer to AT, so the query is never sent and one command
  // is counted. The modem passes AT and fails at the query, which makes two.
  QTest::newRow("reply in two pieces 0.45 s apart") << int(FakePhone::Kind::SplitReply) << 1;
}

void SerialPortWindowTest::aModemOrASplitReplyIsNoPhone() {
  QFETCH(int, kind);
  QFETCH(int, commands);
  FakePhone modem(static_cast<FakePhone::Kind>(kind));
  // Port 16 is the last number, so the search has to walk the whole range before it gives up.
  portsTo(16, modem.device());
  storePort("2");
  SerialPortWindow w(t->ctx(), t->folder);
  w.show();
  w.searchPort();
  QVERIFY(waitForSearchEnd(w));
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Err12"});
  // One line: nothing answered, and what to do next.
  QCOMPARE(t->prompter.shown[0].text,
           t->texts.messages().text(MessageKey::NoPhoneFound) + " " + t->texts.messages().text(MessageKey::SearchAgain));
  QCOMPARE(modem.commands(), commands);
  // Nothing found: the port of before stays, unchanged.
  QCOMPARE(w.portBox()->text(), QString("2"));
  QVERIFY(!w.changed());
  portsTo(0, "");
}

void SerialPortWindowTest::cancelStopsTheSearchWithoutMessage() {
  FakePhone silent(FakePhone::Kind::Silent);
  portsTo(3, silent.device());
  storePort("2");
  SerialPortWindow w(t->ctx(), t->folder);
  w.show();
  w.searchPort();
  // The silent port holds the search in its waits; the window still takes Cancel.
  QTRY_COMPARE_WITH_TIMEOUT(silent.commands(), 1, 5000);
  // The bar shows the number of the port being tried, here the silent one.
  QCOMPARE(w.progress()->value(), 3);
  QTest::qWait(300);
  // While a search runs, this button ends the search and leaves the window open. The end must come
  // within a second, and no further command may reach the port.
  w.findChild<QToolButton*>("cmdCancel")->click();
  QVERIFY(waitForSearchEnd(w, 1000));
  QVERIFY(t->prompter.shown.empty());
  QCOMPARE(silent.commands(), 1);
  QVERIFY(w.isVisible());
  // A stopped search keeps the port of before, so closing asks nothing.
  QCOMPARE(w.portBox()->text(), QString("2"));
  QVERIFY(!w.changed());
  w.close();
  QVERIFY(t->prompter.shown.empty());
  QCOMPARE(readComPort(t->folder), std::string("2"));
  portsTo(0, "");
}

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(SerialPortWindowTest)
#include "SerialPortWindowTest.moc"
