// layout SONG.sng: the song file as Save would write it again, on standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Command.h"
#include "base/UserFile.h"
#include "song/SongFile.h"
#include "song/SongState.h"

namespace nt::cli {
namespace {

// Reads a song file, lays it out again in memory and prints the result, leaving the file itself as
// it was.
extern const Command kLayout;

int runLayout(const std::vector<std::string>& args) {
  // Just -h and --help are turned away as options, with exit 2; another name with a leading dash
  // is tried as a path.
  if (args.size() != 1 || args[0].empty() || args[0] == "-h" || args[0] == "--help")
    return usageError(kLayout);
  const std::string& path = args[0];
  std::string bytes;
  if (const ReadResult r = readSongBytes(path, bytes); !r.ok()) return readError("layout", path, r);
  SongState st;
  newSong(st, 2);
  readSongText(st.song, bytes);
  // Measured before the text is built, so a song over the limit is refused with nothing printed.
  if (songTextBytes(st.song, kMaxSongFileBytes) > kMaxSongFileBytes) {
    std::fprintf(stderr, "ninetone-cli layout: the song laid out would be larger than %zu MiB, more than Open reads\n",
                 kMaxSongFileBytes >> 20);
    return 1;
  }
  const std::string text = songText(st.song);
  // fwrite may only fill the buffer, so the flush is checked too; without it a full disk behind a
  // redirect could still end in 0.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "ninetone-cli layout: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

const Command kLayout{
    "layout", "layout SONG.sng",
    "print the song file as Save writes it (CP932, CR LF, notes laid out by bars)",
    runLayout, "0 printed; 1 unreadable file, a song laid out larger than Open reads, or the output failed; 2 wrong arguments"};

const CommandRegistration kRegistration{kLayout};

}  // namespace
}  // namespace nt::cli
