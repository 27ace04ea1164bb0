// The speed, shift, rhythm, volume and melody dialogs, driven through their controls.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "texts/LanguageSetup.h"
#include "base/AtomicFile.h"
#include "base/ScriptedPrompter.h"
#include "dialogs/DialogRules.h"
#include "widgets/UpDown.h"
#include "dialogs/VolumeTrack.h"
#include "dialogs/ShiftDialog.h"
#include "dialogs/ListenPartsDialog.h"
#include "dialogs/RhythmDialog.h"
#include "dialogs/SpeedDialog.h"
#include "dialogs/VolumeDialog.h"
#include "tests/TestSongs.h"
#include "tests/WindowContext.h"

using namespace nt;
using nt::test::songWith;
using nt::test::WindowContext;

namespace {

using Keys = std::vector<std::string>;

// What a dialog is given (a song with the given parts, the English texts, scripted
// message boxes, the built pictures), and the rhythm the rhythm dialog edits.
struct Context : WindowContext {
  // The rhythm dialog writes its result here on OK and not into the song, so this object must
  // outlive the dialog.
  Rhythm rhythm;

  // Parts are numbered from 1 in these pairs, while the song's array starts at 0: {2, notes} fills
  // parts[1].
  explicit Context(std::initializer_list<std::pair<int, std::string>> parts = {}) {
    st = songWith(parts);
  }
  UiContext ui() { return ctx; }
};

// Closes by the close box as the window manager would: the dialog is shown first.
bool closeBox(QDialog& d) {
  d.show();
  d.close();
  return !d.isVisible();
}

}  // namespace

class SettingsDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void closeBoxAsksOnlyAfterChanges_data();
  void closeBoxAsksOnlyAfterChanges();
  void speedOptions_data();
  void speedOptions();
  void rhythmDenominatorRule_data();
  void rhythmDenominatorRule();
  void rhythmPreviewShowsTheSignature();
  void shiftRange_data();
  void shiftRange();
  void shiftStepsStayInsideTheRangeAndOkStores();
  void shiftOutOfRangeIsRefused();
  void volumeKnobPositions_data();
  void volumeKnobPositions();
  void volumeClickAndDragMoveInWholeBands_data();
  void volumeClickAndDragMoveInWholeBands();
  void volumeConfirm4_data();
  void volumeConfirm4();
  void melodyTicksTheListenedParts();
  void dialogsTakeTheirTexts();
};

// Each dialog: how to change it, and whether its value has reached the song.
struct DialogCase {
  // A case must bring its dialog from the starting state set up in closeBoxAsksOnlyAfterChanges to
  // a value that applied recognises. If applied already held at the start, the untouched, No and
  // Cancel rows would fail.
  std::function<std::unique_ptr<SettingsDialog>(Context&)> make;
  std::function<void(SettingsDialog&)> change;
  std::function<bool(const Context&)> applied;
};
// Lets the struct travel through a test data column. It has to stand at global scope, ahead of the
// first use as a column type.
Q_DECLARE_METATYPE(DialogCase)

void SettingsDialogsTest::closeBoxAsksOnlyAfterChanges_data() {
  QTest::addColumn<DialogCase>("dialog");
  QTest::addColumn<bool>("change");
  QTest::addColumn<int>("answer");  // -1: no question expected
  QTest::addColumn<bool>("closes");
  QTest::addColumn<bool>("applies");
  const DialogCase cases[] = {
      {[](Context& c) { return std::make_unique<SpeedDialog>(c.ui()); },
       [](SettingsDialog& d) { static_cast<SpeedDialog&>(d).option(2)->click(); },
       [](const Context& c) { return c.st.song.speed == 4; }},
      {[](Context& c) { return std::make_unique<ShiftDialog>(c.ui()); },
       [](SettingsDialog& d) { static_cast<ShiftDialog&>(d).stepper()->upButton()->click(); },
       [](const Context& c) { return c.st.song.shift == 1; }},
      {[](Context& c) { return std::make_unique<RhythmDialog>(c.ui(), c.rhythm); },
       [](SettingsDialog& d) { static_cast<RhythmDialog&>(d).numeratorOption(3)->click(); },
       [](const Context& c) { return c.rhythm == Rhythm{3, 4}; }},
      {[](Context& c) { return std::make_unique<VolumeDialog>(c.ui()); },
       [](SettingsDialog& d) {
         // Row 3 lies in the top band of the track, so the click takes the volume from 2 to 5.
         QTest::mouseClick(static_cast<VolumeDialog&>(d).track(0), Qt::LeftButton, {}, QPoint(18, 3));
       },
       [](const Context& c) { return c.st.song.parts[0].volume == 5; }},
      {[](Context& c) { return std::make_unique<ListenPartsDialog>(c.ui()); },
       [](SettingsDialog& d) { static_cast<ListenPartsDialog&>(d).box(4)->click(); },
       [](const Context& c) { return c.st.listenParts[4]; }},
  };
  const char* names[] = {"speed", "shift", "rhythm", "volume", "melody"};
  for (int i = 0; i < 5; ++i) {
    auto row = [&](const char* what) { return QByteArray(names[i]) + ", " + what; };
    // An untouched dialog closes without a question and counts as rejected. Changed ones ask, and
    // the three answers apply and close, drop and close, or keep the dialog open with nothing
    // stored.
    QTest::newRow(row("untouched")) << cases[i] << false << -1 << true << false;
    QTest::newRow(row("changed, Yes")) << cases[i] << true << int(Answer::Yes) << true << true;
    QTest::newRow(row("changed, No")) << cases[i] << true << int(Answer::No) << true << false;
    QTest::newRow(row("changed, Cancel")) << cases[i] << true << int(Answer::Cancel) << false << false;
  }
}

void SettingsDialogsTest::closeBoxAsksOnlyAfterChanges() {
  QFETCH(DialogCase, dialog);
  QFETCH(bool, change);
  QFETCH(int, answer);
  QFETCH(bool, closes);
  QFETCH(bool, applies);
  Context c({{1, "  C  4  "}});
  // These lines set a start where no case counts as applied. All volumes but that of part 1, which
  // has notes, are 0, because a part without notes at a higher volume makes the volume dialog ask
  // a second question, as volumeConfirm4 shows, and the list of expected messages would no longer
  // match.
  c.st.listenParts.fill(false);
  for (MelodyPart& p : c.st.song.parts) p.volume = 0;
  c.st.song.parts[0].volume = 2;
  if (answer >= 0) c.prompter.answers.push_back(Answer(answer));
  std::unique_ptr<SettingsDialog> d = dialog.make(c);
  d->show();
  if (change) dialog.change(*d);
  QCOMPARE(closeBox(*d), closes);
  QCOMPARE(c.prompter.keys(), answer >= 0 ? Keys{"Confirm1"} : Keys{});
  if (answer >= 0) QCOMPARE(c.prompter.shown[0].title, std::string("Confirm"));
  QCOMPARE(dialog.applied(c), applies);
  // The result is compared after a close, since a dialog kept open by Cancel has not finished with
  // one.
  if (closes) QCOMPARE(d->result(), applies ? int(QDialog::Accepted) : int(QDialog::Rejected));
  // Listening choices are not part of the song, and the rhythm is left for the caller to commit,
  // so neither marks the song as changed.
  QCOMPARE(c.st.songChanged, applies && !qobject_cast<ListenPartsDialog*>(d.get()) &&
                                 !qobject_cast<RhythmDialog*>(d.get()));
}

void SettingsDialogsTest::speedOptions_data() {
  QTest::addColumn<int>("speed");
  QTest::addColumn<int>("option");
  // Speeds 2 to 4 belong to options 0 to 2. A speed of 1 has no option of its own and shows as the
  // middle one, so OK then stores 3.
  QTest::newRow("1 from a file") << 1 << 1;
  QTest::newRow("slow") << 2 << 0;
  QTest::newRow("middle") << 3 << 1;
  QTest::newRow("fast") << 4 << 2;
}

void SettingsDialogsTest::speedOptions() {
  QFETCH(int, speed);
  QFETCH(int, option);
  Context c;
  c.st.song.speed = speed;
  SpeedDialog d(c.ui());
  QCOMPARE(d.size().width(), 308);
  for (int i = 0; i < 3; ++i) QCOMPARE(d.option(i)->isChecked(), i == option);
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  QCOMPARE(c.st.song.speed, 2 + option);
  // OK marks the song as changed even when the stored speed is the one it had.
  QVERIFY(c.st.songChanged);
}

void SettingsDialogsTest::rhythmDenominatorRule_data() {
  QTest::addColumn<int>("numerator");
  QTest::addColumn<int>("denominator");  // at opening
  QTest::addColumn<int>("chosen");       // the denominator then chosen
  QTest::addColumn<int>("kept");
  QTest::addColumn<int>("lowest");
  QTest::addColumn<int>("highest");
  // The new denominator sets the allowed numerators, and the old numerator moves to the nearest
  // end of that range. Halves allow 1 to 3, so 7 becomes 3; eighths allow 2 to 15, so 1 becomes 2
  // and 16 becomes 15. A numerator already inside stays.
  QTest::newRow("7/4 to 2") << 7 << 4 << 2 << 3 << 1 << 3;
  QTest::newRow("1/4 to 8") << 1 << 4 << 8 << 2 << 2 << 15;
  QTest::newRow("16/16 to 8") << 16 << 16 << 8 << 15 << 2 << 15;
  QTest::newRow("3/4 to 16") << 3 << 4 << 16 << 4 << 4 << 16;
  QTest::newRow("15/8 to 4") << 15 << 8 << 4 << 7 << 1 << 7;
  QTest::newRow("allowed stays") << 3 << 4 << 8 << 3 << 2 << 15;
}

void SettingsDialogsTest::rhythmDenominatorRule() {
  QFETCH(int, numerator);
  QFETCH(int, denominator);
  QFETCH(int, chosen);
  QFETCH(int, kept);
  QFETCH(int, lowest);
  QFETCH(int, highest);
  Context c;
  c.rhythm = {numerator, denominator};
  RhythmDialog d(c.ui(), c.rhythm);
  QCOMPARE(d.numerator(), numerator);
  QCOMPARE(d.denominator(), denominator);
  // Showing the given signature must not count as an edit, or the close box would ask at once.
  QVERIFY(!d.changed());
  d.show();
  // The options are addressed by position, so the denominator's value has to be turned into an
  // index first.
  d.denominatorOption(denominatorIndex(chosen))->click();
  QCOMPARE(d.numerator(), kept);
  QVERIFY(d.numeratorOption(kept)->isChecked());
  // Numerators outside the range are disabled, so a signature that breaks the rule cannot be
  // clicked together afterwards.
  for (int n = 1; n <= 16; ++n) QCOMPARE(d.numeratorOption(n)->isEnabled(), n >= lowest && n <= highest);
  QVERIFY(d.changed());
  d.okClicked();
  QCOMPARE(c.rhythm, (Rhythm{kept, chosen}));
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(c.st.song.rhythmNumerator, 4);  // the caller commits it
}

void SettingsDialogsTest::rhythmPreviewShowsTheSignature() {
  Context c;
  c.rhythm = {3, 8};
  RhythmDialog d(c.ui(), c.rhythm);
  const QImage before = d.preview().toImage();
  QCOMPARE(before.size(), QSize(145, 129));
  QCOMPARE(QColor(before.pixel(120, 48)), QColor(Qt::black));  // staff line
  QCOMPARE(QColor(before.pixel(120, 52)), QColor(Qt::white));
  d.show();
  d.numeratorOption(12)->click();
  // The preview has to follow a click straight away, before OK has stored anything.
  QVERIFY(d.preview().toImage() != before);
}

void SettingsDialogsTest::shiftRange_data() {
  QTest::addColumn<QString>("notes");
  QTest::addColumn<QString>("range");
  QTest::addColumn<bool>("stepper");
  // Notes have indexes 0 to 38. The range runs from minus the lowest index up to 38 minus the
  // highest; without notes there is no bound but the scale itself.
  QTest::newRow("no notes") << "" << "(-38  -  +38)" << true;
  // Index 5 is D of octave 5, 26 is B of octave 6, 38 B of octave 7.
  QTest::newRow("5 to 26") << "  D  4  > B  4  " << "(-5  -  +12)" << true;
  // C of octave 5 is index 3 and the B is 38, so there are 3 steps down and none up. Zero is
  // written without a sign.
  QTest::newRow("top note") << "  C  4  >>B  4  " << "(-3  -  0)" << true;
  QTest::newRow("rests ignored") << "  R  4    D  4    R  2  " << "(-5  -  +33)" << true;
  // Indexes 0 and 38 are both in use, so no shift is possible and the stepper gives way to another
  // control.
  QTest::newRow("whole range") << "< A  4  >>B  4  " << "(0  -  0)" << false;
}

void SettingsDialogsTest::shiftRange() {
  QFETCH(QString, notes);
  QFETCH(QString, range);
  QFETCH(bool, stepper);
  Context c({{2, notes.toStdString()}});
  ShiftDialog d(c.ui());
  // A child of a dialog that is not shown reports itself as not visible, so the checks below need
  // this call.
  d.show();
  QCOMPARE(d.rangeLabel()->text(), range);
  QCOMPARE(d.stepper()->isVisible(), stepper);
  QCOMPARE(d.zeroer()->isVisible(), !stepper);
}

void SettingsDialogsTest::shiftStepsStayInsideTheRangeAndOkStores() {
  // The G has index 34, and 38 minus 34 leaves 4.
  Context c({{1, "  C  4  >>G  4  "}});  // room for 4 up
  c.st.song.shift = 3;
  ShiftDialog d(c.ui());
  d.show();
  QCOMPARE(d.shownValue(), 3);
  QCOMPARE(d.findChild<QLabel*>("lblNum")->text(), QString("3"));
  // The first click reaches 4, and the next two must leave the value at that limit.
  for (int i = 0; i < 3; ++i) d.stepper()->upButton()->click();
  QCOMPARE(d.shownValue(), 4);
  d.stepper()->downButton()->click();
  d.okClicked();
  QVERIFY(!d.isVisible());
  QCOMPARE(c.st.song.shift, 3);
  // The stored shift equals the one at the start; pressing OK is enough to mark the song.
  QVERIFY(c.st.songChanged);
  QVERIFY(c.prompter.shown.empty());
}

void SettingsDialogsTest::shiftOutOfRangeIsRefused() {
  // The shift of a file no longer fits the notes: OK refuses and the dialog stays.
  Context c({{1, ">>A  4  "}});
  c.st.song.shift = 5;
  ShiftDialog d(c.ui());
  d.show();
  d.okClicked();
  QVERIFY(d.isVisible());
  QCOMPARE(c.prompter.keys(), Keys{"Err4"});
  QCOMPARE(c.prompter.shown[0].title, std::string("Error"));
  QVERIFY(!c.st.songChanged);
  // One click goes from 5 directly to 2, not to 4, so a value outside does not have to be walked
  // back step by step.
  d.stepper()->downButton()->click();  // steps into the range: 2 is its top
  QCOMPARE(d.shownValue(), 2);
}

void SettingsDialogsTest::volumeKnobPositions_data() {
  QTest::addColumn<int>("volume");
  QTest::addColumn<int>("top");
  // A track is six bands of 26 pixels, with volume 5 at the top. The knob is 14 high and sits 6
  // pixels into its band: volume 5 gives 6 and volume 0 gives 136.
  for (int v = 0; v <= 5; ++v) QTest::addRow("volume %d", v) << v << 136 - 26 * v;
}

void SettingsDialogsTest::volumeKnobPositions() {
  QFETCH(int, volume);
  QFETCH(int, top);
  Context c;
  for (MelodyPart& p : c.st.song.parts) p.volume = volume;
  VolumeDialog d(c.ui());
  QCOMPARE(d.size(), QSize(500, 273));
  for (int i = 0; i < 9; ++i) {
    VolumeTrack* t = d.track(i);
    // Tracks are 37 wide and start 44 apart, which leaves a gap of 7 pixels.
    QCOMPARE(t->geometry(), QRect(16 + 44 * i, 100, 37, 156));
    QCOMPARE(t->knob()->geometry(), QRect(8, top, 21, 14));
    QCOMPARE(t->volume(), volume);
  }
}

void SettingsDialogsTest::volumeClickAndDragMoveInWholeBands_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("clickY");  // -1: drag instead
  QTest::addColumn<int>("drag");
  QTest::addColumn<int>("volume");
  QTest::newRow("click top band") << 0 << 0 << 0 << 5;
  // A click picks the band under it, 5 minus y / 26 in whole numbers: row 25 is still volume 5,
  // row 26 is 4, and rows 130 to 155 are 0.
  QTest::newRow("click y 25") << 0 << 25 << 0 << 5;
  QTest::newRow("click y 26") << 0 << 26 << 0 << 4;
  QTest::newRow("click lowest band") << 5 << 130 << 0 << 0;
  QTest::newRow("click y 155") << 5 << 155 << 0 << 0;
  // A drag counts whole bands of distance, not the band under the pointer. 30 pixels make one band
  // and 25 make none; 60 up make two, from 1 to 3. Longer drags stop at 0 or 5.
  QTest::newRow("drag down 30") << 3 << -1 << 30 << 2;
  QTest::newRow("drag down 25") << 3 << -1 << 25 << 3;
  QTest::newRow("drag up 60") << 1 << -1 << -60 << 3;
  QTest::newRow("drag past the top") << 4 << -1 << -200 << 5;
  QTest::newRow("drag past the bottom") << 1 << -1 << 200 << 0;
}

void SettingsDialogsTest::volumeClickAndDragMoveInWholeBands() {
  QFETCH(int, start);
  QFETCH(int, clickY);
  QFETCH(int, drag);
  QFETCH(int, volume);
  Context c;
  for (MelodyPart& p : c.st.song.parts) p.volume = start;
  VolumeDialog d(c.ui());
  d.show();
  VolumeTrack* t = d.track(4);
  if (clickY >= 0) {
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(3, clickY));
  } else {
    QLabel* knob = t->knob();
    QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(10, 7));
    // Built by hand so that the event reports the left button as held during the move. A move
    // itself has no causing button, hence NoButton before it.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 7 + drag), knob->mapToGlobal(QPointF(10, 7 + drag)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(knob, &move);
    // The knob has moved by now, so the same local point lies elsewhere on the track. The release
    // must not shift the volume again.
    QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(10, 7 + drag));
  }
  QCOMPARE(t->volume(), volume);
  QCOMPARE(t->knobTop(), 136 - 26 * volume);
  // This also holds for the 25 pixel drag, which ends at the volume it began with: the drag itself
  // counts as a change.
  QVERIFY(d.changed());
  // The neighbouring track stays put, so the movement belongs to one part alone.
  QCOMPARE(d.track(3)->volume(), start);
}

void SettingsDialogsTest::volumeConfirm4_data() {
  QTest::addColumn<int>("silentVolume");  // part 3 has no notes
  QTest::addColumn<int>("answer");        // -1: no question expected
  QTest::addColumn<bool>("closes");
  QTest::addColumn<int>("stored");  // part 3's volume afterwards
  QTest::newRow("silent part at 0 asks nothing") << 0 << -1 << true << 0;
  QTest::newRow("Yes silences it") << 2 << int(Answer::Yes) << true << 0;
  QTest::newRow("No keeps the dialog open") << 2 << int(Answer::No) << false << 2;
}

void SettingsDialogsTest::volumeConfirm4() {
  QFETCH(int, silentVolume);
  QFETCH(int, answer);
  QFETCH(bool, closes);
  QFETCH(int, stored);
  Context c({{1, "  C  4  "}, {2, "  E  4  "}});
  // Parts 4 to 9 have no notes either but stand at 0, so part 3 is the one that can raise the
  // question.
  setPartVolumes(c.st.song, {2, 4, silentVolume, 0, 0, 0, 0, 0, 0});
  if (answer >= 0) c.prompter.answers.push_back(Answer(answer));
  VolumeDialog d(c.ui());
  d.show();
  d.track(1)->setVolume(5);  // committed only when the check lets the levels through
  QTest::mouseClick(d.okButton(), Qt::LeftButton);
  QCOMPARE(!d.isVisible(), closes);
  QCOMPARE(c.prompter.keys(), answer >= 0 ? Keys{"Confirm4"} : Keys{});
  if (answer >= 0) {
    QCOMPARE(c.prompter.shown[0].title, std::string("Information"));
    QVERIFY(c.prompter.shown[0].text.find("\r\n") != std::string::npos);
  }
  QCOMPARE(c.st.song.parts[2].volume, stored);
  QCOMPARE(c.st.song.parts[1].volume, closes ? 5 : 4);
  QVERIFY(c.st.songChanged);  // set before the question, also when No keeps it open
  if (!closes) {
    // The knobs stay as they were; a second OK asks again.
    QCOMPARE(d.track(2)->volume(), silentVolume);
    // The first answer has been used, so the second OK needs one of its own.
    c.prompter.answers.push_back(Answer::Yes);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(c.st.song.parts[2].volume, 0);
  }
}

void SettingsDialogsTest::melodyTicksTheListenedParts() {
  Context c;
  c.st.listenParts = {true, false, true, false, false, false, false, false, true};
  ListenPartsDialog d(c.ui());
  d.show();
  for (int i = 0; i < 9; ++i) {
    // The ticks must match the stored choices on opening, as OK writes all definite ticks back.
    QCOMPARE(d.box(i)->isChecked(), c.st.listenParts[static_cast<size_t>(i)]);
    QCOMPARE(d.box(i)->text(), QString("Melody %1").arg(i + 1));
  }
  d.box(0)->click();
  d.box(1)->click();
  d.box(2)->setCheckState(Qt::PartiallyChecked);  // the grey state leaves the part alone
  d.okClicked();
  // Part 1 was unticked and part 2 ticked by the clicks. Part 3 keeps its old true because its box
  // was left grey.
  QCOMPARE(c.st.listenParts,
           (std::array<bool, 9>{false, true, true, false, false, false, false, false, true}));
  QVERIFY(!c.st.songChanged);
}

void SettingsDialogsTest::dialogsTakeTheirTexts() {
  Context c;
  struct Case {
    std::unique_ptr<SettingsDialog> d;
    const char* title;
  };
  // The five dialogs exist side by side on one context, and none is shown or closed, so no
  // question can be asked.
  Case cases[] = {{std::make_unique<SpeedDialog>(c.ui()), "Speed"},
                  {std::make_unique<ShiftDialog>(c.ui()), "Shift"},
                  {std::make_unique<RhythmDialog>(c.ui(), c.rhythm), "Rhythm"},
                  {std::make_unique<VolumeDialog>(c.ui()), "Volume"},
                  {std::make_unique<ListenPartsDialog>(c.ui()), "Melodies to Listen to"}};
  for (Case& k : cases) {
    QCOMPARE(k.d->windowTitle(), QString(k.title));
    QCOMPARE(k.d->okButton()->toolTip(), QString("OK"));
    QCOMPARE(k.d->cancelButton()->toolTip(), QString("Cancel"));
    QVERIFY(!k.d->okButton()->icon().isNull());
    // Nothing sticks out of the window.
    for (QWidget* w : k.d->findChildren<QWidget*>())
      if (w->parentWidget() == k.d.get() && !w->isHidden())
        QVERIFY2(k.d->rect().contains(w->geometry()), qPrintable(w->objectName()));
  }
  // A missing picture would have been reported through the prompter.
  QVERIFY(c.prompter.shown.empty());  // every picture was found
}

QTEST_MAIN(SettingsDialogsTest)
#include "SettingsDialogsTest.moc"
