#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/MessageTable.h"
#include "base/Prompter.h"
#include "phone/InterchangeFiles.h"
#include "phone/TransferResult.h"

namespace nt {

// How the transfer program ended.
struct TransferExit {
  bool finished = false;  // false: it could not be started, or it crashed
  int exitCode = 0;
  std::string detail;     // why it did not finish, for the message
  std::optional<MessageKey> detailKey = {};  // the sentence that goes before the detail
  std::string reason = {};     // the program's own last word on a failure, when it gave one
  bool cancelled = false;      // the user stopped it before it ended by itself
};

// Starts a program with an argument list (never through a shell) and waits for its
// end. The windows run it with QProcess, tests with a scripted stand-in.
class TransferRunner {
 public:
  virtual ~TransferRunner() = default;
  virtual TransferExit run(const std::string& program, const std::vector<std::string>& args) = 0;
  // Asks the running program to stop; run() then returns with cancelled set, unless
  // the program had already finished its work.
  virtual void cancel() {}
};

// The result code of a device that this user may not open.
constexpr int kResultNoPermission = rtn::kNoPermission;

// The slot number that stands for the current song when listening to it.
constexpr int kCurrentSongSlot = 255;

enum class TransferOp {
  List,         // 2 10 * Name.bin
  Send,         // 2 3 slot Forward.ti
  PlayCurrent,  // 2 4 255 Forward.ti
  PlaySlot,     // 2 5 slot
  Stop,         // 2 6 slot (255 for the current song)
  Delete,       // 2 7 slot
  Load,         // 2 1 slot Forward.ti
};

// The arguments of one operation; slot 1..10 (255 for PlayCurrent and Stop of the
// current song). File paths are full paths in the interchange folder. When the files
// live apart from the transfer program, "--folder DIR --settings DIR" come first.
std::vector<std::string> transferArguments(TransferOp op, int slot, const PhoneFiles& files);

// Everything an operation needs.
struct TransferContext {
  const PhoneFiles& files;
  TransferRunner& runner;
  const MessageTable& texts;
  Prompter& prompter;
};

// Judges RtnInf.rtn: absent or 0 is success; -499..-1 fails silently. A failure of the
// line or the phone (below -499) or a refusal of the phone (above 0) is said in one
// line that names the port and its device (ComInf.ini of the settings folder) and the
// next step: no device there, not opened (with the system's words), no permission, no
// answer, not the phone, an unreadable answer, the line closed, no port set. Other
// codes and a result file that is not a number show Err11 with the reason.
bool transferSucceeded(const PhoneFiles& files, const MessageTable& texts, Prompter& prompter,
                       const std::string& reason = {});

// Runs one operation and judges its result. The old RtnInf.rtn is removed first; a
// program that cannot be started or crashes shows Err11, and so does one that exits
// with an error while RtnInf.rtn is absent or says 0 (a failure number there is
// judged as usual). A cancelled run fails with the information that it was cancelled.
bool transferWithPhone(const TransferContext& ctx, TransferOp op, int slot = 0);

// Lists the phone's songs into names (empty for empty slots). A list that reports
// success without a whole Name.bin shows Err11 and fails.
bool listPhoneSlots(const TransferContext& ctx, PhoneSlotNames& names);

}  // namespace nt
