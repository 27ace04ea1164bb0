#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "midi/import/LineWriter.h"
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
// Every note of the outputs keeps the place it had in its line: the outputs are written
// from the places of the tokens they took, with rests between them (in triplets inside
// the grid's triplet beats) and each note cut where the next one starts.
// Without a grid, the beats of the lines in which a token starts on a third are taken
// as their triplet beats.
bool ReduceVoices(const std::vector<const VoiceLine*>& lines, const std::vector<std::int64_t>& timeMarks, int k,
                  WorkLines& work, NotePicker& picker, const ChordClock& clock = {}, const LineGrid* grid = nullptr);

// A token an output of the reduction takes, at the position (units) it had in its line.
struct PlacedToken {
  std::int64_t position;
  std::string_view token;  // into the line's text
};
using ReducedOutputs = std::array<std::vector<PlacedToken>, 3>;

// The reduction's choice of tokens for the three outputs, before they are written.
bool reduceVoicesPlaced(const std::vector<const VoiceLine*>& lines, const std::vector<std::int64_t>& timeMarks,
                        ReducedOutputs& out, NotePicker& picker, const ChordClock& clock = {});
// Writes an output's tokens at their places into a line; false when it would pass the
// line's room (it holds what came before).
bool writePlaced(const std::vector<PlacedToken>& tokens, const LineGrid& grid, VoiceLine& out);

}  // namespace nt
