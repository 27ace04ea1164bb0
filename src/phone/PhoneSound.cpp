#include "phone/PhoneSound.h"

#include <array>

namespace nt {

std::vector<ToneNote> toneNotes(const ForwardFile& song) {
  std::vector<ToneNote> notes;
  std::array<ToneEnvelope, kPartCount> envelopes{};
  std::array<int, kPartCount> amplitudes{}, waves{};
  long unit = 0;
  for (const ForwardStep& step : song.Steps) {
    unit += step.Delay;
    for (int k = 0; k < kPartCount; ++k) {
      if (!step.Active[k]) continue;
      const ChannelEntry& c = step.Channels[k];
      if (c.Envelope) envelopes[k] = {c.Attack, c.Decay, c.Release, c.Sustain};
      if (c.Sound) amplitudes[k] = c.Amplitude, waves[k] = c.Wave;
      notes.push_back({unit, k, c.ToneCoefficient, c.Length, amplitudes[k], waves[k], envelopes[k]});
    }
  }
  return notes;
}

ToneRendering renderSong(const ForwardFile& song, long maxUnits) {
  return renderNotes(toneNotes(song), maxUnits);
}

}  // namespace nt
