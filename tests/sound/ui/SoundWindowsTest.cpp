// Play, Stop, the play line and the previews in the windows, heard through the
// recording sink: what a device would have been handed, pulled at the test's pace.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <QToolButton>

#include "ProgramRun.h"
#include "ShellFixture.h"
#include "app/ui/OverviewScore.h"
#include "app/ui/MainWindow.h"
#include "editor/ui/ScoreView.h"
#include "editor/ui/EditorWindow.h"
#include "phone/ForwardConversion.h"
#include "phone/PhoneSound.h"
#include "synth/WavFile.h"
#include "song/NoteTokens.h"
#include "sound/RecordingSink.h"

using namespace nt;
using namespace nt::test;

namespace {

// What render writes for the song with its parts to listen to.
std::vector<int16_t> rendered(const SongState& st) {
  ForwardFile phone;
  if (makeForwardData(st, false, phone) != kForwardOk) return {};
  return renderSong(phone).samples;
}

}  // namespace

class SoundWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void playHandsOverWhatRenderWritesAndEndsByItself();
  void spaceStopsAndEditingCommandsStopFirst();
  void playLineFollowsTheSongAndTheViewScrollsAlong();
  void noSoundOutputIsToldOnceAndNothingHangs();
  void nothingToPlayIsSaidInWordsOfItsOwn();
  void aLostOutputEndsThePlayAndSaysSo();
  void exportSoundWritesWhatRenderWrites();
};

void SoundWindowsTest::playHandsOverWhatRenderWritesAndEndsByItself() {
  for (const char* name : {"Sample/Chime.sng", "Sample/LittleWaltz.sng", "Sample/NineVoices.sng"}) {
    Started s;
    s.open(name);
    s.app.st.listenParts[1] = false;  // the melody dialog's choice is what sounds
    QVERIFY(s.button("cmdPlay")->isEnabled());
    QVERIFY(!s.button("cmdStop")->isEnabled());
    s.button("cmdPlay")->click();
    QVERIFY(s.sink.playing());
    QVERIFY(!s.button("cmdPlay")->isEnabled());
    QVERIFY(s.button("cmdStop")->isEnabled());
    QCOMPARE(s.w.overview()->playTick(), 0);
    while (s.sink.playing()) s.sink.pull(800);
    QVERIFY(s.sink.samples == rendered(s.st));
    // The end came by itself: the line is gone and Play is offered again.
    QCOMPARE(s.w.overview()->playTick(), -1);
    QVERIFY(s.button("cmdPlay")->isEnabled());
    QVERIFY(!s.button("cmdStop")->isEnabled());
    QVERIFY(s.prompter.shown.empty());
  }
}

void SoundWindowsTest::spaceStopsAndEditingCommandsStopFirst() {
  Started s;
  s.open("Sample/LittleWaltz.sng");
  s.w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&s.w));
  QTest::keyClick(&s.w, Qt::Key_Space);
  QVERIFY(s.sink.playing());
  s.sink.pull(2000);
  QTest::keyClick(&s.w, Qt::Key_Space);
  QVERIFY(!s.sink.playing());
  QCOMPARE(s.sink.stops, 1);
  QCOMPARE(s.w.overview()->playTick(), -1);

  // Every command that may change the song stops the sound before it starts.
  s.w.setModalRunner([](QDialog&) { return 0; });
  struct Command {
    const char* what;
    std::function<void()> run;
  } commands[] = {
      {"speed", [&] { s.w.editSpeed(); }},   {"shift", [&] { s.w.editShift(); }},
      {"volume", [&] { s.w.editVolumes(); }},    {"rhythm", [&] { s.w.editRhythm(); }},
      {"new", [&] { s.w.startNewSong(); }},
  };
  for (const Command& c : commands) {
    if (!s.app.st.songHasNotes) s.open("Sample/LittleWaltz.sng");
    s.button("cmdPlay")->click();
    QVERIFY2(s.sink.playing(), c.what);
    bool stoppedFirst = false;
    s.w.setModalRunner([&](QDialog&) {
      stoppedFirst = !s.sink.playing();
      return 0;
    });
    c.run();
    QVERIFY2(!s.sink.playing(), c.what);
    if (std::string(c.what) != "new") QVERIFY2(stoppedFirst, c.what);
    QVERIFY2(s.button("cmdPlay")->isEnabled(), c.what);
  }
}

void SoundWindowsTest::playLineFollowsTheSongAndTheViewScrollsAlong() {
  Started s;
  s.open("Sample/NineVoices.sng");
  const int length = s.app.st.timelines[0].length;
  QVERIFY(length > 200);
  const int perTick = phoneUnit(s.app.st.song.speed) / 3;
  s.button("cmdPlay")->click();
  int lastTick = 0;
  bool scrolled = false;
  while (s.sink.playing()) {
    s.sink.pull(static_cast<size_t>(perTick * kSamplesPerUnit * 5));  // five ticks
    if (!s.sink.playing()) break;
    const long units = s.sink.played() / kSamplesPerUnit;
    const int tick = std::min<int>(length, static_cast<int>(std::max(0L, units - 1) / perTick));
    QTRY_COMPARE(s.w.overview()->playTick(), tick);  // the line follows on the window's timer
    QVERIFY(tick >= lastTick);
    lastTick = tick;
    // The line is always in view: past the first page the view has moved on.
    QVERIFY(s.w.overview()->playLineX() >= 0);
    scrolled = scrolled || s.app.st.firstTick > 0;
  }
  QVERIFY(scrolled);
  QVERIFY(lastTick > 110);
}

void SoundWindowsTest::noSoundOutputIsToldOnceAndNothingHangs() {
  Started s;
  s.open("Sample/Chime.sng");
  s.sink.available = false;
  s.button("cmdPlay")->click();
  QCOMPARE(s.prompter.shown.size(), size_t(1));
  QCOMPARE(s.prompter.keys(), std::vector<std::string>{"System15"});
  QVERIFY(QString::fromStdString(s.prompter.shown[0].text).contains("No sound output device was found."));
  QVERIFY(!s.sink.playing());
  QVERIFY(s.button("cmdPlay")->isEnabled());
  QCOMPARE(s.w.overview()->playTick(), -1);

}

void SoundWindowsTest::nothingToPlayIsSaidInWordsOfItsOwn() {
  // Each way to have nothing to hear names its own reason (not the phone's "no data to
  // send"), and starts nothing.
  struct Case {
    const char* what;
    std::function<void(Started&)> set;
    std::function<void(Started&)> play;
    const char* key;
  };
  const auto play = [](Started& s) { s.button("cmdPlay")->click(); };
  const auto exportSound = [](Started& s) { s.w.exportSound(); };
  const auto editorPlay = [](Started& s) {
    s.app.st.selectedPart = 4;  // a part without notes
    s.w.editMelody();
    auto* editor = qobject_cast<EditorWindow*>(s.w.editor.data());
    QVERIFY(editor);
    editor->playFromCursor();
    editor->close();
    QTRY_VERIFY(!s.w.editor);  // gone before the program it belongs to
  };
  const Case cases[] = {
      {"an empty song", [](Started& s) { s.w.startNewSong(); }, play, "System22"},
      {"an empty song exported", [](Started& s) { s.w.startNewSong(); }, exportSound, "System22"},
      {"no part listened to", [](Started& s) { s.app.st.listenParts.fill(false); }, play, "System23"},
      {"the only part listened to is silent",
       [](Started& s) {
         s.app.st.listenParts.fill(false);
         s.app.st.listenParts[0] = true;
         s.app.st.song.parts[0].volume = 0;
       },
       play, "System23"},
      {"the editor's part has no notes", [](Started&) {}, editorPlay, "System24"},
  };
  for (const Case& c : cases) {
    Started s;
    s.open("Sample/Chime.sng");
    c.set(s);
    c.play(s);
    QVERIFY2(s.prompter.keys() == std::vector<std::string>{c.key}, c.what);
    QCOMPARE(s.prompter.shown[0].title, std::string("Information"));
    QVERIFY2(s.prompter.shown[0].text.find("nothing to play") != std::string::npos, c.what);
    QCOMPARE(s.sink.starts, 0);
    QVERIFY(s.chooser.saved.empty());
    QVERIFY(s.button("cmdPlay")->isEnabled());
  }
}

void SoundWindowsTest::aLostOutputEndsThePlayAndSaysSo() {
  Started s;
  s.open("Sample/Chime.sng");
  s.button("cmdPlay")->click();
  s.sink.pull(4000);
  QVERIFY(s.w.playing());
  s.sink.loseOutput();
  // The play ends at once; the message follows once the sink's call is over.
  QVERIFY(!s.w.playing());
  QVERIFY(s.button("cmdPlay")->isEnabled());
  QCOMPARE(s.w.overview()->playTick(), -1);
  QTRY_COMPARE(s.prompter.keys(), std::vector<std::string>{"System25"});
  QVERIFY(s.prompter.shown[0].text.find("restart the program") != std::string::npos);
  QCOMPARE(s.prompter.shown[0].title, std::string("Error"));
  // Played again, it starts again (the sink opens what it can).
  s.button("cmdPlay")->click();
  QVERIFY(s.w.playing());
}

void SoundWindowsTest::exportSoundWritesWhatRenderWrites() {
  Started s;
  s.open("Sample/NineVoices.sng");
  s.app.st.listenParts.fill(false);
  s.app.st.listenParts[0] = s.app.st.listenParts[2] = s.app.st.listenParts[8] = true;
  const std::string out = s.folder.file("NineVoices.wav");
  s.chooser.answer(out);
  s.w.action("exportSound")->trigger();
  QCOMPARE(s.chooser.saved.back().fileName, std::string("NineVoices.wav"));
  // The dialog says what it writes.
  QCOMPARE(s.chooser.saved.back().title, std::string("Export the Song's Sound as WAV"));
  QCOMPARE(s.chooser.saved.back().filter, std::string("WAV sound of the song, 8000 Hz mono (*.wav)|*.wav"));
  QVERIFY(s.prompter.shown.empty());
  const std::string fromCli = s.folder.file("cli.wav");
  const RunResult r =
      runProgram({NT_APP_DIR "/ninetone-cli", "render", s.folder.file("Sample/NineVoices.sng"), fromCli, "--listen", "1,3,9"});
  QCOMPARE(r.exitCode, 0);
  const std::string written = slurp(out);
  QVERIFY(!written.empty());
  QVERIFY(written == slurp(fromCli));
  // Only the chosen parts: not what all parts give.
  const RunResult all = runProgram({NT_APP_DIR "/ninetone-cli", "render", s.folder.file("Sample/NineVoices.sng"), fromCli});
  QCOMPARE(all.exitCode, 0);
  QVERIFY(written != slurp(fromCli));

  // Cancel writes nothing.
  QVERIFY(QFile::remove(QString::fromStdString(out)));
  s.chooser.cancel();
  s.w.exportSound();
  QVERIFY(!QFile::exists(QString::fromStdString(out)));

  // More notes than the phone holds: refused with the size message, as render refuses
  // it, before any file is asked for.
  const size_t asked = s.chooser.saved.size();
  std::string notes;
  for (int i = 0; i < 341; ++i) notes += i % 2 ? "  C 16  " : "  D 16  ";
  s.app.st.song.parts[0].notes = notes;
  s.app.st.listenParts.fill(true);
  relayoutSong(s.app.st);
  s.w.exportSound();
  QCOMPARE(s.prompter.keys(), std::vector<std::string>{"Err10"});
  QCOMPARE(s.chooser.saved.size(), asked);
  QVERIFY(!QFile::exists(QString::fromStdString(out)));
}

QTEST_MAIN(SoundWindowsTest)
#include "SoundWindowsTest.moc"
