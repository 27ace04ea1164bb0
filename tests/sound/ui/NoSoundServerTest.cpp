// Without a sound server the real sink says so at once: no hang, no crash, and
// nothing is left playing.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "song/SongFile.h"
#include "song/SongState.h"
#include "sound/SongPlayer.h"
#include "sound/ui/QtSoundSink.h"

using namespace nt;

class NoSoundServerTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY(m_runtime.isValid());
    // A private runtime folder with no server in it, and no server named elsewhere.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", (m_runtime.path() + "/pulse").toLocal8Bit());
    qputenv("PULSE_SERVER", ("unix:" + m_runtime.path() + "/none").toLocal8Bit());
    qputenv("HOME", m_runtime.path().toLocal8Bit());
  }

  void playSaysThereIsNoOutput() {
    SongState st;
    newSong(st, 2);
    QVERIFY(readSongFile(st, NT_SOURCE_DIR "/data/Sample/Chime.sng").ok());
    relayoutSong(st);
    QtSoundSink sink;
    SongPlayer player(sink);
    for (int i = 0; i < 3; ++i) {  // asked again, it answers the same way
      QElapsedTimer took;
      took.start();
      const PlayResult r = player.playSong(st);
      QVERIFY(took.elapsed() < 10000);
      QCOMPARE(r.kind, PlayResult::Kind::NoOutput);
      QVERIFY(!r.why.empty());
      QVERIFY(!player.playing());
      QVERIFY(!sink.playing());
      QCOMPARE(player.playTick(), -1);
      player.stop();
    }
    PreviewNote note;
    note.units = 10;
    QCOMPARE(player.preview(note).kind, PlayResult::Kind::NoOutput);
  }

 private:
  QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(NoSoundServerTest)
#include "NoSoundServerTest.moc"
