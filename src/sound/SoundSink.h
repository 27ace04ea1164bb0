#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace nt {

// Samples that a sink pulls while it plays: 16-bit mono.
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // Writes up to `max` samples; fewer only at the end of the sound, 0 after it.
  virtual size_t read(int16_t* out, size_t max) = 0;
};

// Whether sound could start; `why` tells the user when it could not.
struct SoundStatus {
  bool ok = true;
  std::string why;
};

// Where sound goes: the machine's output, or a recording for tests. A sink pulls
// samples block by block as it plays, so nothing is rendered ahead of need.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Starts pulling from `source` at `rate` samples a second; what played before ends.
  virtual SoundStatus start(std::shared_ptr<SampleSource> source, int rate) = 0;
  // Ends the sound at once; nothing more is pulled from the source.
  virtual void stop() = 0;
  virtual bool playing() const = 0;
  // Samples of the current sound played so far: what the play line follows.
  virtual long played() const = 0;

  // Called on the thread that started the sound when it has ended by itself (not
  // after stop()).
  std::function<void()> finished;
};

}  // namespace nt
