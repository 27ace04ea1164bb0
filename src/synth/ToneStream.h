#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "synth/ToneGenerator.h"

namespace nt {

// The tone generator run block by block: the samples of a list of notes, produced as
// they are asked for, so that sound can start before the whole song is rendered.
// Reading it to the end gives exactly what renderSong gives.
class ToneStream {
 public:
  // `notes` in time order; the stream lasts `units` units (see songUnits).
  ToneStream(std::vector<ToneNote> notes, long units);

  // Writes up to `max` samples; 0 once the stream has ended.
  size_t read(int16_t* out, size_t max);
  // Lets the note sounding on `channel` go into its release now (a key let go).
  // The stream then ends at the end of that release if nothing else sounds later.
  void release(int channel);

  long position() const { return m_sample; }  // samples produced so far
  long length() const { return m_total; }     // samples the stream lasts
  bool ended() const { return m_sample >= m_total; }

 private:
  struct Voice {
    bool active = false;
    long startSample = 0;
    long produced = 0;
    double twoC = 0, y1 = 0, y2 = 0;  // y1 the last output, y2 the one before
    double amplitude = 0, peak = 0;
    int wave = 0;
    double held = 0, ends = 0;  // units after the start
    ToneEnvelope envelope;

    void start(const ToneNote& note, long sample);
    double next();
    double sample(long n);
  };

  std::vector<ToneNote> m_notes;
  std::array<Voice, kPartCount> m_voices{};
  size_t m_next = 0;
  long m_sample = 0;
  long m_total = 0;
};

// Units a list of notes lasts: until its last step has had its unit and every sounding
// note its release; a silent note (the closing step) adds no release.
long songUnits(const std::vector<ToneNote>& notes);

}  // namespace nt
