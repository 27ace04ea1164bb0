#include "sound/ui/QtSoundSink.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QFileInfo>
#include <QIODevice>
#include <QLocalSocket>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>

namespace nt {

namespace {

// Qt's sound back end connects to the sound server once, when it is first used, and
// keeps a failed connection for the rest of the run. So before that first use, a
// server whose socket is there but which does not answer yet (it is starting) is
// given a moment; without a socket there is nothing to wait for.
void awaitSoundServer() {
  static bool done = false;
  if (done) return;
  done = true;
  if (qEnvironmentVariableIsSet("PULSE_SERVER")) return;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return;
  const QString path = runtime + "/pulse/native";
  if (!QFileInfo(path).exists()) return;
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 1500) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(300)) {
      probe.disconnectFromServer();
      return;
    }
    QThread::msleep(50);
  }
}

bool failed(const QAudioSink& output) {
  return output.error() != QAudio::NoError && output.error() != QAudio::UnderrunError;
}

}  // namespace

QtSoundSink::QtSoundSink(QObject* parent) : QObject(parent) {
  // A coarse timer may fire late by 5% of its interval and more; the feed must keep a
  // queue of a few milliseconds filled.
  m_feed.setTimerType(Qt::PreciseTimer);
  m_feed.setInterval(kFeedMilliseconds);
  connect(&m_feed, &QTimer::timeout, this, &QtSoundSink::feed);
}

QtSoundSink::~QtSoundSink() { closeOutput(); }

SoundStatus QtSoundSink::start(std::shared_ptr<SampleSource> source, int rate) {
  // The audio back end is only ever called from the thread that owns this sink.
  if (QThread::currentThread() != thread()) return noSound(kSoundWrongThread);
  // What sounded before ends here; its queued few milliseconds still play, and the new
  // sound follows them.
  m_source.reset();
  m_draining = false;
  if (m_output && (rate != m_rate || failed(*m_output))) closeOutput();
  if (!m_output) {
    const SoundStatus opened = openOutput(rate);
    if (!opened.ok) return opened;
  }
  m_source = std::move(source);
  m_soundFrom = m_written;
  m_soundEnd = 0;
  fill();
  m_feed.start();
  return {};
}

SoundStatus QtSoundSink::openOutput(int rate) {
  awaitSoundServer();
  // The device list comes from the sound server: an empty list means it does not
  // answer (or there is no sound card), and then no output is opened at all.
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return noSound(m_everWorked ? kSoundOutputLost : kNoSoundDevice);
  QAudioFormat format;
  format.setSampleRate(rate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format))
    return noSound(kSoundFormatRefused, {device.description().toStdString(), std::to_string(rate)});

  m_output = new QAudioSink(device, format, this);
  // The server keeps about this much queued; the feed keeps it there.
  m_output->setBufferSize(static_cast<qsizetype>(rate) * 2 * kAheadMilliseconds / 1000);
  m_io = m_output->start();
  if (!m_io || failed(*m_output) || m_output->state() == QAudio::StoppedState) {
    const std::string name = device.description().toStdString();
    closeOutput();
    // Once sound has played in this run, an output that no longer opens was lost with
    // its server; Qt may not connect to the server again until the program restarts.
    return m_everWorked ? noSound(kSoundOutputLost) : noSound(kSoundDeviceFailed, {name});
  }
  m_device = device;
  m_rate = rate;
  m_written = 0;
  m_soundFrom = 0;
  m_everWorked = true;
  ++m_opened;
  m_block.resize(static_cast<size_t>(rate) * kAheadMilliseconds / 1000 + 1);
  return {};
}

void QtSoundSink::stop() {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this] { stop(); }, Qt::BlockingQueuedConnection);
    return;
  }
  // Nothing more is written; the output keeps its last few milliseconds and stays open
  // for the next sound.
  m_source.reset();
  m_draining = false;
  m_idleClock.start();
}

long QtSoundSink::heardSamples() const {
  if (!m_output) return 0;
  const long heard = static_cast<long>(m_output->processedUSecs() * m_rate / 1'000'000);
  return std::clamp(heard, 0L, m_written);
}

long QtSoundSink::played() const {
  if (!playing() || QThread::currentThread() != thread()) return 0;
  const long end = m_draining ? m_soundEnd : m_written;
  return std::clamp(heardSamples() - m_soundFrom, 0L, end - m_soundFrom);
}

// Writes what keeps the queue at its length: no more than the server asks for, and no
// more than kAheadMilliseconds past what it has played, whichever is less.
void QtSoundSink::fill() {
  if (!m_source || !m_output) return;
  const long ahead = m_written - heardSamples();
  const long limit = static_cast<long>(m_rate) * kAheadMilliseconds / 1000;
  const long want = std::min<long>(m_output->bytesFree() / 2, limit - ahead);
  if (want <= 0) return;
  const size_t asked = std::min(static_cast<size_t>(want), m_block.size());
  const size_t got = m_source->read(m_block.data(), asked);
  if (got > 0) {
    // QAudioFormat::Int16 is the machine's byte order, as the samples are.
    const qint64 bytes = m_io->write(reinterpret_cast<const char*>(m_block.data()), static_cast<qint64>(got * 2));
    m_written += static_cast<long>(std::max<qint64>(0, bytes) / 2);
  }
  if (got < asked) {
    m_source.reset();
    m_draining = true;
    m_soundEnd = m_written;
    m_drainClock.start();
  }
}

void QtSoundSink::feed() {
  if (!m_output) {
    m_feed.stop();
    return;
  }
  if (failed(*m_output)) {
    loseOutput();
    return;
  }
  fill();
  if (m_draining) {
    // The server's count of played samples can lag behind; the queue has surely played
    // out well within a few times its length.
    const bool over = heardSamples() >= m_soundEnd || m_drainClock.elapsed() > 4 * kAheadMilliseconds + 200;
    if (over) endSound();
    return;
  }
  if (!m_source && (!m_idleClock.isValid() || m_idleClock.elapsed() > kIdleCloseMilliseconds)) closeOutput();
}

void QtSoundSink::endSound() {
  m_draining = false;
  m_idleClock.start();
  if (finished) finished();
}

void QtSoundSink::loseOutput() {
  const bool sounding = playing();
  m_source.reset();
  m_draining = false;
  closeOutput();
  if (sounding && lost) lost();
}

void QtSoundSink::closeOutput() {
  m_feed.stop();
  m_io = nullptr;
  if (m_output) {
    m_output->stop();
    // Deleted later, once the current event is done with it.
    m_output->deleteLater();
    m_output = nullptr;
  }
  m_written = 0;
  m_soundFrom = 0;
}

}  // namespace nt
