#include "phone/ui/QtTransferRunner.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace nt {

namespace {

constexpr const char* kCancelProperty = "ntTransferCancel";

// The diagnostics kept of a run: enough for its last lines, whatever it writes.
constexpr qsizetype kKeptDiagnostics = 4096;

bool isCancelControl(const QObject* o) {
  const auto* w = qobject_cast<const QWidget*>(o);
  return w && w->property(kCancelProperty).toBool() && w->isEnabled() && w->isVisible();
}

// A usable cancel control in the window of `o`.
bool windowHasCancel(const QObject* o) {
  const auto* w = qobject_cast<const QWidget*>(o);
  if (!w) return false;
  for (const QWidget* c : w->window()->findChildren<QWidget*>())
    if (isCancelControl(c)) return true;
  return false;
}

bool anyCancel() {
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && windowHasCancel(top)) return true;
  return false;
}

// While the transfer runs nothing the user does reaches a window but a cancel
// control; paint, timer and process events still pass.
class InputBlock : public QObject {
 public:
  InputBlock() {
    qApp->installEventFilter(this);
    // The busy arrow where the transfer can be cancelled, the plain wait elsewhere.
    QApplication::setOverrideCursor(anyCancel() ? Qt::BusyCursor : Qt::WaitCursor);
  }
  ~InputBlock() override {
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Input reaches a window before its widgets: the window hands it on to the widget
    // under the pointer or with the focus, where it is judged.
    if (watched->isWindowType() && event->type() != QEvent::Close) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && windowHasCancel(watched))
          return false;
        [[fallthrough]];
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyRelease:
        if (isCancelControl(watched)) return false;
        return true;
      case QEvent::Wheel:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
        return true;
      case QEvent::Close:
        // A window closed under a running transfer would lose its answer.
        event->ignore();
        return true;
      default:
        return false;
    }
  }
};

// One line of text that shows what it says: controls and invisible characters become
// the replacement character, and a long line is cut.
QString oneShownLine(const QString& text) {
  constexpr qsizetype kLongest = 240;
  QString out;
  for (const QChar ch : text) {
    const QChar::Category c = ch.category();
    const bool hidden = c == QChar::Other_Control || c == QChar::Other_Format || c == QChar::Separator_Line ||
                        c == QChar::Separator_Paragraph;
    out += hidden ? QChar(QChar::ReplacementCharacter) : ch;
  }
  if (out.size() > kLongest) out = out.left(kLongest) + "...";
  return out;
}

}  // namespace

void markTransferCancel(QWidget* control) { control->setProperty(kCancelProperty, true); }

QString transferReason(const QString& diagnostics) {
  const QStringList lines = diagnostics.split('\n', Qt::SkipEmptyParts);
  if (lines.isEmpty()) return {};
  QString last = lines.last().trimmed();
  if (last.startsWith("Comport: ")) last = last.mid(9);
  // "... (-501)": the code is the result file's, not the user's business.
  static const QRegularExpression code(" \\(-?[0-9]+\\)$");
  last.remove(code);
  return last == "done" ? QString() : oneShownLine(last);
}

TransferExit runTransfer(const QString& program, const QStringList& arguments) {
  QtTransferRunner runner;
  return runner.run(program, arguments);
}

TransferExit QtTransferRunner::run(const QString& program, const QStringList& arguments) {
  TransferExit exit;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(QFileInfo(program).absolutePath());
  process.setStandardInputFile(QProcess::nullDevice());
  // Its output still reaches ours; the tail of its diagnostics is kept for the reason.
  process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  QByteArray err;
  QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
    const QByteArray more = process.readAllStandardError();
    std::fwrite(more.constData(), 1, static_cast<size_t>(more.size()), stderr);
    err += more;
    if (err.size() > kKeptDiagnostics) err.remove(0, err.size() - kKeptDiagnostics);
  });

  InputBlock block;
  m_cancelled = false;
  process.start();
  if (!process.waitForStarted(-1)) {
    exit.detailKey = MessageKey::TransferNotStarted;
    exit.detail = program.toStdString() + " (" + process.errorString().toStdString() + ")";
    return exit;
  }
  m_process = &process;
  if (process.state() != QProcess::NotRunning) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  m_process = nullptr;
  // A program that finished its work before the stop came has its result judged.
  if (m_cancelled && (process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0)) {
    exit.cancelled = true;
    return exit;
  }
  if (process.exitStatus() == QProcess::CrashExit) {
    exit.detailKey = MessageKey::TransferStopped;
    exit.detail = program.toStdString();
    return exit;
  }
  exit.finished = true;
  exit.exitCode = process.exitCode();
  const QByteArray rest = process.readAllStandardError();
  std::fwrite(rest.constData(), 1, static_cast<size_t>(rest.size()), stderr);
  err += rest;
  exit.reason = transferReason(QString::fromLocal8Bit(err)).toStdString();
  return exit;
}

void QtTransferRunner::cancel() {
  if (!m_process || m_cancelled) return;
  m_cancelled = true;
  m_process->terminate();
  // A program that does not end when asked is ended.
  QTimer::singleShot(m_grace, m_process.data(), [p = m_process] {
    if (p && p->state() != QProcess::NotRunning) p->kill();
  });
}

TransferExit QtTransferRunner::run(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  return run(QString::fromStdString(program), list);
}

}  // namespace nt
