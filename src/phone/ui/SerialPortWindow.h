#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include "widgets/UiContext.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QSerialPort;
class QToolButton;

namespace nt {

class UpDown;

// The serial port of the phone: typed in, stepped, or found by the AT search over
// ports 1 to 16, and kept in ComInf.ini for the transfer program. The search runs on
// timers, so the window stays responsive and Cancel can stop it at any wait.
class SerialPortWindow : public QDialog {
  Q_OBJECT
 public:
  SerialPortWindow(UiContext ctx, const std::string& folder, QWidget* parent = nullptr);
  ~SerialPortWindow() override;

  void searchPort();
  void confirm();
  void cancel();

  bool searching() const { return m_searching; }
  bool changed() const { return m_changed; }
  QLineEdit* portBox() const { return m_portBox; }
  QProgressBar* progress() const { return m_pgbNowTask; }
  // The device of the number in the box (or of the port being tried), beside it.
  QLabel* deviceLabel() const { return m_device; }

 signals:
  void searchEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Phase { Settle, Wait };

  void normalise();
  bool store();
  void step(int delta);
  // The search, one port after another.
  void nextPort();
  void afterPort();
  void startExchange(int atStep);
  void sendCommand();
  void poll();
  void exchangeDone(const QByteArray& reply);
  void endSearch();
  void restorePort();
  void showDevice(int port);

  UiContext m_ctx;
  std::string m_folder;
  QLineEdit* m_portBox = nullptr;
  UpDown* m_portUpDown = nullptr;
  QToolButton* m_searchButton = nullptr;
  QProgressBar* m_pgbNowTask = nullptr;
  QLabel* m_device = nullptr;
  QToolButton* m_okButton = nullptr;
  QToolButton* m_cancelButton = nullptr;
  QSerialPort* m_cmmLink = nullptr;

  bool m_changed = false;
  bool m_stop = false;
  bool m_searching = false;
  int m_port = 0;
  QString m_portBefore;      // the port in the box when the search started
  bool m_changedBefore = false;
  QStringList m_denied;      // ports this user may not open, seen by the search, with their devices
  int m_atStep = 0;
  int m_attempt = 0;
  Phase m_phase = Phase::Settle;
  QTimer m_poll;
  QElapsedTimer m_clock;  // monotonic
};

}  // namespace nt
