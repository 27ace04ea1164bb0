// render SONG.sng OUT.wav: the song as the phone sounds it, all parts, so it can be
// heard without a phone.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Command.h"
#include "base/AtomicFile.h"
#include "base/MessageTable.h"
#include "phone/ForwardConversion.h"
#include "phone/emu/ToneGenerator.h"
#include "phone/emu/WavFile.h"
#include "song/SongFile.h"
#include "song/SongState.h"

namespace nt::cli {
namespace {

extern const Command kRender;
constexpr const char* kPrefix = "ninetone-cli render: ";

int runRender(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[0].empty() || args[0][0] == '-' || args[1].empty() || args[1][0] == '-')
    return usageError(kRender);
  SongState st;
  sbNewSong(st, 2);
  if (const ReadResult r = readSongFile(st, args[0]); !r.ok()) return readError("render", args[0], r);
  sbTakeSongSettings(st);
  sbRelayoutSong(st);
  if (!st.SongHasNotes) {
    std::fprintf(stderr, "%s%s\n", kPrefix, MessageTable().error("Err2").text.c_str());
    return 1;
  }
  // The same conversion as a send: what the phone would store is what is heard.
  ForwardFile phone;
  const int result = lMakeForwardData(st, true, phone);
  if (result != kForwardOk) {
    std::fprintf(stderr, "%s%s\n", kPrefix, MessageTable().error("Err" + std::to_string(result)).text.c_str());
    return result;
  }
  const ToneRendering rendering = renderSong(phone);
  const WriteResult written = writeFileAtomically(args[1], wavBytes(rendering.samples, kToneSampleRate));
  if (!written.ok()) {
    std::fprintf(stderr, "%scannot write '%s': %s\n", kPrefix, args[1].c_str(), written.detail.c_str());
    return 1;
  }
  std::printf("%s: %.2f s, %d Hz mono%s\n", args[1].c_str(), rendering.units / 50.0, kToneSampleRate,
              rendering.cut ? " (cut at ten minutes)" : "");
  return 0;
}

const Command kRender{"render", "render SONG.sng OUT.wav",
                      "the song as the phone's tone generator plays it, as a WAV file", runRender};

const CommandRegistration kRegistration{kRender};

}  // namespace
}  // namespace nt::cli
