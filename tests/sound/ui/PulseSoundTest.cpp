// A sample song played through QAudioSink to a real PulseAudio server with a null
// sink, recorded from the sink's monitor, and its pitches found in the recording. The
// server is started here, in a private runtime folder, so no desktop is needed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <numbers>
#include <set>

#include <QToolButton>

#include "ShellFixture.h"
#include "app/ui/OverviewScore.h"
#include "app/ui/MainWindow.h"
#include "phone/ForwardConversion.h"
#include "phone/PhoneSound.h"
#include "song/PitchTables.h"
#include "song/SongFile.h"
#include "song/SongState.h"
#include "sound/SongPlayer.h"
#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "sound/ui/QtSoundSink.h"
#include "sound/ui/SoundPlayback.h"

using namespace nt;

namespace {

// Power of one frequency in a stretch of samples (Goertzel).
double powerAt(const std::vector<int16_t>& s, size_t from, size_t count, double hz, int rate) {
  const double w = 2 * std::numbers::pi * hz / rate;
  const double c = 2 * std::cos(w);
  double a = 0, b = 0;
  for (size_t i = from; i < from + count && i < s.size(); ++i) {
    const double x = s[i] + c * a - b;
    b = a;
    a = x;
  }
  return (a * a + b * b - c * a * b) / static_cast<double>(count * count);
}

size_t firstLoud(const std::vector<int16_t>& s, int threshold) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > threshold) return i;
  return s.size();
}

size_t lastLoud(const std::vector<int16_t>& s, int threshold) {
  for (size_t i = s.size(); i > 0; --i)
    if (std::abs(s[i - 1]) > threshold) return i - 1;
  return s.size();
}

// The null sink's monitor recorded as it plays, each block with the time it came in on
// the test's clock. The server hands the monitor's samples over as the sink renders
// them; a block can only come in late (the recorder's scheduling), never early, so the
// time of a sample is found from the block that was least late.
class MonitorRecording {
 public:
  explicit MonitorRecording(const QElapsedTimer& clock) : m_clock(clock) {
    QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] { take(); });
  }
  ~MonitorRecording() { stop(); }

  // Starts, and waits until the sink renders at the recorder's pace: an idle null sink
  // first sleeps out a block of up to two seconds.
  bool start() {
    m_parec.start("parec", {"-d", "nul.monitor", "--rate=8000", "--channels=1", "--format=s16le", "--raw",
                            "--latency-msec=5"});
    if (!m_parec.waitForStarted(5000)) return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
      QTest::qWait(20);
      if (m_samples.size() >= 2400 && m_arrivals.size() >= 20) return true;
    }
    return false;
  }
  void stop() {
    if (m_parec.state() == QProcess::NotRunning) return;
    take();
    m_parec.terminate();
    if (!m_parec.waitForFinished(3000)) m_parec.kill();
    m_parec.waitForFinished(1000);
  }
  const std::vector<int16_t>& samples() const { return m_samples; }
  // The time a recorded sample was rendered, in milliseconds of the test's clock.
  double msOf(size_t index) const {
    double offset = 1e300;
    for (const auto& [end, ns] : m_arrivals) offset = std::min(offset, ns / 1e6 - end / 8.0);
    return offset + index / 8.0;
  }

 private:
  void take() {
    m_pending += m_parec.readAllStandardOutput();
    const qsizetype whole = m_pending.size() / 2 * 2;
    if (whole == 0) return;
    const size_t at = m_samples.size();
    m_samples.resize(at + static_cast<size_t>(whole / 2));
    std::memcpy(m_samples.data() + at, m_pending.constData(), static_cast<size_t>(whole));
    m_pending.remove(0, whole);
    m_arrivals.push_back({m_samples.size(), m_clock.nsecsElapsed()});
  }

  const QElapsedTimer& m_clock;
  QProcess m_parec;
  QByteArray m_pending;
  std::vector<int16_t> m_samples;
  std::vector<std::pair<size_t, qint64>> m_arrivals;  // samples so far, when they came
};

PreviewNote heldNote(int index, int wave, int release) {
  PreviewNote note;
  note.channel = 0;
  note.pitchIndex = index;
  note.wave = wave;
  note.envelope = {1, 127, release, 24};
  note.units = kHeldPreviewUnits;
  return note;
}

// A sample song as Open reads and lays it out.
bool readSample(SongState& st, const char* name) {
  newSong(st, 2);
  if (!readSongFile(st, std::string(NT_SOURCE_DIR "/data/Sample/") + name).ok()) return false;
  relayoutSong(st);
  return true;
}

double nowMs(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

}  // namespace

class PulseSoundTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void aSampleSongIsHeardAtItsPitches();
  void stopEndsTheStreamAtOnce();
  void theProgramPlaysToTheServerAndEndsByItself();
  void aHeldNoteEndsWithinItsReleaseOfLettingGo();
  void quickPreviewsFollowEachOtherWithoutAGap();
  void aLostServerIsToldAndSoundComesBackWithIt();

 private:
  bool run(const QString& program, const QStringList& args, int timeoutMs = 5000);
  bool startServer();
  QTemporaryDir m_runtime;
  QProcess m_server;
  QString m_serverLog;
  QElapsedTimer m_clock;
};

bool PulseSoundTest::run(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void PulseSoundTest::initTestCase() {
  const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
  if (pulseaudio.isEmpty() || QStandardPaths::findExecutable("parec").isEmpty() ||
      QStandardPaths::findExecutable("pactl").isEmpty())
    QSKIP("pulseaudio, pactl or parec is not installed (scripts/install-deps installs them)");
  QVERIFY(m_runtime.isValid());
  QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The server and every client of this test meet in the private folder only.
  qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
  qputenv("PULSE_RUNTIME_PATH", (m_runtime.path() + "/pulse").toLocal8Bit());
  qunsetenv("PULSE_SERVER");
  qputenv("HOME", m_runtime.path().toLocal8Bit());
  m_clock.start();
  if (!startServer()) {
    // A server that gave up is a machine without one; a running one that never
    // answers is a fault.
    if (m_server.state() != QProcess::Running) QSKIP(qPrintable("pulseaudio did not start: " + m_serverLog.left(400)));
    QFAIL(qPrintable("pulseaudio runs but does not answer: " + m_serverLog.left(400)));
  }
}

bool PulseSoundTest::startServer() {
  const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
  m_server.setProcessChannelMode(QProcess::MergedChannels);
  m_server.start(pulseaudio, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--log-target=stderr",
                              "--load=module-null-sink sink_name=nul", "--load=module-native-protocol-unix"});
  if (!m_server.waitForStarted(5000)) return false;
  // Sound starts only once the server answers: the first stream must find it ready.
  QElapsedTimer waited;
  waited.start();
  bool answers = false;
  while (!answers && waited.elapsed() < 15000 && m_server.state() == QProcess::Running) {
    answers = run("pactl", {"info"}, 2000);
    if (!answers) QTest::qWait(100);
  }
  if (!answers) {
    m_serverLog = QString::fromLocal8Bit(m_server.readAll());
    return false;
  }
  return run("pactl", {"set-default-sink", "nul"});
}

void PulseSoundTest::cleanupTestCase() {
  if (m_server.state() == QProcess::Running) {
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) m_server.kill();
    m_server.waitForFinished(2000);
  }
}

void PulseSoundTest::aSampleSongIsHeardAtItsPitches() {
  SongState st;
  QVERIFY(readSample(st, "Chime.sng"));
  ForwardFile phone;
  QCOMPARE(makeForwardData(st, false, phone), kForwardOk);
  const std::vector<ToneNote> notes = toneNotes(phone);
  const std::vector<int16_t> rendered = renderSong(phone).samples;

  const QString raw = m_runtime.path() + "/heard.raw";
  QProcess recorder;
  recorder.setStandardOutputFile(raw);
  recorder.start("parec", {"-d", "nul.monitor", "--rate=8000", "--channels=1", "--format=s16le", "--raw"});
  QVERIFY(recorder.waitForStarted(5000));
  QTest::qWait(500);  // the recording runs before the song starts

  QtSoundSink sink;
  SongPlayer player(sink);
  bool ended = false;
  player.finished = [&] { ended = true; };
  const PlayResult started = player.playSong(st);
  QVERIFY2(started.started(), started.why.c_str());
  const int songMs = static_cast<int>(rendered.size() / 8);
  QTRY_VERIFY_WITH_TIMEOUT(ended, songMs + 10000);
  QVERIFY(!sink.playing());
  QTest::qWait(500);
  recorder.terminate();
  QVERIFY(recorder.waitForFinished(5000));

  QFile f(raw);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  std::vector<int16_t> heard(static_cast<size_t>(bytes.size() / 2));
  std::memcpy(heard.data(), bytes.constData(), heard.size() * 2);
  // The song lies in the recording after its silence; the render starts one unit late.
  const size_t offsetHeard = firstLoud(heard, 200), offsetRendered = firstLoud(rendered, 200);
  QVERIFY2(offsetHeard < heard.size(), "the recording is silent");
  QVERIFY(heard.size() - offsetHeard + 800 >= rendered.size() - offsetRendered);

  // Each note: in its first 100 ms its pitch stands far above the pitches not sounding.
  std::vector<double> frequencies;
  for (int i = 0; i < 39; ++i) frequencies.push_back(toneFrequency(toneCoefficientTable()[static_cast<size_t>(i)]));
  int checked = 0;
  for (const ToneNote& n : notes) {
    if (n.amplitude == 0) continue;
    const long start = n.startUnit * kSamplesPerUnit;
    const size_t from = offsetHeard + static_cast<size_t>(start) - offsetRendered + 80;
    const size_t count = 720;
    std::set<int> sounding;  // every pitch that rings in this window
    for (const ToneNote& m : notes)
      if (m.amplitude > 0 && m.startUnit <= n.startUnit + 6 && m.startUnit + m.length + m.envelope.release > n.startUnit)
        for (int i = 0; i < 39; ++i)
          if (toneCoefficientTable()[static_cast<size_t>(i)] == m.toneCoefficient) sounding.insert(i);
    double own = powerAt(heard, from, count, toneFrequency(n.toneCoefficient), 8000);
    std::vector<double> others;
    for (int i = 0; i < 39; ++i)
      if (!sounding.count(i) && !sounding.count(i - 1) && !sounding.count(i + 1))
        others.push_back(powerAt(heard, from, count, frequencies[static_cast<size_t>(i)], 8000));
    std::sort(others.begin(), others.end());
    const double median = others[others.size() / 2];
    QVERIFY2(own > 100 * median, qPrintable(QString("note at unit %1, %2 Hz: %3 against %4")
                                               .arg(n.startUnit).arg(toneFrequency(n.toneCoefficient))
                                               .arg(own).arg(median)));
    ++checked;
  }
  QCOMPARE(checked, 13);
}

void PulseSoundTest::stopEndsTheStreamAtOnce() {
  SongState st;
  QVERIFY(readSample(st, "NineVoices.sng"));
  QtSoundSink sink;
  SongPlayer player(sink);
  // Started and stopped over and over, and played again after a stop: no call reaches
  // a closed output, and each start is heard from its beginning.
  for (int i = 0; i < 5; ++i) {
    QVERIFY(player.playSong(st).started());
    QTest::qWait(120 + 40 * i);
    QVERIFY(sink.playing());
    QVERIFY(player.playTick() >= 0);
    player.stop();
    QVERIFY(!sink.playing());
    QCOMPARE(player.playTick(), -1);
  }
  QTest::qWait(300);
  QVERIFY(!sink.playing());
}

void PulseSoundTest::theProgramPlaysToTheServerAndEndsByItself() {
  // The program as started, with the machine's sound output.
  test::AppFolder folder;
  ScriptedPrompter prompter;
  ScriptedFileChooser chooser;
  ShellApp app(folder.root(), &prompter, &chooser);
  StartUpOptions options;
  options.runSplash = [](SplashWindow&) {};
  startUp(app, {}, options);
  chooser.answer(folder.file("Sample/Chime.sng"));
  app.main->openFile();
  auto* play = app.main->findChild<QToolButton*>("cmdPlay");
  QVERIFY(play);
  play->click();
  QVERIFY(prompter.shown.empty());
  QVERIFY(!play->isEnabled());
  int furthest = -1;
  QElapsedTimer waited;
  waited.start();
  while (!play->isEnabled() && waited.elapsed() < 20000) {
    furthest = std::max(furthest, app.main->overview()->playTick());
    QTest::qWait(50);
  }
  QVERIFY2(play->isEnabled(), "playing did not end by itself");
  QVERIFY(furthest > 48);  // the line went along with the sound
  QCOMPARE(app.main->overview()->playTick(), -1);
  QVERIFY(prompter.shown.empty());
}

void PulseSoundTest::aHeldNoteEndsWithinItsReleaseOfLettingGo() {
  // Let go after a while, the note is heard for its release (a part's is 1 to 3 units)
  // and at most 30 ms more; it starts at once.
  struct Case {
    int index, wave, release;
  };
  for (const Case c : {Case{12, 1, 1}, Case{3, 0, 1}, Case{20, 0, 2}, Case{30, 1, 3}}) {
    MonitorRecording recording(m_clock);
    QVERIFY2(recording.start(), "the monitor does not record");
    QtSoundSink sink;
    SongPlayer player(sink);
    const double pressed = nowMs(m_clock);
    QVERIFY(player.preview(heldNote(c.index, c.wave, c.release)).started());
    QTest::qWait(400);
    const double released = nowMs(m_clock);
    player.releasePreview();
    QTRY_VERIFY_WITH_TIMEOUT(!sink.playing(), 3000);
    QTest::qWait(150);
    recording.stop();
    const std::vector<int16_t>& heard = recording.samples();
    const size_t first = firstLoud(heard, 30), last = lastLoud(heard, 30);
    QVERIFY2(first < heard.size(), "nothing was heard");
    const double startLag = recording.msOf(first) - pressed, endLag = recording.msOf(last) - released;
    const QString figures = QString("release %1 units: heard %2 ms after the press, until %3 ms after the release")
                                .arg(c.release).arg(startLag, 0, 'f', 1).arg(endLag, 0, 'f', 1);
    qInfo("%s", qPrintable(figures));
    QVERIFY2(endLag <= 20.0 * c.release + 30, qPrintable(figures));
    QVERIFY2(endLag >= 20.0 * c.release - 20, qPrintable(figures));  // the release was not cut
    QVERIFY2(startLag <= 60, qPrintable(figures));
  }
}

void PulseSoundTest::quickPreviewsFollowEachOtherWithoutAGap() {
  // Six keys played quickly, each let go 5 ms before the next: one output carries them
  // all, the sound never falls silent between them, and it lasts as long as they were
  // played (no note's start is lost).
  MonitorRecording recording(m_clock);
  QVERIFY2(recording.start(), "the monitor does not record");
  QtSoundSink sink;
  SongPlayer player(sink);
  const int release = 2;
  const double first = nowMs(m_clock);
  double lastRelease = 0;
  for (int index : {12, 16, 19, 24, 19, 16}) {
    QVERIFY(player.preview(heldNote(index, 0, release)).started());
    QTest::qWait(70);
    lastRelease = nowMs(m_clock);
    player.releasePreview();
    QTest::qWait(5);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!sink.playing(), 3000);
  QCOMPARE(sink.outputsOpened(), 1);
  QTest::qWait(150);
  recording.stop();
  const std::vector<int16_t>& heard = recording.samples();
  const size_t from = firstLoud(heard, 30), to = lastLoud(heard, 30);
  QVERIFY2(from < heard.size(), "nothing was heard");
  size_t quiet = 0, longestQuiet = 0;
  for (size_t i = from; i <= to; ++i) {
    quiet = std::abs(heard[i]) <= 30 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  const double span = (to - from) / 8.0, played = lastRelease - first + 20.0 * release;
  const QString figures = QString("longest silence %1 ms; heard %2 ms of %3 ms played")
                              .arg(longestQuiet / 8.0).arg(span, 0, 'f', 1).arg(played, 0, 'f', 1);
  qInfo("%s", qPrintable(figures));
  QVERIFY2(longestQuiet <= 24, qPrintable(figures));  // 3 ms: a wave's zero crossing, not a gap
  QVERIFY2(std::abs(span - played) <= 30, qPrintable(figures));
}

void PulseSoundTest::aLostServerIsToldAndSoundComesBackWithIt() {
  SongState st;
  QVERIFY(readSample(st, "LittleWaltz.sng"));
  QtSoundSink sink;
  ScriptedPrompter prompter;
  MessageTable messages;
  SoundPlayback playback(sink, prompter, messages);
  QObject owner;
  QVERIFY(playback.playSong(&owner, st, 0));
  QTest::qWait(300);

  // The server goes away while the song plays: the play ends and the user is told.
  m_server.kill();
  QVERIFY(m_server.waitForFinished(5000));
  QTRY_VERIFY_WITH_TIMEOUT(!prompter.shown.empty(), 5000);
  QCOMPARE(prompter.keys(), std::vector<std::string>{"System25"});
  QVERIFY(!playback.playing());
  QVERIFY(!sink.outputOpen());

  // Without a server, Play says the output was lost and what to do about it.
  prompter.shown.clear();
  QVERIFY(!playback.playSong(&owner, st, 0));
  QCOMPARE(prompter.keys(), std::vector<std::string>{"System15"});
  QVERIFY2(prompter.shown[0].text.find(messages.text(MessageKey::SoundOutputNotBack)) != std::string::npos, prompter.shown[0].text.c_str());

  // The server is back: Qt connects to it again, and Play is heard without a restart.
  QVERIFY2(startServer(), qPrintable(m_serverLog.left(400)));
  QElapsedTimer waited;
  waited.start();
  bool again = false;
  while (!again && waited.elapsed() < 15000) {
    again = playback.playSong(&owner, st, 0);
    if (!again) QTest::qWait(250);
  }
  QVERIFY2(again, "sound did not come back with the server");
  QTRY_VERIFY_WITH_TIMEOUT(sink.played() > 800, 5000);
  QVERIFY(playback.playing());
  playback.stop();
}

QTEST_MAIN(PulseSoundTest)
#include "PulseSoundTest.moc"
