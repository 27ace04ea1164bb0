// render SONG.sng OUT.wav [--listen 1,3,...]: the song as the phone sounds it, all
// parts or the ones named, so it can be heard without a phone.
#include <array>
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
#include "song/SongChecks.h"
#include "synth/ToneGenerator.h"
#include "song/SongFile.h"
#include "song/SongState.h"
#include "sound/SoundFile.h"

namespace nt::cli {
namespace {

// Renders a song to a WAV file through the phone's limits. The handler splits off --listen, loads
// and lays out the song, checks its size, has the sound made in memory and writes it last, so a
// refused song leaves no output. Refusals from the conversion come back as a number in the sound's
// message field, which picks both the text and the exit status.
extern const Command kRender;
constexpr const char* kPrefix = "ninetone-cli render: ";

// The checks' messages are printed by the command itself.
class SilentPrompter : public Prompter {
 public:
  void error(const Message&) override {}
  void information(const Message&) override {}
  bool askYesNo(const Message&) override { return true; }
  Answer askYesNoCancel(const Message&) override { return Answer::Yes; }
  std::optional<std::string> askText(const Message&, const std::string&) override { return std::nullopt; }
};
SilentPrompter g_silent;

// "1,3,9": parts 1 to 9, as to-phone reads them.
bool parseParts(const std::string& text, std::array<bool, kPartCount>& parts) {
  // Clearing first makes a second --listen replace the earlier one instead of adding to it. After
  // a refusal the array may be half filled, so the caller must not use it then.
  parts.fill(false);
  size_t at = 0;
  bool any = false;
  // The test is <= so that an empty last item is seen: for "1," the second pass starts at 2, the
  // length, finds an empty item and refuses it. "1,3" sets indexes 0 and 2.
  while (at <= text.size()) {
    const size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (item.size() != 1 || item[0] < '1' || item[0] > '9') return false;
    parts[static_cast<size_t>(item[0] - '1')] = true;
    any = true;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return any;
}

int runRender(const std::vector<std::string>& given) {
  std::array<bool, kPartCount> listen{};
  bool someParts = false;
  std::vector<std::string> args;
  for (size_t i = 0; i < given.size(); ++i) {
    // Anything but --listen is kept here, unknown options included; the leading-dash test after
    // the loop refuses those.
    if (given[i] != "--listen") {
      args.push_back(given[i]);
      continue;
    }
    if (i + 1 >= given.size() || !parseParts(given[i + 1], listen)) {
      std::fprintf(stderr, "%s--listen takes part numbers 1 to 9 separated by commas, such as 1,3\n", kPrefix);
      return 2;
    }
    someParts = true;
    ++i;
  }
  if (args.size() != 2 || args[0].empty() || args[0][0] == '-' || args[1].empty() || args[1][0] == '-')
    return usageError(kRender);
  SongState st;
  newSong(st, 2);
  if (const ReadResult r = readSongFile(st, args[0]); !r.ok()) return readError("render", args[0], r);
  relayoutSong(st);
  // Without --listen the array stays unused here, and songSoundFile is told by its second argument
  // to take all parts.
  if (someParts) st.listenParts = listen;
  // The phone's size check, as to-phone makes it: what it cannot hold is not rendered.
  const MessageTable texts;
  if (!checkSongSize(st, {texts, g_silent})) {
    std::fprintf(stderr, "%s%s\n", kPrefix, texts.error(MessageKey::SongTooLarge).text.c_str());
    return 1;
  }
  const SoundFile sound = songSoundFile(st, !someParts);
  // Ends in 1 and not in the code itself, because 2 is the exit status for wrong arguments.
  if (sound.message == 2) {
    std::fprintf(stderr, "%s%s\n", kPrefix, MessageTable().error(MessageKey::NothingToSend).text.c_str());
    return 1;
  }
  if (sound.message != 0) {
    std::fprintf(stderr, "%s%s\n", kPrefix, MessageTable().error(refusalMessage(sound.message)).text.c_str());
    // The other codes pass through as the exit status, which is how the 6 and 7 of the help text
    // arise; too large joins the failed checks as 1.
    return sound.message == kForwardTooLarge ? 1 : sound.message;
  }
  const WriteResult written = writeFileAtomically(args[1], sound.bytes);
  if (!written.ok()) return writeError("render", args[1], written);
  noteOtherNames("render", args[1], written);
  std::printf("%s: %.2f s, %d Hz mono%s\n", args[1].c_str(), sound.seconds, kToneSampleRate,
              sound.cut ? " (cut at ten minutes)" : "");
  return 0;
}

const Command kRender{"render", "render SONG.sng OUT.wav [--listen 1,3,...]",
                      "the song as the phone's tone generator plays it (all parts, or the parts listed), as a WAV file",
                      runRender,
                      "0 written; 1 unreadable or empty song, more notes than the phone holds (Err10), or the write failed; "
                      "2 wrong arguments; "
                      "6 a rest too long for the phone (Err6); 7 a note too long for the phone (Err7)"};

const CommandRegistration kRegistration{kRender};

}  // namespace
}  // namespace nt::cli
