#pragma once

#include <mutex>

#include "synth/ToneStream.h"
#include "sound/SoundSink.h"

namespace nt {

// The tone generator as a sink's source. A sink may pull on its own thread while the
// window releases a held note, so the stream is guarded.
class ToneSource : public SampleSource {
 public:
  ToneSource(std::vector<ToneNote> notes, long units) : m_stream(std::move(notes), units) {}
  size_t read(int16_t* out, size_t max) override {
    std::lock_guard lock(m_mutex);
    return m_stream.read(out, max);
  }
  void release(int channel) {
    std::lock_guard lock(m_mutex);
    m_stream.release(channel);
  }

 private:
  std::mutex m_mutex;
  ToneStream m_stream;
};

}  // namespace nt
