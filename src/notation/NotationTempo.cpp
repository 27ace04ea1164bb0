/*
 * Fits a tempo and a time signature to the values a song can hold.
 */
#include "notation/NotationTempo.h"

#include <algorithm>
#include <cmath>

#include "midi/export/SongToMidi.h"

namespace nt {

int nearestSpeed(double quartersPerMinute) {
  int best = 3;
  double bestDistance = 1e300;
  // Written as a negated test so that NaN, like zero and negative tempos, gives speed 3.
  if (!(quartersPerMinute > 0)) return best;
  for (int speed = 1; speed <= 4; ++speed) {
    const double d = std::fabs(std::log(quartersPerMinute / tempoOfSpeed(speed)));
    if (d < bestDistance) best = speed, bestDistance = d;
  }
  return best;
}

int fittedNumerator(int beats) { return std::clamp(beats, 1, 16); }

int fittedDenominator(int beatType) {
  // For example, 3 becomes 4 and 9 becomes 16.
  for (int d = 2; d < 16; d *= 2)
    if (beatType <= d) return d;
  return 16;
}

}  // namespace nt
