// The MusicXML reader from outside bytes (plain or .mxl), then the import of its first
// parts: whatever is read must become whole tokens that the layout keeps as they are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "notation/MusicXmlReader.h"
#include "notation/ScoreImport.h"
#include "song/NoteTokens.h"
#include "song/SongState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const nt::ScoreReadResult r = nt::readScore(bytes);
  if (!r.ok()) {
    if (r.message.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  nt::SongState st;
  nt::newSong(st, 2);
  // The options from the input's size: the octave fit, the first note's bar, the
  // picker's order.
  nt::AutoNotePicker picker(size % 8 >= 4 ? nt::ChordChoice::FromBottom : nt::ChordChoice::TuneOnTop);
  nt::ScorePartChoice choice;
  const int parts = static_cast<int>(r.score.parts.size());
  choice.rows = {0, parts > 1 ? 1 : nt::kNoPart, parts > 2 ? 2 : nt::kNoPart};
  choice.fitOctaves = size % 2 == 0;
  choice.fromFirstNote = size % 4 >= 2;
  nt::importScore(r.score, choice, picker, st.song);
  for (const auto& part : st.song.parts) {
    if (part.notes.size() % 8 != 0) std::abort();
  }
  return 0;
}
