// Ringtone text from outside bytes: read, placed in a song, and written out again; what
// is written must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "notation/Rtttl.h"
#include "notation/RtttlWriter.h"
#include "notation/ScoreImport.h"
#include "song/SongState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const nt::RtttlReadResult r = nt::readRtttl(bytes);
  if (!r.ok) {
    if (r.message.empty()) std::abort();
    return 0;
  }
  nt::SongState st;
  nt::newSong(st, 2);
  nt::AutoNotePicker picker;
  nt::ScorePartChoice choice;
  choice.rows = {0, nt::kNoPart, nt::kNoPart};
  choice.fromFirstNote = size % 2 == 0;
  nt::importScore(nt::scoreOfTune(r.tunes.front()), choice, picker, st.song);
  const nt::RtttlWriteResult w = nt::writeRtttl(st.song, 0);
  if (w.ok && !nt::readRtttl(w.text).ok) std::abort();
  return 0;
}
