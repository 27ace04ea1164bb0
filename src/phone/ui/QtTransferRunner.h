#pragma once

#include <QString>
#include <QStringList>

#include "phone/Transfer.h"

namespace nt {

// Starts the transfer program with an argument list (no shell: a path with blanks or
// quotes stays one argument) and waits for its end without a time limit. The windows
// keep painting meanwhile, user input is swallowed and the wait cursor shows.
TransferExit runTransfer(const QString& program, const QStringList& arguments);

// The reason in the transfer program's diagnostics: its last line without the
// program's name and the result code; empty when it ended well.
QString transferReason(const QString& diagnostics);

class QtTransferRunner : public TransferRunner {
 public:
  TransferExit run(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace nt
