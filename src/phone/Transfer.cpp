/*
 * Runs the external transfer program for one phone operation at a time and reduces its outcome to
 * true or false, showing messages through the prompter. Three signs are judged in turn: whether
 * the program finished, its exit code, and the number in the result file. An old result file is
 * removed before the run, so a number found afterwards is not a leftover.
 */
#include "phone/Transfer.h"

#include <cstdio>

#include "base/AtomicFile.h"

namespace nt {

std::vector<std::string> transferArguments(TransferOp op, int slot, const PhoneFiles& files) {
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

namespace {

// RtnInf.rtn holds a number other than 0.
bool resultTellsFailure(const PhoneFiles& files) {
  std::string bytes;
  if (!readWholeFile(files.resultFile(), bytes)) return false;
  const ResultFileResult result = parseResultFile(bytes);
  return result.ok && result.value != 0;
}

}  // namespace

bool bTransferResultOk(const PhoneFiles& files, const MessageTable& texts, Prompter& prompter) {
  std::string bytes;
  if (!readWholeFile(files.resultFile(), bytes)) return true;  // no result file: success
  const ResultFileResult result = parseResultFile(bytes);
  if (!result.ok) {
    prompter.error(texts.error("Err11"));
    return false;
  }
  if (result.value == 0) return true;
  // Neither branch takes -499..-1, so -499 fails without a message while -500 shows Err11.
  if (result.value < -499) prompter.error(texts.error("Err11"));
  else if (result.value > 0) prompter.error(texts.error("Err15"));
  return false;
}

bool bTransfer(const TransferContext& ctx, TransferOp op, int slot) {
  std::remove(ctx.files.resultFile().c_str());
  const TransferExit exit = ctx.runner.run(ctx.files.program(), transferArguments(op, slot, ctx.files));
  if (!exit.finished) {
    Message m = ctx.texts.error("Err11");
    if (!exit.detail.empty()) m.text += "\r\n" + exit.detail;
    ctx.prompter.error(m);
    return false;
  }
  // Exit code 1 with 5 in the result file goes on to bTransferResultOk, which shows Err15. With 0
  // or no file it stops here, because that function would call it success.
  if (exit.exitCode != 0 && !resultTellsFailure(ctx.files)) {
    // The program failed without saying how: that is no success.
    Message m = ctx.texts.error("Err11");
    m.text += "\r\nThe transfer program ended with code " + std::to_string(exit.exitCode) + ".";
    ctx.prompter.error(m);
    return false;
  }
  return bTransferResultOk(ctx.files, ctx.texts, ctx.prompter);
}

bool bListPhoneSongs(const TransferContext& ctx, PhoneSlotNames& names) {
  // Without this, a list from an earlier run could pass for the answer when the program reports
  // success but writes none.
  std::remove(ctx.files.nameFile().c_str());
  if (!bTransfer(ctx, TransferOp::List)) return false;
  std::string bytes;
  NameFileResult parsed;
  if (readWholeFile(ctx.files.nameFile(), bytes)) parsed = parseNameFile(bytes);
  if (!parsed.ok) {
    ctx.prompter.error(ctx.texts.error("Err11"));
    return false;
  }
  // The only assignment to names, so a failed listing leaves the caller's names as they were.
  names = parsed.names;
  return true;
}

}  // namespace nt
