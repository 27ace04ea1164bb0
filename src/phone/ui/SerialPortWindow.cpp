/*
 * Lets the user choose the number of the serial port the phone is on, typed, stepped or found by a
 * search, and keeps it in the folder given to the constructor. The search runs on the event loop:
 * nextPort opens a port, sendCommand writes an AT command, poll watches for the reply, and
 * exchangeDone sends the second command, reports the phone or moves on through afterPort.
 * m_searching guards the other handlers meanwhile, and m_stop carries a request to stop into the
 * chain. Each path out of the search goes through endSearch, which undoes what searchPort set up.
 */
#include "phone/ui/SerialPortWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSerialPort>
#include <QToolButton>

#include "texts/MessageFormat.h"
#include "widgets/AccessibleNames.h"
#include "widgets/ShiftDrag.h"
#include "widgets/UpDown.h"
#include "widgets/WindowTexts.h"
#include "phone/PortMapping.h"
#include "phone/SerialPortSetup.h"
#include "phone/ui/PhoneWindow.h"
#include "song/SongDocument.h"

namespace nt {

namespace {

// Upper bound on how finely the waits are measured: poll compares m_clock with its limits only
// once per tick.
constexpr int kPollMs = 10;

QToolButton* pictureButton(QWidget* parent, const char* name, const QPixmap& normal, const QPixmap& disabled,
                           const QRect& geometry) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setGeometry(geometry);
  b->setIcon(phoneButtonIcon(normal, disabled));
  b->setIconSize(QSize(28, 28));
  return b;
}

}  // namespace

SerialPortWindow::SerialPortWindow(UiContext ctx, const std::string& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_ctx(ctx), m_folder(folder) {
  setObjectName("SerialPortWindow");
  setModal(true);
  setWindowTitle("SerialPort");
  setFixedSize(320, 103);
  PictureStore& pics = m_ctx.pictures;

  auto* info = new QLabel("Set Serial Port No", this);
  info->setObjectName("lblInfo");
  // Two lines of room: the instruction is longer in some languages than the width
  // left beside the buttons.
  info->setGeometry(16, 6, 212, 36);
  info->setWordWrap(true);
  info->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_portBox = new QLineEdit("1", this);
  m_portBox->setObjectName("txtPortNo");
  m_portBox->setGeometry(16, 44, 54, 25);
  m_portBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_portBox->setMaxLength(2);
  m_portBox->installEventFilter(this);
  m_portUpDown = new UpDown(this);
  m_portUpDown->setObjectName("updUpDown");
  m_portUpDown->setGeometry(70, 44, 16, 25);
  m_searchButton = pictureButton(this, "cmdAutoScarch", pics.button("Search-B.ico"), {}, {94, 40, 32, 32});
  m_pgbNowTask = new QProgressBar(this);
  m_pgbNowTask->setObjectName("pgbNowTask");
  m_pgbNowTask->setGeometry(16, 80, 165, 16);
  // The range ends at the last port, so the bar's value is simply the number of the port being
  // tried.
  m_pgbNowTask->setRange(0, kLastPort);
  m_pgbNowTask->setValue(0);
  m_pgbNowTask->setTextVisible(false);
  m_pgbNowTask->hide();
  // The number means a device of this machine: it stands beside the number.
  m_device = new QLabel(this);
  m_device->setObjectName("lblDevice");
  m_device->setGeometry(132, 44, 100, 25);
  m_okButton = pictureButton(this, "cmdOK", pics.button("Ok-B.ico"), pics.button("Ok-N.bmp"), {236, 16, 70, 32});
  m_cancelButton = pictureButton(this, "cmdCancel", pics.button("Cancel-B.ico"), pics.button("Cancel-N.bmp"),
                              {236, 52, 70, 32});
  m_cmmLink = new QSerialPort(this);
  m_cmmLink->setObjectName("cmmLink");
  m_poll.setInterval(kPollMs);
  connect(&m_poll, &QTimer::timeout, this, &SerialPortWindow::poll);

  // Every change of the text counts as unsaved, also one made by code. Whoever sets the text
  // without meaning an edit has to put m_changed right afterwards. During a search the label
  // belongs to nextPort, so clearing the box must not change it.
  connect(m_portBox, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_changed = true;
    if (!m_searching) showDevice(portFromText(text.toStdString()));
  });
  connect(m_portUpDown, &UpDown::stepped, this, &SerialPortWindow::step);
  connect(m_searchButton, &QToolButton::clicked, this, &SerialPortWindow::searchPort);
  connect(m_okButton, &QToolButton::clicked, this, &SerialPortWindow::confirm);
  connect(m_cancelButton, &QToolButton::clicked, this, &SerialPortWindow::cancel);

  applyWindowTexts(*this, "SerialPort", m_ctx.texts);
  for (auto [button, key] : {std::pair{m_searchButton, "Search"}, std::pair{m_okButton, "Ok"},
                             std::pair{m_cancelButton, "Cancel"}}) {
    button->setText("");
    button->setToolTip(QString::fromStdString(m_ctx.texts.button(key)));
  }
  // The number is what the instruction asks for; the tips name the picture buttons.
  info->setBuddy(m_portBox);
  putLastInTabOrder(*this, {m_okButton, m_cancelButton});
  nameControls(*this, &m_ctx.texts);
  ShiftDrag::install(this);

  const std::string stored = readComPort(m_folder);
  if (stored.empty()) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(MessageKey::NoSerialPort));
  } else {
    // A stored value is fitted into range like a typed one.
    m_portBox->setText(QString::number(portFromText(stored)));
    // Filling in the stored number may just have raised the flag through textChanged, yet nothing
    // has been edited.
    m_changed = false;
    m_stop = false;
  }
  showDevice(portFromText(m_portBox->text().toStdString()));
}

void SerialPortWindow::showDevice(int port) {
  const QString device = QString::fromStdString(portDevice(port));
  // A long path of NINETONE_PORT_<n> is cut at its start; the tip has it whole.
  m_device->setText(m_device->fontMetrics().elidedText(device, Qt::ElideLeft, m_device->width()));
  m_device->setToolTip(QString::fromStdString(
      formatMessage(m_ctx.texts.messages().text(MessageKey::PortOfNumber), {device.toStdString()})));
  // The label's own text may be cut, so assistive tools get the full sentence of the tip.
  m_device->setAccessibleName(m_device->toolTip());
}

SerialPortWindow::~SerialPortWindow() {
  m_poll.stop();
  if (m_cmmLink->isOpen()) m_cmmLink->close();
  // Override cursors are stacked by the application: one left behind by a window destroyed in
  // mid-search would stay over all other windows.
  if (m_searching) QApplication::restoreOverrideCursor();
}

// Rewrites the box as the number that is read from it. The text is set only when it differs.
void SerialPortWindow::normalise() {
  const QString text = QString::number(portFromText(m_portBox->text().toStdString()));
  if (m_portBox->text() != text) m_portBox->setText(text);
}

bool SerialPortWindow::store() {
  if (writeComPort(m_folder, portFromText(m_portBox->text().toStdString()))) return true;
  m_ctx.prompter.error(m_ctx.texts.messages().error(MessageKey::PortNotSaved));
  return false;
}

// The box is read through portFromText first, so a step also works from an empty or odd text. At
// kLastPort a step of +1 is clamped back to kLastPort and leaves the text as it is.
void SerialPortWindow::step(int delta) {
  const int port = std::clamp(portFromText(m_portBox->text().toStdString()) + delta, kFirstPort, kLastPort);
  m_portBox->setText(QString::number(port));
  m_portBox->setFocus();
  m_portBox->selectAll();
}

// Only watches the box and passes each event on. Disabling the box at the start of a search can
// take its focus away; without the m_searching test, normalise would then put a number into the
// box just cleared.
bool SerialPortWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_portBox) {
    if (event->type() == QEvent::FocusIn)
      QTimer::singleShot(0, m_portBox, [box = m_portBox] { box->selectAll(); });  // after the click's own cursor
    else if (event->type() == QEvent::FocusOut && !m_searching)
      normalise();
  }
  return QDialog::eventFilter(watched, event);
}

void SerialPortWindow::confirm() {
  if (m_searching) return;
  normalise();
  // store has already told the user of a failure; the window stays open with the change still
  // marked.
  if (!store()) return;
  m_changed = false;
  accept();
}

// During a search this only leaves a request: poll or afterPort picks it up, and the window stays
// open. Otherwise the window closes without storing, and normalise runs before the flag is cleared
// because it may raise it.
void SerialPortWindow::cancel() {
  if (m_searching) {
    m_stop = true;
    return;
  }
  normalise();
  m_changed = false;
  reject();
}

void SerialPortWindow::keyPressEvent(QKeyEvent* event) {
  // The Enter key of the number pad arrives with the keypad modifier, so that one is let through
  // too.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      confirm();
      return;
    }
    // Handled here because QDialog would reject the window on Escape, even in the middle of a
    // search.
    if (event->key() == Qt::Key_Escape) {
      cancel();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void SerialPortWindow::closeEvent(QCloseEvent* event) {
  if (m_searching) {
    // Only Cancel acts while searching; the close box asks the search to stop.
    m_stop = true;
    event->ignore();
    return;
  }
  // Comes before m_changed is read, since correcting the text can itself count as a change.
  normalise();
  const Closing closing = closeWithChanges(m_ctx.prompter, m_ctx.texts.messages(), m_changed, [this] {
    store();
    return true;
  });
  if (closing == Closing::Stays) {
    event->ignore();
    return;
  }
  m_changed = false;
  QDialog::closeEvent(event);
}

// ---------------------------------------------------------------- the search

void SerialPortWindow::searchPort() {
  if (m_searching) return;
  // Set before the box is cleared and disabled: the text and focus handlers look at it.
  m_searching = true;
  m_stop = false;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // A search that finds nothing, or is stopped, gives the port back as it was.
  m_portBefore = m_portBox->text();
  // Has to be saved before the clear below, which raises m_changed.
  m_changedBefore = m_changed;
  m_denied.clear();
  m_portBox->clear();
  m_pgbNowTask->show();
  for (QWidget* w : std::initializer_list<QWidget*>{m_portUpDown, m_searchButton, m_portBox, m_okButton})
    w->setEnabled(false);
  // nextPort counts up before it tries, so the first port tried is 1.
  m_port = 0;
  QTimer::singleShot(0, this, &SerialPortWindow::nextPort);
}

void SerialPortWindow::nextPort() {
  if (++m_port > kLastPort) {
    // One line: what was found, and what to do next. Ports that are there but closed
    // to this user are the likely reason.
    Message m = m_ctx.texts.messages().error(MessageKey::NoPhoneFound);
    const MessageTable& texts = m_ctx.texts.messages();
    const std::string next = m_denied.isEmpty()
                                 ? texts.text(MessageKey::SearchAgain)
                                 : formatMessage(texts.text(MessageKey::PortsDenied), {m_denied.join(", ").toStdString()});
    m.text += (m.text.empty() ? "" : " ") + next;
    m_ctx.prompter.error(m);
    // Restored before endSearch, which shows the device for whatever number the box then holds.
    restorePort();
    endSearch();
    return;
  }
  m_pgbNowTask->setValue(m_port);
  m_pgbNowTask->repaint();
  showDevice(m_port);  // the device being tried
  m_cmmLink->setPortName(QString::fromStdString(portDevice(m_port)));
  // A port that can't be opened is passed over; only those refused for lack of permission are
  // remembered for the closing message.
  if (!m_cmmLink->open(QIODevice::ReadWrite)) {
    if (m_cmmLink->error() == QSerialPort::PermissionError) m_denied << QString::fromStdString(portWithDevice(m_port));
    afterPort();
    return;
  }
  // Settings a device refuses are ignored, as every error of the port is.
  m_cmmLink->setBaudRate(kSearchBaudRate);
  m_cmmLink->setDataBits(QSerialPort::Data8);
  m_cmmLink->setParity(QSerialPort::NoParity);
  m_cmmLink->setStopBits(QSerialPort::OneStop);
  m_cmmLink->setFlowControl(QSerialPort::HardwareControl);
  startExchange(0);
}

// Between two ports a pending stop ends the search and gives the old number back. The next port is
// started from the event loop rather than called directly, so clicks and painting get their turn
// and a row of ports that fail to open doesn't nest calls.
void SerialPortWindow::afterPort() {
  if (m_stop) {
    m_stop = false;
    restorePort();
    endSearch();
    return;
  }
  QTimer::singleShot(0, this, &SerialPortWindow::nextPort);
}

// Step 0 is the opening command and step 1 the query that follows it; each gets its own full set
// of attempts.
void SerialPortWindow::startExchange(int atStep) {
  m_atStep = atStep;
  m_attempt = 0;
  sendCommand();
}

void SerialPortWindow::sendCommand() {
  ++m_attempt;
  const std::string_view command = atCommand(m_atStep);
  m_cmmLink->write(command.data(), static_cast<qint64>(command.size()));
  m_phase = Phase::Settle;
  m_clock.start();
  m_poll.start();
}

// One tick of the wait for a reply. Nothing is read until kReplySettleMs has passed, so bytes
// arriving in that time are collected and read together. Then the clock restarts and kReplyWaitMs
// counts from there. A silent port thus costs about the sum of both times per attempt.
void SerialPortWindow::poll() {
  if (m_stop) {
    exchangeDone({});
    return;
  }
  if (m_phase == Phase::Settle) {
    if (m_clock.elapsed() < kReplySettleMs) return;
    m_phase = Phase::Wait;
    m_clock.start();
  }
  if (m_cmmLink->bytesAvailable() > 0) {
    exchangeDone(m_cmmLink->readAll());
    return;
  }
  if (m_clock.elapsed() < kReplyWaitMs) return;
  m_poll.stop();
  // m_attempt already includes the command just sent. If kExchangeAttempts were 2, the first
  // silence (1 < 2) would send again and the second would give up with an empty reply.
  if (m_attempt < kExchangeAttempts) sendCommand();
  else exchangeDone({});
}

void SerialPortWindow::exchangeDone(const QByteArray& reply) {
  // The timer must rest before the message below is shown, or a tick during it could judge the
  // same exchange again.
  m_poll.stop();
  switch (judgeAtReply(m_atStep, std::string_view(reply.constData(), static_cast<size_t>(reply.size())))) {
    case AtVerdict::SendQuery:
      startExchange(1);
      return;
    case AtVerdict::PhoneFound: {
      m_cmmLink->close();
      // The box was cleared for the search, so this raises m_changed: the port found is an unsaved
      // change until it is confirmed.
      m_portBox->setText(QString::number(m_port));
      m_pgbNowTask->setValue(kLastPort);
      m_pgbNowTask->repaint();
      Message m = m_ctx.texts.messages().message(MessageKey::PhoneFoundOnPort, MessageKey::InformationTitle);
      // "%s" takes the port with its device; an older text's "%d" the number alone.
      m.text = formatMessage(m.text, {portWithDevice(m_port)});
      m_ctx.prompter.information(m);
      endSearch();
      return;
    }
    case AtVerdict::NotAPhone:
      m_cmmLink->close();
      afterPort();
      return;
  }
}

void SerialPortWindow::restorePort() {
  m_portBox->setText(m_portBefore);
  // Must follow setText, which raises the flag.
  m_changed = m_changedBefore;
}

// Common end of the search, whatever its result. The port may already be closed here, hence the
// test. m_searching falls before the controls are enabled, so they work at once, and the signal
// comes last, when the window is ready again.
void SerialPortWindow::endSearch() {
  m_poll.stop();
  if (m_cmmLink->isOpen()) m_cmmLink->close();
  m_stop = false;
  m_searching = false;
  QApplication::restoreOverrideCursor();
  m_pgbNowTask->hide();
  m_pgbNowTask->setValue(0);
  showDevice(portFromText(m_portBox->text().toStdString()));
  for (QWidget* w : std::initializer_list<QWidget*>{m_portUpDown, m_searchButton, m_portBox, m_okButton})
    w->setEnabled(true);
  emit searchEnded();
}

}  // namespace nt
