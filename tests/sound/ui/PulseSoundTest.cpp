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
#include "sound/ui/QtSoundSink.h"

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

}  // namespace

class PulseSoundTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void aSampleSongIsHeardAtItsPitches();
  void stopEndsTheStreamAtOnce();
  void theProgramPlaysToTheServerAndEndsByItself();

 private:
  bool run(const QString& program, const QStringList& args, int timeoutMs = 5000);
  QTemporaryDir m_runtime;
  QProcess m_server;
  QString m_serverLog;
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
  m_server.setProcessChannelMode(QProcess::MergedChannels);
  m_server.start(pulseaudio, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--log-target=stderr",
                              "--load=module-null-sink sink_name=nul", "--load=module-native-protocol-unix"});
  if (!m_server.waitForStarted(5000)) QSKIP("pulseaudio could not be started");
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
    // A server that gave up is a machine without one; a running one that never
    // answers is a fault.
    if (m_server.state() != QProcess::Running) QSKIP(qPrintable("pulseaudio did not start: " + m_serverLog.left(400)));
    QFAIL(qPrintable("pulseaudio runs but does not answer: " + m_serverLog.left(400)));
  }
  QVERIFY(run("pactl", {"set-default-sink", "nul"}));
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
  newSong(st, 2);
  QVERIFY(readSongFile(st, NT_SOURCE_DIR "/data/Sample/Chime.sng").ok());
  takeSongSettings(st);
  relayoutSong(st);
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
      if (m.amplitude > 0 && m.startUnit <= n.startUnit + 6 && m.startUnit + m.length + m.envelope.Release > n.startUnit)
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
  newSong(st, 2);
  QVERIFY(readSongFile(st, NT_SOURCE_DIR "/data/Sample/NineVoices.sng").ok());
  takeSongSettings(st);
  relayoutSong(st);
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

QTEST_MAIN(PulseSoundTest)
#include "PulseSoundTest.moc"
