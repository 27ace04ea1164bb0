#pragma once

#include <vector>

#include "phone/PhoneFormat.h"
#include "synth/ToneGenerator.h"

namespace nt {

// The notes of the melody format in time order: each step starts after its delay
// from the previous one; a channel without sound flag keeps its last amplitude and
// wave, without envelope word its last envelope.
std::vector<ToneNote> toneNotes(const ForwardFile& song);

// Renders the song until its last step and every release have ended.
ToneRendering renderSong(const ForwardFile& song, long maxUnits = kMaxRenderUnits);

}  // namespace nt
