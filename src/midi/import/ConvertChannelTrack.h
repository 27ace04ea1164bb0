#pragma once

#include <array>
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

// What a conversion did with the channel's notes.
struct ConversionCounts {
  int outOfRange = 0;  // notes outside keys 57..95, written as rests
  int dropped = 0;     // notes that found all ten lines sounding
  bool cut = false;    // a line would have passed 1000 tokens
};

// The same, with every key moved by keyShift semitones first, counting what happened.
bool ConvertChannelTrack(std::string_view track, int channel, int k, WorkLines& work, NotePicker& picker,
                         int keyShift, ConversionCounts& counts, const ChordClock& clock = {});

// Whole octaves (-10..10) that bring the most note starts of a channel track into keys
// 57..95; 0 when no move brings more, the smaller move on a tie, upward before downward.
int bestOctaveShift(std::string_view track, int channel);
// The same for the note starts of any source: keyCounts[k] starts of key k.
int bestOctaveShift(const std::array<int, 256>& keyCounts);

// Completes every group of triplet tokens in the nine lines: each run of "12" tokens is
// cut into threes from its start and the last group filled up with triplet rests.
void CompleteTriplets(WorkLines& work);

}  // namespace nt
