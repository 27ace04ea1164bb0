#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>

#include "phone/Transfer.h"

class QProcess;
class QWidget;

namespace nt {

// Starts the transfer program with an argument list (no shell: a path with blanks or
// quotes stays one argument) and waits for its end without a time limit. The windows
// keep painting meanwhile, user input is swallowed (but for a cancel control) and the
// wait cursor shows.
TransferExit runTransfer(const QString& program, const QStringList& arguments);

// The reason in the transfer program's diagnostics: its last line without the
// program's name and the result code, as one line of printable text; empty when it
// ended well.
QString transferReason(const QString& diagnostics);

// Marks a button that stays usable while a transfer runs: clicks and keys reach it,
// and Escape reaches its window. It is meant to call the runner's cancel().
void markTransferCancel(QWidget* control);

class QtTransferRunner : public TransferRunner {
 public:
  TransferExit run(const std::string& program, const std::vector<std::string>& args) override;
  // Asks the program to end (SIGTERM), and kills it when it has not ended after the
  // grace period. The windows stay responsive all the while.
  void cancel() override;
  void setGracePeriod(std::chrono::milliseconds grace) { m_grace = grace; }

  TransferExit run(const QString& program, const QStringList& arguments);

 private:
  QPointer<QProcess> m_process;
  bool m_cancelled = false;
  std::chrono::milliseconds m_grace{3000};
};

}  // namespace nt
