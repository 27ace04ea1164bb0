#pragma once

#include <string_view>

#include "midi/import/NotePicker.h"
#include "midi/import/ReduceVoices.h"

namespace nt {

// Turns one channel track of the normalised file (its data, without the chunk header)
// into at most three note strings, WorkLines k, k+1, k+2. Chords of more than three
// notes are reduced, with the picker for more than three pitches. False when the
// conversion stopped early (a line would pass 1000 tokens, or a silence could not be
// snapped) or could not be finished; the lines then hold what was built.
bool ConvertChannelTrack(std::string_view track, int channel, int k, WorkLines& work, NotePicker& picker,
                         const ChordClock& clock = {});

// Completes every group of triplet tokens in the nine lines: each run of "12" tokens is
// cut into threes from its start and the last group filled up with triplet rests.
void CompleteTriplets(WorkLines& work);

}  // namespace nt
