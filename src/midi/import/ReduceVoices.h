#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/import/NotePicker.h"
#include "midi/import/VoiceLine.h"

namespace nt {

// The nine note strings an import builds; a channel fills three of them.
using WorkLines = std::array<std::string, 9>;

// Merges four to nine used lines of a channel into WorkLines k, k+1, k+2, section by
// section between chords (positions where lines 0 upward start at least three notes
// together). Chords of more than three pitches go to the picker. timeMarks ascending.
// False when the lines cannot be reduced (more than nine, or none). The clock tells the
// picker where each chord stands.
bool ReduceVoices(const std::vector<const VoiceLine*>& lines, const std::vector<std::int64_t>& timeMarks, int k,
                  WorkLines& work, NotePicker& picker, const ChordClock& clock = {});

}  // namespace nt
