#pragma once

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

#include "sound/SoundSink.h"

class QAudioSink;
class QIODevice;

namespace nt {

// The machine's sound output through QAudioSink. The output is fed from a timer in
// small blocks and never holds more than kAheadMilliseconds of samples that have not
// been heard, so a released key or Stop is heard at once. It stays open between
// sounds: the next sound follows what is still queued without a gap, and its start is
// not cut by a stream that opens. Everything happens on the thread that made the sink:
// the audio back end is never called from elsewhere, and a failed output is closed and
// dropped, never called again.
class QtSoundSink : public QObject, public SoundSink {
  Q_OBJECT
 public:
  // At most this much sound is written ahead of what the server has played.
  static constexpr int kAheadMilliseconds = 30;
  // The timer that feeds the output.
  static constexpr int kFeedMilliseconds = 5;
  // An output with nothing to play is closed after this long, so the device may rest.
  static constexpr int kIdleCloseMilliseconds = 10'000;

  explicit QtSoundSink(QObject* parent = nullptr);
  ~QtSoundSink() override;

  SoundStatus start(std::shared_ptr<SampleSource> source, int rate) override;
  void stop() override;
  bool playing() const override { return m_source != nullptr || m_draining; }
  long played() const override;

  bool outputOpen() const { return m_output != nullptr; }
  // How many times an output was opened in this run (tests see that it stays open).
  int outputsOpened() const { return m_opened; }

 private:
  SoundStatus openOutput(int rate);
  void fill();
  void feed();
  void endSound();
  void loseOutput();
  void closeOutput();
  long heardSamples() const;  // of everything written to the open output

  QAudioSink* m_output = nullptr;
  QIODevice* m_io = nullptr;
  QAudioDevice m_device;
  QTimer m_feed;
  int m_rate = 0;
  int m_opened = 0;
  bool m_everWorked = false;  // an output played in this run: a later failure is a loss

  std::shared_ptr<SampleSource> m_source;
  bool m_draining = false;   // the source has ended; what was written still plays
  long m_written = 0;        // samples written to the open output
  long m_soundFrom = 0;      // m_written when the current sound started
  long m_soundEnd = 0;       // m_written when it ended
  QElapsedTimer m_drainClock;  // since the source ended
  QElapsedTimer m_idleClock;   // since the last sound ended
  std::vector<int16_t> m_block;
};

}  // namespace nt
