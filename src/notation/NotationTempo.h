#pragma once

namespace nt {

// The song speed (1..4) whose tempo is nearest to quarters a minute, on the scale of
// tempo ratios: the four speeds are 31.25, 62.5, 125 and 250 quarters a minute, so the
// limits between them lie at their geometric means.
int nearestSpeed(double quartersPerMinute);

// The song's rhythm from a time signature, as the MIDI import fits one: the numerator
// into 1..16 and the denominator to a power of two from 2 to 16.
int fittedNumerator(int beats);
int fittedDenominator(int beatType);

}  // namespace nt
