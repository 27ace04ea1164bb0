#include "phone/Transfer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/UserFile.h"
#include "phone/PortMapping.h"
#include "phone/SerialPortSetup.h"
#include "phone/TransferResult.h"
#include "texts/MessageFormat.h"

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

namespace {

// The port the transfer program was set to (0: none is set).
int portSet(const PhoneFiles& files) {
  const std::string stored = readComPort(files.settings());
  return stored.empty() ? 0 : portFromText(stored);
}

// The port as the user is told of it: "3 (/dev/ttyS2)"; "?" when none is set.
std::string portShown(const PhoneFiles& files) {
  const int port = portSet(files);
  std::string shown = port == 0 ? std::string("?") : portWithDevice(port);
  // The message is filled pass by pass from its start; a "%" in a device's path (one
  // of NINETONE_PORT_<n>) must not take the next argument.
  std::replace(shown.begin(), shown.end(), '%', '?');
  return shown;
}

// What the transfer program's reason says after its lead: the system's words
// ("cannot open port 7 (/dev/ttyUSB2): in use by another program"), the phone's
// ("the phone refused: slot 4 is empty"). A peer's words may hold colons of their own.
std::string reasonWords(const std::string& reason) {
  const size_t colon = reason.find(": ");
  const std::string words = colon == std::string::npos ? reason : reason.substr(colon + 2);
  return words.empty() ? std::string("?") : words;
}

Message portMessage(const MessageTable& texts, MessageKey key, const std::vector<std::string>& arguments) {
  Message m = texts.error(key);
  m.text = formatMessage(m.text, arguments);
  return m;
}

// The one-line message of a failure the result file names, with the port and what to
// do next; Err11 with the reason for a failure without a message of its own.
Message failureMessage(int code, const PhoneFiles& files, const MessageTable& texts, const std::string& reason) {
  const std::string port = portShown(files);
  switch (code) {
    case rtn::kNoPortSetting: return texts.error(MessageKey::NoPortSet);
    case rtn::kNoPermission: return portMessage(texts, MessageKey::PortDenied, {port});
    case rtn::kCannotOpenPort: {
      const std::string device = portDevice(portSet(files));
      std::error_code ec;
      if (device.empty() || !std::filesystem::exists(device, ec))
        return portMessage(texts, MessageKey::NoDeviceAtPort, {port});
      return portMessage(texts, MessageKey::PortNotOpened, {port, reasonWords(reason)});
    }
    case rtn::kNoAnswer: return portMessage(texts, MessageKey::NoPhoneAtPort, {port});
    case rtn::kNotAPhone: return portMessage(texts, MessageKey::NotThePhone, {port});
    case rtn::kHungUp: return portMessage(texts, MessageKey::LineClosed, {port});
    case rtn::kBrokenAnswer: return portMessage(texts, MessageKey::PhoneAnswerBroken, {port, reasonWords(reason)});
    default: break;
  }
  if (code > 0) return portMessage(texts, MessageKey::PhoneRefused, {port, reasonWords(reason)});
  return withReason(texts.error(MessageKey::CommunicationError), reason);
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
  // -499..-1 (the command line or the files around it, a full run folder among them)
  // have no words of their own, but a failure the user is not told of looks like nothing
  // happened: they get the general one with the program's reason.
  prompter.error(failureMessage(result.value, files, texts, reason));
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
