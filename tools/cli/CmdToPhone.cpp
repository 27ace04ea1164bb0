// to-phone SONG.sng OUT.ti [--listen 1,3,...]: the song as the Forward window sends it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Command.h"
#include "base/AtomicFile.h"
#include "base/MessageTable.h"
#include "base/Prompter.h"
#include "phone/ForwardConversion.h"
#include "phone/InterchangeFiles.h"
#include "song/SongChecks.h"
#include "song/SongFile.h"
#include "song/SongState.h"

namespace nt::cli {
namespace {

// Converts a song into the phone's melody file after the checks that sending it would make.
// Arguments are sorted first, then the song is loaded and laid out, and each check ends the
// command with 1 before any conversion starts. One prompter carries the messages of the shared
// checks and of the command itself, so they reach stderr in the same form.
extern const Command kToPhone;
constexpr const char* kPrefix = "ninetone-cli to-phone: ";

// Makes message text fit a terminal by turning CR LF into LF. The search starts from the front
// after each replacement, so CR CR LF shrinks to CR LF and then to LF; it ends because every pass
// removes one byte.
std::string plainLines(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

// Messages go to stderr; the volume question is answered Yes, as a user sending
// the song would.
class ToPhonePrompter : public Prompter {
 public:
  void error(const Message& m) override { std::fprintf(stderr, "%s%s\n", kPrefix, plainLines(m.text).c_str()); }
  void information(const Message& m) override { error(m); }
  bool askYesNo(const Message& m) override {
    std::fprintf(stderr, "%s%s (Yes)\n", kPrefix, plainLines(m.text).c_str());
    return true;
  }
  // Goes through askYesNo so that the question is printed with its answer; that returns true, so
  // the result here is Yes.
  Answer askYesNoCancel(const Message& m) override { return askYesNo(m) ? Answer::Yes : Answer::No; }
  std::optional<std::string> askText(const Message&, const std::string&) override { return std::nullopt; }
};

// "1,3,9" into the parts to listen to; nothing when a number is not 1..9.
std::optional<std::array<bool, kPartCount>> listenParts(const std::string& list) {
  std::array<bool, kPartCount> parts{};
  size_t at = 0;
  while (at <= list.size()) {
    size_t comma = list.find(',', at);
    // With no comma left the item runs to the end, and the next start is one past the length,
    // which ends the loop. For "1,3" the starts are 0, 2 and then 4. A trailing comma leaves a
    // start equal to the length, so the empty item is still looked at and refused.
    if (comma == std::string::npos) comma = list.size();
    const std::string item = list.substr(at, comma - at);
    if (item.size() != 1 || item[0] < '1' || item[0] > '9') return std::nullopt;
    parts[static_cast<size_t>(item[0] - '1')] = true;
    at = comma + 1;
  }
  return parts;
}

int runToPhone(const std::vector<std::string>& args) {
  std::optional<std::array<bool, kPartCount>> listen;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    // A --listen without a value after it fails this test and falls to the dash test below, which
    // gives the usage error. When it is given twice, the last list counts.
    if (args[i] == "--listen" && i + 1 < args.size()) {
      listen = listenParts(args[++i]);
      if (!listen) return usageError(kToPhone);
    } else if (!args[i].empty() && args[i][0] == '-') {
      return usageError(kToPhone);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return usageError(kToPhone);

  SongState st;
  newSong(st, 2);
  if (const ReadResult r = readSongFile(st, files[0]); !r.ok()) return readError("to-phone", files[0], r);
  relayoutSong(st);
  if (listen) st.listenParts = *listen;

  MessageTable texts;
  ToPhonePrompter prompter;
  // The Forward command's checks, then the send's own.
  if (!checkVolumes(st, {texts, prompter})) return 1;
  // A song without notes skips this check, so it is refused further down as having nothing to
  // send.
  if (st.songHasNotes && shiftOutOfRange(st)) {
    prompter.error(texts.error(MessageKey::ShiftOutOfRange));
    return 1;
  }
  if (!checkSongSize(st, {texts, prompter})) return 1;
  if (!st.songHasNotes) {
    prompter.error(texts.error(MessageKey::NothingToSend));
    return 1;
  }

  ForwardFile phone;
  // The second argument is true when no --listen was given and stands for all parts; otherwise the
  // parts set in listenParts count.
  const int result = makeForwardData(st, !listen.has_value(), phone);
  if (result != kForwardOk) {
    prompter.error(texts.error(refusalMessage(result)));
    return result == kForwardTooLarge ? 1 : result;  // too large is a failed check, as Err10 above
  }
  const WriteResult written = writeForwardFile(files[1], phone);
  if (!written.ok()) return writeError("to-phone", files[1], written);
  noteOtherNames("to-phone", files[1], written);
  return 0;
}

const Command kToPhone{"to-phone", "to-phone SONG.sng OUT.ti [--listen 1,3,...]",
                       "convert a song into the phone's melody file, as Forward sends it",
                       runToPhone,
                       "0 written; 1 a check failed or the write failed; 2 wrong arguments; "
                       "6 a rest too long for the phone (Err6); 7 a note too long for the phone (Err7)"};

const CommandRegistration kRegistration{kToPhone};

}  // namespace
}  // namespace nt::cli
