#pragma once

#include <array>
#include <string>

#include "song/SongLimits.h"

namespace nt {


// Frequencies in tenths of a hertz.
const std::array<int, kPitchCount>& frequencyTable();
// The phone's code of each pitch: 8192 cos(2 pi F / 80000) truncated, negative values
// stored as 14-bit two's complement.
const std::array<int, kPitchCount>& toneCoefficientTable();

// The name of a pitch index: "A4", "C#5" ... "B7"; indexes outside the phone's range
// name the pitches beyond it ("C4" is -9, "C8" is 39).
std::string pitchName(int index);

// Top of a note head on the staff that the overview and the editor both draw, in
// pixels: C of octave 5 at 93, each letter 4 higher, each octave 28. Octaves other than
// 4, 6 and 7 count as 5, letters other than C to B as C.
int nStaffNoteTop(char letter, int octaveNo);

}  // namespace nt
