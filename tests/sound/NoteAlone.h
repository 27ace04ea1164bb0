#pragma once

#include <cstdint>
#include <vector>

#include "phone/PhoneFormat.h"
#include "phone/PhoneSound.h"
#include "synth/ToneGenerator.h"
#include "song/PitchTables.h"
#include "sound/SongPlayer.h"

namespace nt::test {

// One note as the phone's generator plays it alone, at the volume of a preview: one
// step of the melody format, rendered.
inline std::vector<int16_t> noteAlone(int channel, int index, int units, int wave, const ToneEnvelope& e) {
  ForwardFile f;
  ForwardStep s;
  s.active[static_cast<size_t>(channel)] = true;
  s.channels[static_cast<size_t>(channel)] = {true, true, toneCoefficientTable()[static_cast<size_t>(index)], units,
                                              toneAmplitude(index, 460), wave, e.attack, e.decay, e.release, e.sustain};
  f.steps.push_back(s);
  return renderSong(f).samples;
}

}  // namespace nt::test
