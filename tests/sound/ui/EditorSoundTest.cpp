// The editor's sound through the recording sink: Play from the cursor with its play
// line, and the preview of every note entered.
#include <QAction>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../NoteAlone.h"
#include "EditorWindowFixture.h"
#include "dialogs/StandardDialogs.h"
#include "editor/EditorKeys.h"
#include "phone/ForwardConversion.h"
#include "phone/PhoneSound.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"
#include "sound/RecordingSink.h"
#include "sound/ui/SoundPlayback.h"

using namespace nt;
using namespace nt::test;

namespace {

// An editor on part `part` of a song, heard through a recording sink.
struct Heard : WindowContext {
  RecordingSink sink;
  SoundPlayback sound{sink, prompter, texts.messages()};
  EditorWindow* w = nullptr;

  Heard(const std::string& notes, int part = 1, int speed = 3) {
    ctx.sound = &sound;
    st.song.speed = speed;
    st.song.parts[static_cast<size_t>(part - 1)].notes = notes;
    st.song.parts[static_cast<size_t>(part - 1)].wave = 1;
    st.song.parts[static_cast<size_t>(part - 1)].release = 2;
    st.song.parts[static_cast<size_t>(part - 1)].sustain = 10;
    st.song.parts[1 - (part - 1 == 1)].notes = "  C  1    C  1    C  1    C  1  ";  // another part, never heard here
    relayoutSong(st);
    st.selectedPart = part;
    loadEditBuffer(st);
    w = new EditorWindow(ctx, chooser, NT_APP_DIR "/");
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
  }
  ~Heard() { delete w; }
  QToolButton* button(const char* name) { return w->findChild<QToolButton*>(name); }
  const EditorState& s() const { return w->model().state(); }
  ScoreView* score() const { return w->score(); }
  ToneEnvelope envelope() const {
    return {st.edit.editAttack, st.edit.editDecay, st.edit.editRelease, st.edit.editSustain};
  }
};

int indexOf(const std::string& token, int shift) { return pitchIndexOf(token, shift).index; }

// A device that plays in real time: every 2 ms the sink is pulled for the samples the
// clock has reached since the sound started, and no further.
struct RealTimeDevice {
  RecordingSink& sink;
  QElapsedTimer clock;
  QTimer timer;
  explicit RealTimeDevice(RecordingSink& s) : sink(s) {
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(2);
    QObject::connect(&timer, &QTimer::timeout, [this] { catchUp(); });
  }
  void begin() {
    clock.start();
    timer.start();
  }
  void catchUp() {
    if (!sink.playing()) return;
    const long due = static_cast<long>(clock.nsecsElapsed() * kToneSampleRate / 1'000'000'000);
    if (due > static_cast<long>(sink.samples.size())) sink.pull(static_cast<size_t>(due) - sink.samples.size());
  }
};

size_t lastSounding(const std::vector<int16_t>& s) {
  for (size_t i = s.size(); i > 0; --i)
    if (s[i - 1] != 0) return i - 1;
  return 0;
}

}  // namespace

class EditorSoundTest : public QObject {
  Q_OBJECT
 private slots:
  void playFromTheCursorSoundsThePartAloneWithItsLine();
  void everyPianoKeySoundsItsNoteWhileHeld();
  void aComputerPianoKeySoundsItsNoteWhileHeld();
  void aHeldKeyEndsWithinItsReleaseOfLettingGoInRealTime();
  void aNoteClickedOnTheStaffOrSteppedByTheHandleSoundsForItsLength();
  void previewsCanBeTurnedOffAndNeverOverlap();
  void anEditStopsThePlayingPart();
};

void EditorSoundTest::playFromTheCursorSoundsThePartAloneWithItsLine() {
  const std::string notes = "  C  4    E  4    G  4  > C  4    A  2    B  2    C  1  ";
  Heard h(notes, 3, 3);
  // From the start: the song with only this part listened to, up to the part's end.
  h.button("cmdPlay")->click();
  QVERIFY(h.sink.playing());
  QVERIFY(!h.button("cmdPlay")->isEnabled());
  QCOMPARE(h.w->score()->playCell(), 0);
  const int perTick = phoneUnit(3) / 3;
  int last = 0;
  while (h.sink.playing()) {
    h.sink.pull(static_cast<size_t>(perTick * kSamplesPerUnit * 6));
    if (!h.sink.playing()) break;
    // The line follows on the window's timer.
    const int expected = static_cast<int>(std::max(0L, h.sink.played() / kSamplesPerUnit - 1) / perTick);
    QTRY_COMPARE(h.w->score()->playCell(), expected);
    const int cell = expected;
    QVERIFY(cell >= last);
    QVERIFY(h.w->model().cellVisible(cell));  // the score turns its pages along
    last = cell;
  }
  QVERIFY(last > 96);
  QCOMPARE(h.w->score()->playCell(), -1);
  QVERIFY(h.button("cmdPlay")->isEnabled());
  SongState alone = h.st;
  alone.listenParts.fill(false);
  alone.listenParts[2] = true;
  ForwardFile phone;
  QCOMPARE(makeForwardData(alone, false, phone), kForwardOk);
  const std::vector<int16_t> song = renderSong(phone).samples;
  QVERIFY(h.sink.samples.size() <= song.size());
  QVERIFY(std::equal(h.sink.samples.begin(), h.sink.samples.end(), song.begin()));
  QVERIFY(std::all_of(song.begin() + static_cast<long>(h.sink.samples.size()), song.end(),
                      [](int16_t v) { return v == 0; }));

  // From the cursor on the fourth note (tick 36): its samples come first.
  h.w->goToHead(false);
  h.w->model().moveCursorTo(37);
  h.w->refresh();
  QCOMPARE(h.s().cursorCell, 36);
  h.w->action("playFromCursor")->trigger();
  QCOMPARE(h.w->score()->playCell(), 36);
  h.sink.pullAll();
  const long from = (36L * perTick + 1) * kSamplesPerUnit;
  QVERIFY(std::equal(h.sink.samples.begin(), h.sink.samples.end(), song.begin() + from));
}

void EditorSoundTest::everyPianoKeySoundsItsNoteWhileHeld() {
  Heard h("", 5);
  h.st.song.shift = 0;
  for (int kind : {kWhiteKey, kBlackKey}) {
    for (int k = 0; k < (kind == kWhiteKey ? 23 : 16); ++k) {
      QPushButton* key = kind == kWhiteKey ? h.w->whiteKey(k) : h.w->blackKey(k);
      const std::string token = EditorWindow::keyToken(kind, k);
      QTest::mousePress(key, Qt::LeftButton);
      QVERIFY(h.sink.playing());
      h.sink.pull(static_cast<size_t>((3 + k) * kSamplesPerUnit));  // held 3 + k units
      QTest::mouseRelease(key, Qt::LeftButton);
      h.sink.pullAll();
      const int index = indexOf(token, 0);
      QVERIFY(index >= 0 && index <= 38);
      QVERIFY2(h.sink.samples == noteAlone(4, index, 3 + k, 1, h.envelope()), token.c_str());
      // The key entered the note it sounded.
      const std::string& text = h.st.edit.noteText;
      QVERIFY(text.size() >= 8);
      QCOMPARE(QString::fromStdString(text.substr(text.size() - 8, 4)), QString::fromStdString(token.substr(0, 4)));
    }
  }
  QVERIFY(h.prompter.shown.empty());
}

void EditorSoundTest::aComputerPianoKeySoundsItsNoteWhileHeld() {
  Heard h("", 5);
  h.st.song.shift = 0;
  // Z and the upper row's Q: C of the lower and of the upper octave.
  for (auto [qtKey, key] : {std::pair{Qt::Key_Z, int('Z')}, std::pair{Qt::Key_Q, int('Q')}}) {
    const int pitch = h.w->keys().pitchOf(key);
    int kind = 0, number = 0;
    QVERIFY(EditorKeys::keyOfPitch(pitch, kind, number));
    const std::string token = EditorWindow::keyToken(kind, number);
    QTest::keyPress(h.w, qtKey);
    QVERIFY(h.sink.playing());
    h.sink.pull(static_cast<size_t>(7 * kSamplesPerUnit));  // held 7 units
    QTest::keyRelease(h.w, qtKey);
    h.sink.pullAll();
    QVERIFY2(h.sink.samples == noteAlone(4, indexOf(token, 0), 7, 1, h.envelope()), token.c_str());
    const std::string& text = h.st.edit.noteText;
    QCOMPARE(QString::fromStdString(text.substr(text.size() - 8, 4)), QString::fromStdString(token.substr(0, 4)));
  }
}

void EditorSoundTest::aHeldKeyEndsWithinItsReleaseOfLettingGoInRealTime() {
  // On-screen and computer keys, the shortest and the longest release a part has (1 to 3
  // units), both waves: the sound goes on for the part's release after the key is let
  // go, and no longer than 30 ms beyond it.
  struct Case {
    bool computerKey;
    int release, wave;
  };
  for (const Case c : {Case{false, 1, 1}, Case{true, 1, 0}, Case{false, 2, 0}, Case{true, 3, 1}}) {
    Heard h("", 3);
    h.st.edit.editRelease = c.release;
    h.st.edit.editWave = c.wave;
    h.st.edit.editSustain = 20;
    RealTimeDevice device(h.sink);
    if (c.computerKey) QTest::keyPress(h.w, Qt::Key_X);
    else QTest::mousePress(h.w->whiteKey(9), Qt::LeftButton);
    QVERIFY(h.sink.playing());
    device.begin();
    QTest::qWait(250);
    device.catchUp();
    const size_t atRelease = h.sink.samples.size();
    if (c.computerKey) QTest::keyRelease(h.w, Qt::Key_X);
    else QTest::mouseRelease(h.w->whiteKey(9), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!h.sink.playing(), 3000);
    const long after = static_cast<long>(lastSounding(h.sink.samples)) - static_cast<long>(atRelease);
    const long release = c.release * kSamplesPerUnit, margin = 30 * kToneSampleRate / 1000;
    const QString figures = QString("release %1 units, sounded %2 ms after the key").arg(c.release).arg(after / 8.0);
    QVERIFY2(after >= release - kSamplesPerUnit && after <= release + margin, qPrintable(figures));
  }
}

void EditorSoundTest::aNoteClickedOnTheStaffOrSteppedByTheHandleSoundsForItsLength() {
  Heard h("  C  4    E  8.   G  2  ", 2, 2);
  OpenEditor::send(h.score(), QEvent::MouseButtonPress, QPoint(score::cellCentreX(12), 100), Qt::LeftButton,
                     Qt::LeftButton);
  OpenEditor::send(h.score(), QEvent::MouseButtonRelease, QPoint(score::cellCentreX(12), 100), Qt::LeftButton, {});
  QCOMPARE(h.s().cursorCell, 12);
  QVERIFY(h.sink.playing());
  h.sink.pullAll();
  // A dotted eighth at speed 2: 36 units, less the release of 2.
  QVERIFY(h.sink.samples == noteAlone(1, indexOf("  E  8. ", 0), 34, 1, h.envelope()));

  // The handle dragged up one place: the note a step higher sounds at once.
  QWidget* handle = h.score()->handle();
  QVERIFY(handle->isVisible());
  const int starts = h.sink.starts;
  const QPoint grab(10, 10);
  OpenEditor::send(handle, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  OpenEditor::send(handle, QEvent::MouseMove, grab + QPoint(0, -4), Qt::NoButton, Qt::LeftButton);
  QCOMPARE(h.sink.starts, starts + 1);
  h.sink.pullAll();
  OpenEditor::send(handle, QEvent::MouseButtonRelease, grab + QPoint(0, -4), Qt::LeftButton, {});
  const std::string& text = h.st.edit.noteText;
  const std::string now = text.substr(8, 8);
  QVERIFY2(h.sink.samples == noteAlone(1, indexOf(now, 0), 34, 1, h.envelope()), now.c_str());
  QCOMPARE(indexOf(now, 0), indexOf("  E  8. ", 0) + 1);  // F above E
}

void EditorSoundTest::previewsCanBeTurnedOffAndNeverOverlap() {
  Heard h("  C  1  ", 1);
  QAction* setting = h.w->action("soundNotes");
  QVERIFY(setting && setting->isCheckable() && setting->isChecked());
  bool saved = true;
  h.sound.previewSettingChanged = [&](bool on) { saved = on; };
  setting->setChecked(false);
  QVERIFY(!saved);
  QTest::mouseClick(h.w->whiteKey(4), Qt::LeftButton);
  QCOMPARE(h.sink.starts, 0);
  QVERIFY(h.st.edit.noteText.size() > 8);  // the note was still entered
  setting->setChecked(true);

  // A second key while the first still sounds replaces it; a key while the part plays
  // stops the part.
  h.w->playFromCursor();
  h.sink.pull(1000);
  QTest::mousePress(h.w->whiteKey(1), Qt::LeftButton);
  QVERIFY(!h.w->playing());
  QCOMPARE(h.w->score()->playCell(), -1);
  QTest::mousePress(h.w->whiteKey(2), Qt::LeftButton);
  QCOMPARE(h.sink.starts, 3);
  h.sink.pull(5 * kSamplesPerUnit);
  QTest::mouseRelease(h.w->whiteKey(2), Qt::LeftButton);
  h.sink.pullAll();
  QVERIFY(h.sink.samples == noteAlone(0, indexOf(EditorWindow::keyToken(kWhiteKey, 2), 0), 5, 1, h.envelope()));
}

void EditorSoundTest::anEditStopsThePlayingPart() {
  Heard h("  C  4    D  4    E  4    F  4  ", 1);
  h.w->playFromCursor();
  QVERIFY(h.w->playing());
  h.sink.pull(800);
  h.sound.previewOn = false;
  QTest::mouseClick(h.w->whiteKey(7), Qt::LeftButton);
  QVERIFY(!h.w->playing());
  QVERIFY(!h.sink.playing());
  QVERIFY(h.button("cmdPlay")->isEnabled());
  // Closing the editor ends its sound.
  h.sound.previewOn = true;
  h.w->playFromCursor();
  QVERIFY(h.sink.playing());
  delete h.w;
  h.w = nullptr;
  QVERIFY(!h.sink.playing());
}

QTEST_MAIN(EditorSoundTest)
#include "EditorSoundTest.moc"
