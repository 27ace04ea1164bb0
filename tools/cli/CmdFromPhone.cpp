// from-phone IN.ti OUT.sng: a phone melody file loaded as Load does, saved as a song.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Command.h"
#include "base/AtomicFile.h"
#include "phone/ForwardReading.h"
#include "phone/PhoneFormat.h"
#include "song/SongFile.h"
#include "song/SongState.h"

namespace nt::cli {
namespace {

// Turns a phone melody file into a song file and ends with exit 1 at the first step that fails.
// The bytes are parsed, built into a SongState, given their notes and layout, and only then
// written. The command is declared here because the handler passes it to usageError, while its
// definition further down needs the handler. The registration stands last, since objects in one
// file are initialised from top to bottom and it copies the finished command.
extern const Command kFromPhone;
constexpr const char* kPrefix = "ninetone-cli from-phone: ";

int runFromPhone(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' || args[1][0] == '-')
    return usageError(kFromPhone);
  std::string bytes;
  if (const ReadResult r = readUserFile(args[0], kMaxForwardFileBytes, bytes); !r.ok())
    return readError("from-phone", args[0], r);
  const ForwardParseResult parsed = parseForwardFile(bytes);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s'%s' is not a phone melody file (%zu bytes, less than its 48-byte header)\n",
                 kPrefix, args[0].c_str(), bytes.size());
    return 1;
  }
  // Both cases are only warnings on stderr: the conversion goes on, so a song that was cut short
  // still ends in exit 0.
  if (parsed.status == ForwardParseStatus::Truncated)
    std::fprintf(stderr, "%s'%s' ends inside its notes; the song is read as far as it goes\n", kPrefix,
                 args[0].c_str());
  else if (parsed.closingStep < 0)
    std::fprintf(stderr, "%s'%s' does not end with the closing step; the song may be cut short\n", kPrefix,
                 args[0].c_str());

  SongState st;
  if (!buildForwardSong(st, parsed, kMaxSongFileBytes)) {
    // The shift by 20 turns bytes into whole MiB, as 1 MiB is 1048576 bytes; a remainder is
    // dropped.
    std::fprintf(stderr, "%s'%s' holds a song whose file would be larger than %zu MiB, more than Open reads; "
                 "nothing written\n", kPrefix, args[0].c_str(), kMaxSongFileBytes >> 20);
    return 1;
  }
  // The flag, the notes and the layout must be in place before writeSongFile, which gets the state
  // as it stands then.
  st.loadedFromPhone = true;
  notesFromTimelines(st);
  relayoutSong(st);
  const WriteResult written = writeSongFile(st, args[1]);
  if (!written.ok()) return writeError("from-phone", args[1], written);
  noteOtherNames("from-phone", args[1], written);
  return 0;
}

const Command kFromPhone{"from-phone", "from-phone IN.ti OUT.sng",
                         "read a phone melody file as Load does and save it as a song", runFromPhone,
                         "0 written; 1 unreadable or broken phone file, a song too large to save, or the write failed; 2 wrong arguments"};

const CommandRegistration kRegistration{kFromPhone};

}  // namespace
}  // namespace nt::cli
