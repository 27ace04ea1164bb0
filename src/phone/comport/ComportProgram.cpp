/*
 * Carries out one command of the transfer program, from its argument list to the number left in
 * RtnInf.rtn. The arguments become a command, the command a request payload, and only then is the
 * port looked up and opened. A ComportClient shakes hands and sends the request, and the reply is
 * checked before it is written to the command's path. Each step that fails logs its reason and
 * ends the run with its code, which the outer function writes to the result file.
 */
#include "phone/comport/ComportProgram.h"

#include "base/AtomicFile.h"
#include "phone/InterchangeFiles.h"
#include "phone/PhoneFormat.h"
#include "phone/PortMapping.h"
#include "phone/SerialPortSetup.h"
#include "phone/Transfer.h"

namespace nt {

static_assert(rtn::kNoPermission == kResultNoPermission, "the program and Comport agree on the code");

namespace {

void say(const ComportSetup& setup, const std::string& line) {
  if (setup.log) setup.log(line);
}

// Logs the reason with its code, as in "cannot read 'x' (-4)", and hands the code back so that a
// caller can log and return in one statement.
int fail(const ComportSetup& setup, int code, const std::string& why) {
  say(setup, why + " (" + std::to_string(code) + ")");
  return code;
}

FrameKind kindOf(ComportOp op) {
  switch (op) {
    case ComportOp::List: return FrameKind::List;
    case ComportOp::Send: return FrameKind::Send;
    case ComportOp::PlaySong: return FrameKind::PlaySong;
    case ComportOp::PlaySlot: return FrameKind::PlaySlot;
    case ComportOp::Stop: return FrameKind::Stop;
    case ComportOp::Delete: return FrameKind::Delete;
    case ComportOp::Load: return FrameKind::Load;
  }
  return FrameKind::List;
}

// The request's payload; a negative code when the song to send cannot be had.
int payloadOf(const ComportCommand& c, std::string& payload, std::string& why) {
  // The slot travels as one raw byte ahead of any song: Send to slot 3 gives byte 3 and then the
  // file, Delete of slot 3 gives byte 3 alone, and 255 still fits. The list sends nothing, and
  // PlaySong sends the song without a slot.
  payload.clear();
  if (c.op == ComportOp::List) return 0;
  if (c.op != ComportOp::PlaySong) payload += static_cast<char>(c.slot);
  if (c.op == ComportOp::Send || c.op == ComportOp::PlaySong) {
    std::string song;
    if (!readWholeFile(c.path, song)) {
      why = "cannot read '" + c.path + "'";
      return rtn::kCannotReadData;
    }
    // The slot byte counts towards the frame, so a song for Send may be at most one byte shorter
    // than one for PlaySong.
    if (song.size() + payload.size() > kMaxFramePayload) {
      why = "'" + c.path + "' is larger than any song";
      return rtn::kDataTooLarge;
    }
    payload += song;
  }
  return 0;
}

// Checks the Ok reply and writes the data file the operation promises.
int takeReply(const ComportCommand& c, const std::string& payload, const ComportSetup& setup) {
  if (c.op == ComportOp::List) {
    if (payload.size() != static_cast<size_t>(kSlotCount * kNameRecordSize))
      return fail(setup, rtn::kBrokenAnswer, "the slot list has " + std::to_string(payload.size()) + " bytes");
  } else if (c.op == ComportOp::Load) {
    const ForwardParseResult song = parseForwardFile(payload);
    // A song that parses but has a negative closing step is refused too, before the file at the
    // path is touched.
    if (song.status != ForwardParseStatus::Ok || song.closingStep < 0)
      return fail(setup, rtn::kBrokenAnswer, "the loaded song is not in the melody format");
  } else {
    return rtn::kOk;
  }
  // Written whole or not at all: a reader never sees half a file.
  const WriteResult written = writeFileAtomically(c.path, payload);
  if (!written.ok()) return fail(setup, rtn::kCannotWriteData, "cannot write '" + c.path + "': " + written.detail);
  return rtn::kOk;
}

}  // namespace

int carryOutComport(const std::vector<std::string>& args, const ComportSetup& setup) {
  const ComportCommandResult parsed = parseComportArguments(args);
  if (parsed.code != rtn::kOk) return fail(setup, parsed.code, parsed.error);
  const ComportCommand& command = parsed.command;

  std::string payload, why;
  // Built before the port is opened, so a missing or oversized song ends the run without
  // disturbing the phone.
  if (const int code = payloadOf(command, payload, why); code != 0) return fail(setup, code, why);

  const std::string portText = readComPort(setup.folder);
  if (portText.empty()) return fail(setup, rtn::kNoPortSetting, "no port number in " + comInfPath(setup.folder));
  const int port = portFromText(portText);
  const std::string device = portDevice(port);
  SerialLine line;
  if (const std::string error = line.open(device); !error.empty()) {
    if (line.permissionDenied())
      return fail(setup, rtn::kNoPermission,
                  "no permission to use " + device + ": join the group that owns it (on Debian \"dialout\": "
                  "sudo adduser $USER dialout) and log in again");
    return fail(setup, rtn::kCannotOpenPort, "cannot open port " + portWithDevice(port) + ": " + error);
  }
  if (setup.lineOpened) setup.lineOpened(line.descriptor());
  say(setup, "using port " + portWithDevice(port));

  ComportClient client(line, setup.timings);
  ExchangeResult r = client.handshake();
  if (r.code != rtn::kOk) return fail(setup, r.code, "no phone at port " + portWithDevice(port) + ": " + r.detail);
  r = client.request(kindOf(command.op), payload);
  if (r.code != rtn::kOk) return fail(setup, r.code, r.detail);
  // After a good reply this hook runs here, before the data file is written, and again in
  // runComport, so it must bear a second call.
  if (setup.finishing) setup.finishing();
  const int code = takeReply(command, r.payload, setup);
  if (code == rtn::kOk) say(setup, "done");
  return code;
}

// Writes the result file for success and failure alike, as "0" or "-501" and a newline. If that
// write fails it is only logged, and the returned code stays that of the operation.
int runComport(const std::vector<std::string>& args, const ComportSetup& setup, const std::string& resultFolder) {
  const int code = carryOutComport(args, setup);
  if (setup.finishing) setup.finishing();
  const std::string folder = resultFolder.empty() ? setup.folder : resultFolder;
  const WriteResult written = writeFileAtomically(folder + "/RtnInf.rtn", std::to_string(code) + "\n");
  if (!written.ok()) say(setup, "cannot write RtnInf.rtn: " + written.detail);
  return code;
}

}  // namespace nt
