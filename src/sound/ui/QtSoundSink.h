#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "sound/SoundSink.h"

class QAudioSink;
class QIODevice;

namespace nt {

class SourceDevice;

// The machine's sound output through QAudioSink, pulling the source block by block
// (the device asks for the next block when its buffer runs low). Everything happens on
// the thread that made the sink: the audio back end is never called from elsewhere, and
// a stopped output is closed and dropped, never called again.
class QtSoundSink : public QObject, public SoundSink {
  Q_OBJECT
 public:
  explicit QtSoundSink(QObject* parent = nullptr);
  ~QtSoundSink() override;

  SoundStatus start(std::shared_ptr<SampleSource> source, int rate) override;
  void stop() override;
  bool playing() const override { return m_output != nullptr; }
  long played() const override;

 private:
  void onStateChanged();
  void checkEnd();
  void closeOutput();

  QAudioSink* m_output = nullptr;
  SourceDevice* m_device = nullptr;
  QTimer m_watch;
  int m_rate = 0;
};

}  // namespace nt
