#pragma once

#include <vector>

#include "sound/SoundSink.h"

namespace nt {

// A sink without a device: each pull hands the next samples over and keeps them, so
// tests and benchmarks see exactly what a device would be given, at their own pace.
class RecordingSink : public SoundSink {
 public:
  SoundStatus start(std::shared_ptr<SampleSource> source, int rate) override;
  void stop() override;
  bool playing() const override { return m_source != nullptr; }
  long played() const override { return m_played; }

  // Pulls up to `count` samples of the current sound; fewer at its end, which calls
  // `finished`. Returns the number pulled.
  size_t pull(size_t count);
  // Pulls until the sound ends (at most `limit` samples).
  size_t pullAll(size_t limit = 100'000'000);
  // Stands in for an output that fails while it sounds (the server went away).
  void loseOutput();

  // Stands in for a machine without sound output: start() then fails.
  bool available = true;
  std::vector<int16_t> samples;  // everything pulled since the last start
  int rate = 0;
  int starts = 0, stops = 0;

 private:
  std::shared_ptr<SampleSource> m_source;
  long m_played = 0;
};

}  // namespace nt
