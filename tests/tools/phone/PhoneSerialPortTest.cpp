// QSerialPort, the component the port search uses, opens the phone's pseudo-terminal
// with the search's settings and gets the replies the search takes for a phone; a
// plain modem fails the second check.
#include <QElapsedTimer>
#include <QSerialPort>
#include <QtTest>

#include "phone/PhoneRig.h"
#include "phone/PortMapping.h"
#include "phone/SerialPortSetup.h"

namespace {

// One exchange as the search makes it: send, wait 0.2 s, then take what has arrived
// as soon as anything is there, within 2 s.
QByteArray exchange(QSerialPort& port, std::string_view command) {
  port.write(command.data(), static_cast<qint64>(command.size()));
  port.waitForBytesWritten(1000);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 200) port.waitForReadyRead(10);
  while (port.bytesAvailable() == 0 && clock.elapsed() < 2200) port.waitForReadyRead(50);
  return port.readAll();
}

nt::AtVerdict check(QSerialPort& port) {
  nt::AtVerdict verdict = nt::AtVerdict::SendQuery;
  for (int step = 0; step < 2 && verdict == nt::AtVerdict::SendQuery; ++step) {
    const QByteArray reply = exchange(port, nt::atCommand(step));
    verdict = nt::judgeAtReply(step, std::string_view(reply.constData(), static_cast<size_t>(reply.size())));
  }
  return verdict;
}

bool openAsTheSearchDoes(QSerialPort& port, const std::string& device) {
  port.setPortName(QString::fromStdString(device));
  port.setBaudRate(nt::kSearchBaudRate);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::HardwareControl);
  return port.open(QIODevice::ReadWrite);
}

}  // namespace

class PhoneSerialPortTest : public QObject {
  Q_OBJECT

 private slots:
  void findsThePhoneAndNotAModem_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("found");
    QTest::newRow("phone") << QString() << true;
    QTest::newRow("plain modem") << QString("at-only") << false;
  }

  void findsThePhoneAndNotAModem() {
    QFETCH(QString, fault);
    QFETCH(bool, found);
    nt::test::PhoneRig rig;
    std::vector<std::string> extra;
    if (!fault.isEmpty()) extra = {"--fault", fault.toStdString()};
    rig.startPhone(extra);
    QSerialPort port;
    QVERIFY2(openAsTheSearchDoes(port, nt::portDevice(nt::test::kRigPort)), qPrintable(port.errorString()));
    QCOMPARE(check(port) == nt::AtVerdict::PhoneFound, found);
  }
};

QTEST_GUILESS_MAIN(PhoneSerialPortTest)
#include "PhoneSerialPortTest.moc"
