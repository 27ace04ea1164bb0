#include "phone/ui/QtTransferRunner.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace nt {

namespace {

// While the transfer runs nothing the user does reaches a window; paint, timer and
// process events still pass.
class InputBlock : public QObject {
 public:
  InputBlock() {
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~InputBlock() override {
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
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

}  // namespace

QString transferReason(const QString& diagnostics) {
  const QStringList lines = diagnostics.split('\n', Qt::SkipEmptyParts);
  if (lines.isEmpty()) return {};
  QString last = lines.last().trimmed();
  if (last.startsWith("Comport: ")) last = last.mid(9);
  // "... (-501)": the code is the result file's, not the user's business.
  static const QRegularExpression code(" \\(-?[0-9]+\\)$");
  last.remove(code);
  return last == "done" ? QString() : last;
}

TransferExit runTransfer(const QString& program, const QStringList& arguments) {
  TransferExit exit;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(QFileInfo(program).absolutePath());
  process.setStandardInputFile(QProcess::nullDevice());
  // Its output still reaches ours; its last line of diagnostics is kept as the reason.
  process.setProcessChannelMode(QProcess::ForwardedOutputChannel);

  InputBlock block;
  process.start();
  if (!process.waitForStarted(-1)) {
    exit.detailKey = MessageKey::TransferNotStarted;
    exit.detail = program.toStdString() + " (" + process.errorString().toStdString() + ")";
    return exit;
  }
  if (process.state() != QProcess::NotRunning) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (process.exitStatus() == QProcess::CrashExit) {
    exit.detailKey = MessageKey::TransferStopped;
    exit.detail = program.toStdString();
    return exit;
  }
  exit.finished = true;
  exit.exitCode = process.exitCode();
  const QByteArray err = process.readAllStandardError();
  std::fwrite(err.constData(), 1, static_cast<size_t>(err.size()), stderr);
  exit.reason = transferReason(QString::fromLocal8Bit(err)).toStdString();
  return exit;
}

TransferExit QtTransferRunner::run(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  return runTransfer(QString::fromStdString(program), list);
}

}  // namespace nt
