/*
 * Plays a source into memory at the caller's pace: start takes the source and pull appends what it
 * reads to samples. A sound counts as playing while m_source is set; a short read, stop or
 * loseOutput ends it.
 */
#include "sound/RecordingSink.h"

namespace nt {

SoundStatus RecordingSink::start(std::shared_ptr<SampleSource> source, int sampleRate) {
  if (!available) return noSound(kNoSoundDevice);
  m_source = std::move(source);
  rate = sampleRate;
  samples.clear();
  m_played = 0;
  ++starts;
  return {};
}

void RecordingSink::stop() {
  if (m_source) ++stops;
  m_source.reset();
}

size_t RecordingSink::pull(size_t count) {
  if (!m_source) return 0;
  const size_t at = samples.size();
  samples.resize(at + count);
  const size_t got = m_source->read(samples.data() + at, count);
  samples.resize(at + got);
  m_played += static_cast<long>(got);
  if (got < count) {
    // Dropped before the callback, so finished already sees playing() false and may start another
    // sound.
    m_source.reset();
    if (finished) finished();
  }
  return got;
}

void RecordingSink::loseOutput() {
  if (!m_source) return;
  m_source.reset();
  if (lost) lost();
}

size_t RecordingSink::pullAll(size_t limit) {
  size_t total = 0;
  while (m_source && total < limit) total += pull(std::min<size_t>(4096, limit - total));
  return total;
}

}  // namespace nt
