/*
 * Flattens steps into single notes with absolute start times for the tone generator, carrying
 * sound settings forward within each channel.
 */
#include "phone/PhoneSound.h"

#include <array>

namespace nt {

std::vector<ToneNote> toneNotes(const ForwardFile& song) {
  std::vector<ToneNote> notes;
  std::array<ToneEnvelope, kPartCount> envelopes{};
  std::array<int, kPartCount> amplitudes{}, waves{};
  long unit = 0;
  for (const ForwardStep& step : song.steps) {
    // The delay counts even when no channel of the step is active.
    unit += step.delay;
    for (int k = 0; k < kPartCount; ++k) {
      if (!step.active[k]) continue;
      const ChannelEntry& c = step.channels[k];
      // Settings are stored before the note is added, so they already apply to it.
      if (c.envelope) envelopes[k] = {c.attack, c.decay, c.release, c.sustain};
      if (c.sound) amplitudes[k] = c.amplitude, waves[k] = c.wave;
      notes.push_back({unit, k, c.toneCoefficient, c.length, amplitudes[k], waves[k], envelopes[k]});
    }
  }
  return notes;
}

ToneRendering renderSong(const ForwardFile& song, long maxUnits) {
  return renderNotes(toneNotes(song), maxUnits);
}

}  // namespace nt
