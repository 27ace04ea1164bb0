#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "midi/import/ChannelLines.h"
#include "midi/import/NotePicker.h"
#include "midi/import/ReduceVoices.h"

namespace nt {

// Turns one channel track of the normalised file (its data, without the chunk header)
// into at most three note strings, WorkLines k, k+1, k+2 (reduceToThreeLines). Chords
// of more than three notes are reduced, with the picker for more than three pitches.
// False when the conversion stopped early (a line would pass 1000 tokens) or could not
// be finished (ten notes at once); the lines then hold what was built.
bool ConvertChannelTrack(std::string_view track, int channel, int k, WorkLines& work, NotePicker& picker,
                         const ChordClock& clock = {});

// What a conversion did with the channel's notes.
using ConversionCounts = ChannelLinesCounts;

// The same, with every key moved by keyShift semitones first, counting what happened.
bool ConvertChannelTrack(std::string_view track, int channel, int k, WorkLines& work, NotePicker& picker,
                         int keyShift, ConversionCounts& counts, const ChordClock& clock = {});

// Whole octaves (-10..10) that bring the most note starts of a channel track into keys
// 57..95; 0 when no move brings more, the smaller move on a tie, upward before downward.
int bestOctaveShift(std::string_view track, int channel);
// The same for the note starts of any source: keyCounts[k] starts of key k.
int bestOctaveShift(const std::array<int, 256>& keyCounts);
int bestOctaveShift(std::span<const TimedNote> notes);

// The notes of a channel track of the normalised file, its ends paired with its starts
// as the conversion pairs them.
std::vector<TimedNote> notesOfTrack(std::string_view track, int channel);

// Completes every group of triplet tokens in the nine lines: each run of "12" tokens is
// cut into threes from its start and the last group filled up with triplet rests.
void CompleteTriplets(WorkLines& work);

}  // namespace nt
