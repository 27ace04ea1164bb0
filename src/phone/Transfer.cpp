#include "phone/Transfer.h"

#include <cstdio>

#include "base/AtomicFile.h"
#include "base/UserFile.h"

namespace nt {

namespace {

std::vector<std::string> operationArguments(TransferOp op, int slot, const PhoneFiles& files) {
  const std::string n = std::to_string(slot);
  switch (op) {
    case TransferOp::List: return {"2", "10", "*", files.nameFile()};
    case TransferOp::Send: return {"2", "3", n, files.forwardFile()};
    case TransferOp::PlayCurrent: return {"2", "4", std::to_string(kCurrentSongSlot), files.forwardFile()};
    case TransferOp::PlaySlot: return {"2", "5", n};
    case TransferOp::Stop: return {"2", "6", n};
    case TransferOp::Delete: return {"2", "7", n};
    case TransferOp::Load: return {"2", "1", n, files.forwardFile()};
  }
  return {};
}

}  // namespace

std::vector<std::string> transferArguments(TransferOp op, int slot, const PhoneFiles& files) {
  std::vector<std::string> args = operationArguments(op, slot, files);
  if (files.apart())
    args.insert(args.begin(), {"--folder", files.folder, "--settings", files.settings()});
  return args;
}

namespace {

// RtnInf.rtn holds a number other than 0.
bool resultTellsFailure(const PhoneFiles& files) {
  std::string bytes;
  if (!readWholeFile(files.resultFile(), bytes)) return false;
  const ResultFileResult result = parseResultFile(bytes);
  return result.ok && result.value != 0;
}

Message withReason(Message m, const std::string& reason) {
  if (!reason.empty()) m.text += "\r\n" + reason;
  return m;
}

}  // namespace

bool transferSucceeded(const PhoneFiles& files, const MessageTable& texts, Prompter& prompter,
                       const std::string& reason) {
  std::string bytes;
  // No result file is success; one that is there but cannot be read is a broken answer.
  if (readUserFile(files.resultFile(), kMaxUserFileBytes, bytes).status == ReadStatus::Missing) return true;
  const ResultFileResult result = parseResultFile(bytes);
  if (!result.ok) {
    prompter.error(texts.error(MessageKey::CommunicationError));
    return false;
  }
  if (result.value == 0) return true;
  if (result.value == kResultNoPermission) {
    Message m = texts.error(MessageKey::CommunicationError);
    m.text += "\r\n" + texts.text(MessageKey::SerialPortDenied);
    prompter.error(withReason(m, reason));
  } else if (result.value < -499) {
    prompter.error(withReason(texts.error(MessageKey::CommunicationError), reason));
  } else if (result.value > 0) {
    prompter.error(withReason(texts.error(MessageKey::PhoneError), reason));
  }
  return false;
}

bool transferWithPhone(const TransferContext& ctx, TransferOp op, int slot) {
  std::remove(ctx.files.resultFile().c_str());
  const TransferExit exit = ctx.runner.run(ctx.files.program(), transferArguments(op, slot, ctx.files));
  if (exit.cancelled) {
    // Whatever the program left in RtnInf.rtn is no answer of the phone's.
    ctx.prompter.information(ctx.texts.message(MessageKey::TransferCancelled, MessageKey::InformationTitle));
    return false;
  }
  if (!exit.finished) {
    Message m = ctx.texts.error(MessageKey::CommunicationError);
    if (!exit.detail.empty()) {
      const std::string lead = exit.detailKey ? ctx.texts.text(*exit.detailKey) : std::string();
      m.text += "\r\n" + (lead.empty() ? exit.detail : lead + " " + exit.detail);
    }
    ctx.prompter.error(m);
    return false;
  }
  if (exit.exitCode != 0 && !resultTellsFailure(ctx.files)) {
    // The program failed without saying how: that is no success.
    Message m = ctx.texts.error(MessageKey::CommunicationError);
    m.text += "\r\nThe transfer program ended with code " + std::to_string(exit.exitCode) + ".";
    ctx.prompter.error(withReason(m, exit.reason));
    return false;
  }
  return transferSucceeded(ctx.files, ctx.texts, ctx.prompter, exit.reason);
}

bool listPhoneSlots(const TransferContext& ctx, PhoneSlotNames& names) {
  std::remove(ctx.files.nameFile().c_str());
  if (!transferWithPhone(ctx, TransferOp::List)) return false;
  std::string bytes;
  NameFileResult parsed;
  if (readWholeFile(ctx.files.nameFile(), bytes)) parsed = parseNameFile(bytes);
  if (!parsed.ok) {
    ctx.prompter.error(ctx.texts.error(MessageKey::CommunicationError));
    return false;
  }
  names = parsed.names;
  return true;
}

}  // namespace nt
