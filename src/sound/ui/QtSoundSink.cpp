#include "sound/ui/QtSoundSink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>

namespace nt {

// The source as the device the output reads from. When the source has ended it reads
// as at its end; the output then drains and goes idle.
class SourceDevice : public QIODevice {
 public:
  SourceDevice(std::shared_ptr<SampleSource> source, QObject* parent)
      : QIODevice(parent), m_source(std::move(source)) {}

  bool isSequential() const override { return true; }
  bool atEnd() const override { return m_ended; }
  qint64 bytesAvailable() const override { return m_ended ? 0 : 4096 + QIODevice::bytesAvailable(); }
  bool ended() const { return m_ended; }
  long produced() const { return m_produced; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (m_ended || maxSize < 2) return 0;
    const size_t want = static_cast<size_t>(maxSize / 2);
    std::vector<int16_t> block(want);
    const size_t got = m_source->read(block.data(), want);
    if (got < want) m_ended = true;
    // QAudioFormat::Int16 is the machine's byte order, as the samples are.
    std::copy_n(reinterpret_cast<const char*>(block.data()), got * 2, data);
    m_produced += static_cast<long>(got);
    return static_cast<qint64>(got * 2);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<SampleSource> m_source;
  bool m_ended = false;
  long m_produced = 0;
};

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

}  // namespace

QtSoundSink::QtSoundSink(QObject* parent) : QObject(parent) {
  m_watch.setInterval(20);
  connect(&m_watch, &QTimer::timeout, this, &QtSoundSink::checkEnd);
}

QtSoundSink::~QtSoundSink() { closeOutput(); }

SoundStatus QtSoundSink::start(std::shared_ptr<SampleSource> source, int rate) {
  // The audio back end is only ever called from the thread that owns this sink.
  if (QThread::currentThread() != thread()) return noSound(kSoundWrongThread);
  closeOutput();
  awaitSoundServer();
  // The device list comes from the sound server: an empty list means it does not
  // answer (or there is no sound card), and then no output is opened at all.
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return noSound(kNoSoundDevice);
  QAudioFormat format;
  format.setSampleRate(rate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format))
    return noSound(kSoundFormatRefused, {device.description().toStdString(), std::to_string(rate)});

  m_rate = rate;
  m_output = new QAudioSink(device, format, this);
  // About 100 ms ahead: short enough that Stop is heard at once.
  m_output->setBufferSize(rate * 2 / 10);
  m_device = new SourceDevice(std::move(source), this);
  m_device->open(QIODevice::ReadOnly);
  // Queued: the output tells its state from inside its own feeding, and is never
  // stopped from there.
  connect(m_output, &QAudioSink::stateChanged, this, &QtSoundSink::onStateChanged, Qt::QueuedConnection);
  m_output->start(m_device);
  if (m_output->error() != QAudio::NoError || m_output->state() == QAudio::StoppedState) {
    const std::string name = device.description().toStdString();
    closeOutput();
    return noSound(kSoundDeviceFailed, {name});
  }
  m_watch.start();
  return {};
}

void QtSoundSink::stop() {
  if (QThread::currentThread() == thread()) closeOutput();
  else QMetaObject::invokeMethod(this, [this] { closeOutput(); }, Qt::BlockingQueuedConnection);
}

long QtSoundSink::played() const {
  if (!m_output || !m_device || QThread::currentThread() != thread()) return 0;
  const long heard = static_cast<long>(m_output->processedUSecs() * m_rate / 1'000'000);
  return std::clamp(heard, 0L, m_device->produced());
}

void QtSoundSink::onStateChanged() {
  if (!m_output) return;
  // A failure on the way (the server went away): the output is closed, not used again.
  if (m_output->error() != QAudio::NoError && m_output->error() != QAudio::UnderrunError) {
    closeOutput();
    if (finished) finished();
    return;
  }
  checkEnd();
}

// The sound has ended once the source has ended and the output has run dry.
void QtSoundSink::checkEnd() {
  if (!m_output || !m_device || !m_device->ended()) return;
  const bool drained = m_output->state() == QAudio::IdleState ||
                       m_output->processedUSecs() * m_rate / 1'000'000 >= m_device->produced();
  if (!drained) return;
  closeOutput();
  if (finished) finished();
}

void QtSoundSink::closeOutput() {
  m_watch.stop();
  if (m_output) {
    disconnect(m_output, nullptr, this, nullptr);
    m_output->stop();
    // Deleted later, with its pending calls, once the current event is done with it.
    m_output->deleteLater();
    m_output = nullptr;
  }
  if (m_device) {
    m_device->close();
    m_device->deleteLater();
    m_device = nullptr;
  }
}

}  // namespace nt
