// The forward and load windows and the phone commands, driven against the stand-in
// transfer program.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "PhoneTestFolder.h"
#include "phone/ForwardConversion.h"
#include "phone/PhoneFormat.h"
#include "phone/ui/PhoneCommands.h"
#include "phone/ui/QtTransferRunner.h"
#include "phone/ui/ForwardWindow.h"
#include "phone/ui/LoadWindow.h"
#include "phone/ui/SerialPortWindow.h"

#include <QProcess>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

using namespace nt;
using nt::test::PhoneTestFolder;
using nt::test::readBytes;
using nt::test::writeBytes;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Looks the button up by its object name among all descendants of the window. The result is null
// when there is no such button, and the callers dereference it directly, so these names have to
// match the ones the windows give their controls.
QToolButton* button(QWidget& w, const char* name) { return w.findChild<QToolButton*>(name); }

// The controls that can be used, by name, among those the windows disable.
QStringList usable(QWidget& w) {
  // The result follows the order of the list below, not the layout of the window, so expected
  // lists have to be written in that order. A control the window does not have is skipped, which
  // lets one list serve both windows. A control inside a disabled parent counts as disabled too.
  QStringList out;
  for (const char* name : {"cmbFile", "cmbList", "cmdPlay", "cmdStop", "cmdForwardV", "cmdDelete", "cmdMelodyV",
                           "cmdLoadV", "cmdCancelV"})
    if (auto* c = w.findChild<QWidget*>(name); c && c->isEnabled()) out << name;
  return out;
}

// Converts a song the way the tests expect it in a transfer file, both as a fixture for loading
// and for comparison with what was sent. A song that cannot be converted gives an empty string.
std::string songBytes(const SongState& st) {
  ForwardFile f;
  if (makeForwardData(st, true, f) != kForwardOk) return {};
  return forwardFileBytes(f);
}

}  // namespace

// Qt Test runs each private slot as a test on one single object, with init before and cleanup
// after every test and every data row. The folder, the song and the slot names are therefore made
// anew each time, while the runner lives on: a setting made on it in one test still holds in the
// next.
class PhoneWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void listingReadsTheSlotsWithoutAShell();
  void aListWithoutANameFileFails_data();
  void aListWithoutANameFileFails();
  void theTransferRunsWhileTheWindowPaintsAndIgnoresInput();
  void cancelStopsTheTransfer_data();
  void cancelStopsTheTransfer();
  void aMissingOrCrashingProgramIsACommunicationError();

  void forwardWindowShowsTheSongAndTheSlots();
  void sendingAsksBeforeReplacingAnotherSong();
  void everyResultClassOfASend_data();
  void everyResultClassOfASend();
  void aSongThatCannotBeConvertedIsNotSent();
  void listeningToTheCurrentSongAndStopping();
  void playingASlotAndAFailedStop();
  void emptySlotsAndSilentSongsAreRefused();
  void deletingASlot();
  void theMelodyButtonOpensTheListenChoice();
  void slotsAreEmptyByTheirMarkAndNamesAsThePhoneKeepsThem();

  void loadingReplacesTheSong();
  void failedLoadsLeaveTheSong_data();
  void failedLoadsLeaveTheSong();
  void closingTheLoadWindowStopsASoundingSlot();

  void forwardCommandChecksListsAndCleansUp();
  void loadCommandTellsOnlyOfItsOwnLoad();

 private:
  std::unique_ptr<PhoneTestFolder> t;
  QtTransferRunner runner;
  // The windows work on this array itself, not on a copy: after a send or a delete the tests find
  // the new name here. Index 0 is slot 1.
  PhoneSlotNames names;

  // Builds a song with notes in part 0 only and all parts listened to. The new layout comes last,
  // when the notes and the speed are in place, so anything that changes them later has to call
  // relayoutSong again.
  void setSong(const std::string& notes, int speed = 3) {
    newSong(t->st, 0);
    t->st.song.name = "Tune";
    t->st.song.speed = speed;
    t->st.song.parts[0].notes = notes;
    t->st.song.parts[0].volume = 2;
    t->st.listenParts.fill(true);
    relayoutSong(t->st);
  }
  // Writes every slot: those past the end of the list become empty, so no name from an earlier
  // test is left over. Names beyond kSlotCount are ignored.
  void setNames(const std::vector<std::string>& list) {
    for (int i = 0; i < kSlotCount; ++i) names[static_cast<size_t>(i)] = i < static_cast<int>(list.size()) ? list[i] : "";
  }
  std::string ti() const { return t->files.forwardFile(); }
};

// The folder has to exist before the other calls use it. The names give the three cases a send can
// meet: slot 1 holds another song, slot 2 is empty, and slot 3 holds a song with the current
// song's name.
void PhoneWindowsTest::init() {
  t = std::make_unique<PhoneTestFolder>();
  t->installComport();
  setSong("  C  4    E  4  ");
  setNames({"Other", "", "Tune"});
}

// Destroying the folder object also removes the temporary directory. The windows are locals of the
// tests, so they are gone before the state they refer to.
void PhoneWindowsTest::cleanup() { t.reset(); }

// ---------------------------------------------------------------- the transfer program

void PhoneWindowsTest::listingReadsTheSlotsWithoutAShell() {
  // Three names are given, so the fixture fills the other slots with empty records; the check of
  // index 9 below covers the last of them.
  t->scenario("names=" + t->nameFixture({"Song1", "", "Carol"}) + "\nresult=0\n");
  const TransferContext ctx{t->files, runner, t->texts.messages(), t->prompter};
  PhoneSlotNames got;
  QVERIFY(listPhoneSlots(ctx, got));
  QCOMPARE(got[0], std::string("Song1"));
  QCOMPARE(got[1], std::string());
  QCOMPARE(got[2], std::string("Carol"));
  QCOMPARE(got[9], std::string());
  // The folder's blank and quotes reach the program inside one argument.
  QCOMPARE(t->calls(), std::vector<std::string>{"2|10|*|" + t->files.nameFile()});
  QVERIFY(t->prompter.shown.empty());
}

// A good result is not enough for a list: the first three rows report no error and fail only
// because Name.bin is absent or too short. In the others the result picks the message: 2 is an
// error of the phone, -501 one of the line, and -20 or a text that is no number gives the general
// Err11.
void PhoneWindowsTest::aListWithoutANameFileFails_data() {
  QTest::addColumn<QString>("scenario");
  QTest::addColumn<QString>("message");
  QTest::newRow("success without Name.bin") << "result=0\n" << "Err11";
  QTest::newRow("no result, no Name.bin") << "" << "Err11";
  QTest::newRow("short Name.bin") << "names=SHORT\nresult=0\n" << "Err11";
  QTest::newRow("phone error") << "result=2\n" << "Serial8";
  QTest::newRow("line error") << "result=-501\n" << "Serial0";
  QTest::newRow("own failure") << "result=-20\n" << "Err11";
  QTest::newRow("result not a number") << "result=OK\n" << "Err11";
}

void PhoneWindowsTest::aListWithoutANameFileFails() {
  QFETCH(QString, scenario);
  QFETCH(QString, message);
  // One byte less than the 400 of the leftover file written below, so the length check is tried
  // right at its edge. The word SHORT in the data row is replaced by this path.
  writeBytes(t->path("short.bin"), std::string(399, 'a'));
  t->scenario(scenario.replace("SHORT", QString::fromStdString(t->path("short.bin"))).toStdString());
  // A Name.bin left from before must not pass for the phone's.
  writeBytes(t->files.nameFile(), std::string(400, '\0'));
  const TransferContext ctx{t->files, runner, t->texts.messages(), t->prompter};
  PhoneSlotNames got;
  // A marker in every slot shows whether a failed listing has touched the caller's names; it must
  // leave them as they were.
  got.fill("before");
  QVERIFY(!listPhoneSlots(ctx, got));
  QCOMPARE(got[0], std::string("before"));
  const std::vector<std::string> expected = message.isEmpty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{message.toStdString()};
  QCOMPARE(t->prompter.keys(), expected);
}

void PhoneWindowsTest::theTransferRunsWhileTheWindowPaintsAndIgnoresInput() {
  t->scenario("sleep=600\nresult=0\n");
  ForwardWindow w(t->ctx(), t->files, runner, names);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  bool timerRan = false;
  Qt::CursorShape shape = Qt::ArrowCursor;
  bool stillOpen = false;
  QStringList usableMeanwhile;
  // Has to be set up before play is called, since play returns only when the transfer is over. The
  // timer fires 150 ms into the 600 ms the program sleeps, which works only if events are handled
  // during the transfer.
  QTimer::singleShot(150, &w, [&] {
    timerRan = true;
    if (QApplication::overrideCursor()) shape = QApplication::overrideCursor()->shape();
    usableMeanwhile = usable(w);
    // Neither a click on another button (Stop shows usable while the song starts) nor
    // Enter nor the close box reaches the window.
    button(w, "cmdRefresh")->setEnabled(true);
    // The button was enabled just above so that a disabled state cannot be what swallows the
    // click. Only the blocking of input during a transfer is left to do it.
    QTest::mouseClick(button(w, "cmdRefresh"), Qt::LeftButton);
    QTest::mouseClick(button(w, "cmdStop"), Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_Return);
    w.close();
    // Noted here, while the transfer runs, because a check after play could not tell when the
    // window had closed.
    stillOpen = w.isVisible();
  });
  w.play();  // slot index 0: the current song
  QVERIFY(timerRan);
  // Cancel can be used, and the pointer says the window is busy but not locked.
  QCOMPARE(usableMeanwhile, (QStringList{"cmdStop", "cmdCancelV"}));
  QCOMPARE(shape, Qt::BusyCursor);
  QVERIFY(stillOpen);
  QVERIFY(w.isVisible());
  // A single call means that neither the refresh nor the stop got through; either would have added
  // a line to the log.
  QCOMPARE(t->calls().size(), size_t(1));
  QVERIFY(t->prompter.shown.empty());
  // The busy pointer must be taken back when the transfer ends, or the whole application would
  // keep it.
  QVERIFY(!QApplication::overrideCursor());
}

// Each row picks the window, whether the program obeys the request to end, and the way of
// cancelling. The deaf rows are the ones that have to wait out the grace period.
void PhoneWindowsTest::cancelStopsTheTransfer_data() {
  QTest::addColumn<bool>("load");  // the load window's Load, else the forward window's send
  QTest::addColumn<bool>("deaf");  // the program does not end when asked
  QTest::addColumn<bool>("byKey"); // Escape instead of a click
  QTest::newRow("load, Cancel") << true << false << false;
  QTest::newRow("load, Escape") << true << false << true;
  QTest::newRow("load, deaf program") << true << true << false;
  QTest::newRow("send, Cancel") << false << false << false;
  QTest::newRow("send, deaf program, Escape") << false << true << true;
}

void PhoneWindowsTest::cancelStopsTheTransfer() {
  QFETCH(bool, load);
  QFETCH(bool, deaf);
  QFETCH(bool, byKey);
  // Taken while the song is still called "Tune". It is renamed to "Mine" below, so a load that got
  // through despite the cancel would show in the name.
  writeBytes(t->path("song.fixture"), songBytes(t->st));
  // The program would sleep for 30 seconds, twice the limit checked below, so a cancel that merely
  // waited for it to finish fails the test.
  t->scenario("sleep=30000\nresult=0\nsong=" + t->path("song.fixture") + (deaf ? "\ndeaf=1\n" : "\n"));
  // The cancel comes at 300 ms, so a deaf program is given until about 700 ms. The inner timer
  // fires at about 450 ms, in the middle of that wait. The shared runner keeps this value for the
  // tests that follow.
  runner.setGracePeriod(std::chrono::milliseconds(400));
  t->st.song.name = "Mine";
  // Held by the common base so that both windows go through the same checks. The casts further
  // down depend on the same load flag that chose the type here.
  std::unique_ptr<PhoneWindow> w;
  if (load) w = std::make_unique<LoadWindow>(t->ctx(), t->files, runner, names);
  else w = std::make_unique<ForwardWindow>(t->ctx(), t->files, runner, names);
  w->fileBox()->setCurrentIndex(load ? 0 : 1);  // a song to load, an empty slot to send to
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));

  QStringList usableMeanwhile;
  bool paintedWhileEnding = false;
  QTimer::singleShot(300, w.get(), [&] {
    usableMeanwhile = usable(*w);
    if (byKey) QTest::keyClick(w.get(), Qt::Key_Escape);
    else QTest::mouseClick(button(*w, "cmdCancelV"), Qt::LeftButton);
    QTimer::singleShot(150, w.get(), [&] { paintedWhileEnding = true; });
  });
  QElapsedTimer clock;
  clock.start();
  if (load) static_cast<LoadWindow*>(w.get())->loadSong();
  else static_cast<ForwardWindow*>(w.get())->sendSong();
  QVERIFY2(clock.elapsed() < 15000, "Cancel did not end the transfer");

  // Unlike during the start of a play, Stop is not usable here: while a song is loaded or sent,
  // Cancel is the one way out.
  QCOMPARE(usableMeanwhile, QStringList{"cmdCancelV"});
  if (deaf) QVERIFY(paintedWhileEnding);  // the grace period passes with the window alive
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"System21"});
  // The program is gone, the window open and idle, and nothing was taken from it.
  const std::vector<std::string> pids = [&] {
    std::vector<std::string> out;
    std::ifstream in(t->path("pids.log"));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }();
  QCOMPARE(pids.size(), size_t(1));
  // Signal 0 delivers nothing and only asks whether the process exists. A program that had ended
  // but was not yet waited for would still be found, so -1 also shows that it was reaped.
  QCOMPARE(::kill(std::stoi(pids[0]), 0), -1);
  QVERIFY(w->isVisible());
  QCOMPARE(w->state(), PhoneWindow::State::Idle);
  QVERIFY(usable(*w).contains("cmdCancelV"));
  QVERIFY(!t->st.loadedFromPhone);
  QCOMPARE(t->st.song.name, std::string("Mine"));
  // A cancelled send must not enter the song in the slot, neither in the box nor in the shared
  // names.
  QCOMPARE(w->fileBox()->itemData(1).toString(), QString());
  QCOMPARE(names[1], std::string());

  // The next transfer runs as usual, and Cancel closes the idle window.
  t->scenario("result=0\n");
  // Both indexes mean slot 3. The forward window's list starts with the current song, so slot n is
  // at index n there, while in the load window it is at index n - 1. That is why the same call is
  // expected of both.
  w->listBox()->setCurrentIndex(load ? 2 : 3);
  if (load) static_cast<LoadWindow*>(w.get())->play();
  else static_cast<ForwardWindow*>(w.get())->play();
  QCOMPARE(t->calls().back(), std::string("2|5|3"));
  QVERIFY(w->playing());
  // While a slot plays only Stop is usable, so the song has to be stopped before a click on Cancel
  // can close the window.
  if (load) static_cast<LoadWindow*>(w.get())->stop();
  else static_cast<ForwardWindow*>(w.get())->stop();
  QTest::mouseClick(button(*w, "cmdCancelV"), Qt::LeftButton);
  QVERIFY(!w->isVisible());
  // Still just the message of the cancelled transfer: playing, stopping and closing added none.
  QCOMPARE(t->prompter.keys().size(), size_t(1));
}

// A crash and a program that cannot be started share the key Err11, so the text of the second
// message is checked to tell them apart.
void PhoneWindowsTest::aMissingOrCrashingProgramIsACommunicationError() {
  const TransferContext ctx{t->files, runner, t->texts.messages(), t->prompter};
  t->scenario("crash=1\n");
  QVERIFY(!transferWithPhone(ctx, TransferOp::PlaySlot, 1));
  std::filesystem::remove(t->files.program());
  QVERIFY(!transferWithPhone(ctx, TransferOp::PlaySlot, 1));
  QCOMPARE(t->prompter.keys(), (std::vector<std::string>{"Err11", "Err11"}));
  QVERIFY(QString::fromStdString(t->prompter.shown[1].text).contains("could not be started"));
}

// ---------------------------------------------------------------- forward window

void PhoneWindowsTest::forwardWindowShowsTheSongAndTheSlots() {
  ForwardWindow w(t->ctx(), t->files, runner, names);
  QCOMPARE(w.size(), QSize(394, 219));
  QCOMPARE(w.findChild<QLabel*>("lblSong")->text(), QString("Tune"));
  QCOMPARE(w.fileBox()->count(), 10);
  QCOMPARE(w.fileBox()->currentData().toString(), QString("Other"));
  // Ten slots and, at index 0, the current song. "Tune" therefore appears twice: as the current
  // song and as the content of slot 3.
  QCOMPARE(w.listBox()->count(), 11);
  QCOMPARE(w.listBox()->itemData(0).toString(), QString("Tune"));
  QCOMPARE(w.listBox()->itemData(3).toString(), QString("Tune"));
  QCOMPARE(w.listBox()->currentIndex(), 0);
  // isHidden reads the button's own flag. The window is not shown in this test, so isVisible would
  // be false for every button and prove nothing.
  for (const char* hidden : {"cmdSpeed", "cmdShift", "cmdVol", "cmdNew"}) QVERIFY(button(w, hidden)->isHidden());
  QCOMPARE(usable(w).size(), 8);  // all but Stop's own rule: idle enables everything
  // The listen text of the language file moves to the picture's tip.
  QVERIFY(w.findChild<QGroupBox*>("fraListen")->title().isEmpty());
  QCOMPARE(w.findChild<QLabel*>("pctListen")->toolTip(), QString("Listen"));
  QVERIFY(!button(w, "cmdForwardV")->icon().isNull());
}

void PhoneWindowsTest::sendingAsksBeforeReplacingAnotherSong() {
  t->scenario("result=0\n");
  ForwardWindow w(t->ctx(), t->files, runner, names);
  // Slot 1 holds another song: No sends nothing.
  t->prompter.answers = {Answer::No};
  // The file box starts at index 0, which is slot 1 with "Other" in it, so the question comes up
  // without a selection being made.
  w.sendSong();
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Confirm5"});
  QVERIFY(t->calls().empty());
  QCOMPARE(w.state(), PhoneWindow::State::Idle);

  t->prompter.answers = {Answer::Yes};
  w.sendSong();
  // The third field is the slot counted from 1, so box index 0 is sent as 1. The last field is the
  // path of the file handed over.
  QCOMPARE(t->calls(), std::vector<std::string>{"2|3|1|" + ti()});
  QCOMPARE(readBytes(t->path("sent.ti")), songBytes(t->st));
  QCOMPARE(w.fileBox()->itemData(0).toString(), QString("Tune"));
  QCOMPARE(w.listBox()->itemData(1).toString(), QString("Tune"));

  // An empty slot and a slot with the song's own name ask nothing.
  for (int index : {1, 2}) {
    w.fileBox()->setCurrentIndex(index);
    w.sendSong();
  }
  // Two questions are all from the sends to slot 1, one answered No and one Yes; the loop added
  // none.
  QCOMPARE(t->prompter.keys().size(), size_t(2));
  QCOMPARE(t->calls().back(), "2|3|3|" + ti());
  QCOMPARE(w.fileBox()->itemData(1).toString(), QString("Tune"));
}

// Without a result file the exit code decides: exit 0 counts as sent, exit 1 as a failure, and
// exit 1 also overrules a result of 0. The rows -499 and -500 sit on either side of the border
// between the program's own failures and line errors. A row can add a second scenario line after
// its result, as "none\nexit=1" does.
void PhoneWindowsTest::everyResultClassOfASend_data() {
  QTest::addColumn<QString>("result");
  QTest::addColumn<bool>("sent");
  QTest::addColumn<QString>("message");
  QTest::newRow("no result file") << "none" << true << "";
  QTest::newRow("0") << "0" << true << "";
  QTest::newRow("phone error 3") << "3" << false << "Serial8";
  QTest::newRow("line error -500") << "-500" << false << "Serial3";
  QTest::newRow("own failure -499") << "-499" << false << "Err11";
  QTest::newRow("own failure -1") << "-1" << false << "Err11";
  QTest::newRow("garbage") << "x7" << false << "Err11";
  QTest::newRow("error exit, no result file") << "none\nexit=1" << false << "Err11";
  QTest::newRow("error exit, result 0") << "0\nexit=1" << false << "Err11";
}

void PhoneWindowsTest::everyResultClassOfASend() {
  QFETCH(QString, result);
  QFETCH(bool, sent);
  QFETCH(QString, message);
  t->scenario("result=" + result.toStdString() + "\n");
  ForwardWindow w(t->ctx(), t->files, runner, names);
  w.fileBox()->setCurrentIndex(1);  // empty: no question
  w.sendSong();
  QCOMPARE(t->calls().size(), size_t(1));
  // Index 1 of the file box and index 2 of the list are the same slot 2, and both have to follow
  // the outcome of the send.
  QCOMPARE(w.fileBox()->itemData(1).toString(), sent ? QString("Tune") : QString());
  QCOMPARE(w.listBox()->itemData(2).toString(), sent ? QString("Tune") : QString());
  // An empty message column stands for no message at all, not for a message with an empty key.
  const std::vector<std::string> expected = message.isEmpty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{message.toStdString()};
  QCOMPARE(t->prompter.keys(), expected);
  QCOMPARE(w.state(), PhoneWindow::State::Idle);
}

void PhoneWindowsTest::aSongThatCannotBeConvertedIsNotSent() {
  t->scenario("result=0\n");
  // A file from an earlier transfer. It has to be gone afterwards even though the conversion
  // fails, so that an old song cannot be taken for the current one.
  writeBytes(ti(), "old");
  setSong("  C  2    C  2  ", 1);  // a gap of 192 units
  ForwardWindow w(t->ctx(), t->files, runner, names);
  w.fileBox()->setCurrentIndex(1);
  w.sendSong();
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Err6"});
  QVERIFY(t->calls().empty());
  QVERIFY(!std::filesystem::exists(ti()));
  QCOMPARE(w.fileBox()->itemData(1).toString(), QString());
}

void PhoneWindowsTest::listeningToTheCurrentSongAndStopping() {
  t->scenario("result=0\n");
  // Part 0 keeps its notes, so both parts could sound. With only part 1 listened to, the file sent
  // must have amplitude 0 in channel 0 and more than 0 in channel 1.
  t->st.song.parts[1].notes = "  G  4  ";
  t->st.song.parts[1].volume = 3;
  relayoutSong(t->st);
  t->st.listenParts.fill(false);
  t->st.listenParts[1] = true;
  ForwardWindow w(t->ctx(), t->files, runner, names);
  w.play();
  // 255 stands in the slot field for the current song, which is in no slot; playedSlot gives the
  // same number and the stop sends it back.
  QCOMPARE(t->calls(), std::vector<std::string>{"2|4|255|" + ti()});
  QVERIFY(w.playing());
  QCOMPARE(w.playedSlot(), 255);
  QCOMPARE(w.state(), PhoneWindow::State::Playing);
  QCOMPARE(usable(w), QStringList{"cmdStop"});
  // Only the parts listened to sound.
  const ForwardParseResult sent = parseForwardFile(readBytes(t->path("sent.ti")));
  QCOMPARE(sent.file.steps[0].channels[0].amplitude, 0);
  QVERIFY(sent.file.steps[0].channels[1].amplitude > 0);

  // The phone plays for the song's total time; the window waits that long and a little.
  QVERIFY(w.playEnd().isActive());
  // The total time counts in steps of 20 ms, with half a second added. A total time of 100 would
  // give 100 * 20 + 500 = 2500 ms.
  QCOMPARE(w.playEnd().interval(), static_cast<int>(sent.file.totalTime) * 20 + 500);
  w.stop();
  QCOMPARE(t->calls().back(), std::string("2|6|255"));
  QVERIFY(!w.playing());
  QVERIFY(!w.playEnd().isActive());
  QCOMPARE(usable(w).size(), 8);

  // Left alone, the window is idle again when the song is over, with no stop sent.
  w.play();
  QVERIFY(w.playing());
  const size_t calls = t->calls().size();
  // Restarting the timer with 1 ms brings the end of the song forward, so the test does not have
  // to wait for its real length.
  w.playEnd().start(1);
  QTRY_VERIFY(!w.playing());
  QCOMPARE(w.state(), PhoneWindow::State::Idle);
  QCOMPARE(usable(w).size(), 8);
  // The phone ends the song by itself, so the window only updates its own state and the number of
  // calls stays the same.
  QCOMPARE(t->calls().size(), calls);
}

void PhoneWindowsTest::playingASlotAndAFailedStop() {
  // A result can be set for one operation by its number, the second field of a logged call: here
  // playing a slot (5) succeeds and stopping (6) is refused with 4.
  t->scenario("result.5=0\nresult.6=4\n");
  ForwardWindow w(t->ctx(), t->files, runner, names);
  w.listBox()->setCurrentIndex(3);
  w.play();
  QCOMPARE(t->calls(), std::vector<std::string>{"2|5|3"});
  QCOMPARE(w.playedSlot(), 3);
  QVERIFY(w.playing());

  // A stop the phone refused can be tried again.
  w.stop();
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Serial8"});
  // playing and state are separate: after a refused stop the transfer is over, so the state is
  // Idle, but the phone still sounds, so playing stays true and Stop stays usable.
  QVERIFY(w.playing());
  QCOMPARE(w.state(), PhoneWindow::State::Idle);
  QVERIFY(button(w, "cmdStop")->isEnabled());
  // Replaces the whole scenario file, so the results set for single operations are gone and the
  // next stop succeeds.
  t->scenario("result=0\n");
  w.stop();
  QCOMPARE(t->calls().back(), std::string("2|6|3"));
  QVERIFY(!w.playing());

  // A play that failed leaves the window idle.
  t->scenario("result=-7\n");
  w.play();
  QVERIFY(!w.playing());
  QCOMPARE(w.state(), PhoneWindow::State::Idle);
}

void PhoneWindowsTest::emptySlotsAndSilentSongsAreRefused() {
  t->scenario("result=0\n");
  ForwardWindow w(t->ctx(), t->files, runner, names);
  w.listBox()->setCurrentIndex(2);  // slot 2: empty
  w.play();
  // Starts over with a song that has no notes to play. Together with the empty slot above this
  // gives the expected order of messages: Err9 for the slot, then Err2 once for playing and once
  // for sending.
  newSong(t->st, 2);
  relayoutSong(t->st);
  w.listBox()->setCurrentIndex(0);
  w.play();
  w.sendSong();
  QCOMPARE(t->prompter.keys(), (std::vector<std::string>{"Err9", "Err2", "Err2"}));
  QVERIFY(t->calls().empty());
  QVERIFY(!w.playing());
  QCOMPARE(w.state(), PhoneWindow::State::Idle);
}

void PhoneWindowsTest::deletingASlot() {
  t->scenario("result=0\n");
  ForwardWindow w(t->ctx(), t->files, runner, names);
  t->prompter.answers = {Answer::No};
  w.deleteSong();
  // The question is put together from the text of the language file, a blank, the name in the slot
  // and a question mark.
  QCOMPARE(t->prompter.shown.back().text, t->texts.messages().text("Confirm6") + " Other?");
  QVERIFY(t->calls().empty());
  QCOMPARE(w.fileBox()->itemData(0).toString(), QString("Other"));

  t->prompter.answers = {Answer::Yes};
  w.deleteSong();
  QCOMPARE(t->calls(), std::vector<std::string>{"2|7|1"});
  QCOMPARE(w.fileBox()->itemData(0).toString(), QString());
  QCOMPARE(w.listBox()->itemData(1).toString(), QString());

  // A failed delete still shows the slot as empty.
  t->scenario("result=9\n");
  w.fileBox()->setCurrentIndex(2);
  t->prompter.answers = {Answer::Yes};
  w.deleteSong();
  QCOMPARE(t->prompter.keys().back(), std::string("Serial8"));
  QCOMPARE(w.fileBox()->itemData(2).toString(), QString());
  // The shared names are emptied as well, so a window opened later on the same array would show
  // the slot as empty too.
  QCOMPARE(names[2], std::string());
}

void PhoneWindowsTest::theMelodyButtonOpensTheListenChoice() {
  ForwardWindow w(t->ctx(), t->files, runner, names);
  QString opened;
  // Takes the place of running the dialog, which would wait for a user and hold up the test.
  // Returning 0 is the same as the dialog being rejected.
  w.runModal = [&](QDialog& d) {
    opened = d.objectName();
    return 0;
  };
  button(w, "cmdMelodyV")->click();
  QCOMPARE(opened, QString("ListenPartsDialog"));
}

void PhoneWindowsTest::slotsAreEmptyByTheirMarkAndNamesAsThePhoneKeepsThem() {
  t->scenario("result=0\n");
  // Slot 1 holds a song named like the empty-slot word, slot 3 the current song's
  // name as the phone cut it to 20 characters; the song itself is named "NoFile" too.
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  // Slot 3 gets the first 20 of the 25 letters, A to T. Slot 4 gets A to S and a "!", so it
  // differs only in the 20th character: a comparison of fewer characters would wrongly take it for
  // the same song.
  setNames({"NoFile", "", longName.substr(0, 20), longName.substr(0, 19) + "!"});
  t->st.song.name = "NoFile";
  {
    ForwardWindow w(t->ctx(), t->files, runner, names);
    w.play();  // the current song, not an empty slot
    w.stop();
    w.listBox()->setCurrentIndex(1);
    w.play();
    w.stop();
    // An empty slot is told by its empty mark and not by the word shown for it, so slot 1 is
    // played like any other although its song is called "NoFile".
    QCOMPARE(t->calls(), (std::vector<std::string>{"2|4|255|" + ti(), "2|6|255", "2|5|1", "2|6|1"}));
    QVERIFY(t->prompter.keys().empty());
    // The song "NoFile" in slot 1 is its own name: no question; an empty slot neither.
    for (int index : {0, 1}) {
      w.fileBox()->setCurrentIndex(index);
      w.sendSong();
    }
    QVERIFY(t->prompter.keys().empty());
    QCOMPARE(w.fileBox()->itemText(1), QString("2: NoFile"));
    QCOMPARE(names[1], std::string("NoFile"));
  }
  // The sends above have written "NoFile" into slot 2, so the names are set again before the next
  // window is built.
  setNames({"NoFile", "", longName.substr(0, 20), longName.substr(0, 19) + "!"});
  t->st.song.name = longName;
  {
    ForwardWindow w(t->ctx(), t->files, runner, names);
    // One answer is enough. Slot 3 holds the shortened name of the current song and is sent
    // without a question; slot 4 asks, is refused, and so the last call logged is still the one
    // for slot 3.
    t->prompter.answers = {Answer::No};
    for (int index : {2, 3}) {
      w.fileBox()->setCurrentIndex(index);
      w.sendSong();
    }
    // Only the other song is asked about; the send shows the name the phone keeps.
    QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Confirm5"});
    QCOMPARE(t->calls().back(), "2|3|3|" + ti());
    QCOMPARE(names[2], longName.substr(0, 20));
    QCOMPARE(w.fileBox()->itemText(2), QString::fromStdString("3: " + longName.substr(0, 20)));
    // The name is already cut to 20 characters in the file itself, so what the window shows agrees
    // with what was sent.
    QCOMPARE(parseForwardFile(readBytes(t->path("sent.ti"))).file.name, longName.substr(0, 20));
  }
  // The load window plays and loads a song named "NoFile" and refuses the empty slot.
  setNames({"NoFile"});
  writeBytes(t->path("song.fixture"), songBytes(t->st));
  t->scenario("song=" + t->path("song.fixture") + "\nresult=0\n");
  LoadWindow w(t->ctx(), t->files, runner, names);
  // Slot 2, since this list has no entry for the current song. It is empty and has to be refused
  // with Err9.
  w.listBox()->setCurrentIndex(1);
  w.play();
  QCOMPARE(t->prompter.keys().back(), std::string("Err9"));
  w.fileBox()->setCurrentIndex(0);
  w.loadSong();
  QCOMPARE(t->calls().back(), "2|1|1|" + ti());
  QVERIFY(t->st.loadedFromPhone);
}

// ---------------------------------------------------------------- load window

void PhoneWindowsTest::loadingReplacesTheSong() {
  // A second song state, set apart from the one in the folder, plays the part of the phone's song.
  // It differs in name, speed, shift, part and wave, so each value checked at the end can only
  // have come from the file.
  SongState phoneSong;
  newSong(phoneSong, 0);
  phoneSong.song.name = "Carol";
  phoneSong.song.speed = 2;
  phoneSong.song.shift = -3;
  phoneSong.song.parts[4].notes = "  E  4    G  2  ";
  phoneSong.song.parts[4].volume = 4;
  phoneSong.song.parts[4].wave = 1;
  relayoutSong(phoneSong);
  writeBytes(t->path("song.fixture"), songBytes(phoneSong));
  t->scenario("song=" + t->path("song.fixture") + "\nresult=0\n");

  // Set beforehand so that the check after the next line proves that opening the window clears it.
  // Otherwise an earlier load could pass for a new one.
  t->st.loadedFromPhone = true;
  LoadWindow w(t->ctx(), t->files, runner, names);
  QVERIFY(!t->st.loadedFromPhone);
  QCOMPARE(w.size(), QSize(395, 221));
  QCOMPARE(w.listBox()->count(), 10);
  w.fileBox()->setCurrentIndex(2);
  w.show();
  w.loadSong();
  QCOMPARE(t->calls(), std::vector<std::string>{"2|1|3|" + ti()});
  QVERIFY(t->st.loadedFromPhone);
  QCOMPARE(w.result(), int(QDialog::Accepted));
  QVERIFY(!w.isVisible());
  QCOMPARE(t->st.song.name, std::string("Carol"));
  QCOMPARE(t->st.song.speed, 2);
  QCOMPARE(t->st.song.shift, -3);
  QCOMPARE(t->st.song.parts[4].wave, 1);
  QCOMPARE(t->st.song.parts[4].volume, 2);  // a single volume comes back as level 2
  // The timeline has to be laid out again from the loaded notes; its first cell is now the E of
  // part 4.
  QCOMPARE(t->st.timelines[4].cell(0).note, 'E');
}

// The first two rows have no new file, the next three a damaged one, and the last three a whole
// file with a failing result. So neither a good result nor a good file is enough alone. The words
// in capitals are replaced by fixture paths in the test.
void PhoneWindowsTest::failedLoadsLeaveTheSong_data() {
  QTest::addColumn<QString>("scenario");
  QTest::addColumn<QString>("message");
  QTest::newRow("no Forward.ti") << "result=0\n" << "Err3";
  QTest::newRow("old Forward.ti only") << "result=none\nstale=1\n" << "Err3";
  QTest::newRow("Forward.ti shorter than its header") << "song=SHORT\nresult=0\n" << "Err11";
  QTest::newRow("Forward.ti cut in its steps") << "song=CUT\nresult=0\n" << "Err11";
  QTest::newRow("Forward.ti without its closing step") << "song=NOEND\nresult=0\n" << "Err11";
  QTest::newRow("line error") << "song=WHOLE\nresult=-800\n" << "Err11";
  QTest::newRow("phone error") << "song=WHOLE\nresult=12\n" << "Serial8";
  QTest::newRow("own failure") << "song=WHOLE\nresult=-12\n" << "Err11";
}

void PhoneWindowsTest::failedLoadsLeaveTheSong() {
  QFETCH(QString, scenario);
  QFETCH(QString, message);
  const std::string whole = songBytes(t->st);
  writeBytes(t->path("short.fixture"), whole.substr(0, 47));
  // The end mark takes 2 bytes and the closing step 8, so taking off 6 removes the mark and the
  // last two of the step's four words.
  writeBytes(t->path("cut.fixture"), whole.substr(0, whole.size() - 6));
  writeBytes(t->path("whole.fixture"), whole);
  // The closing step (4 words) and the end mark taken off, W told so: a whole file
  // whose data ends with a note.
  std::string noEnd = whole.substr(0, whole.size() - 10) + std::string(2, '\0');
  // Ten bytes were cut, 8 for the closing step and 2 for the end mark, and the two zero bytes
  // bring the mark back. The count of words has to drop by 4 to match, or the file would be
  // refused as too short and not for its missing closing step. Only this one byte is changed,
  // which works as long as it is at least 4.
  noEnd[44] = static_cast<char>(static_cast<unsigned char>(noEnd[44]) - 4);
  writeBytes(t->path("noend.fixture"), noEnd);
  scenario.replace("SHORT", QString::fromStdString(t->path("short.fixture")))
      .replace("CUT", QString::fromStdString(t->path("cut.fixture")))
      .replace("WHOLE", QString::fromStdString(t->path("whole.fixture")))
      .replace("NOEND", QString::fromStdString(t->path("noend.fixture")));
  t->scenario(scenario.toStdString());
  // Only the row with the old file gets one in place before the transfer. It is a whole, valid
  // song, so it must be refused for its age and not for its content.
  if (scenario.contains("stale")) writeBytes(ti(), whole);

  // The fixtures were made under the name "Tune", so "Mine" shows whether any of a failed load
  // reached the song.
  t->st.song.name = "Mine";
  LoadWindow w(t->ctx(), t->files, runner, names);
  w.show();
  w.loadSong();
  QCOMPARE(t->calls().size(), size_t(1));
  const std::vector<std::string> expected = message.isEmpty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{message.toStdString()};
  QCOMPARE(t->prompter.keys(), expected);
  QVERIFY(!t->st.loadedFromPhone);
  QCOMPARE(t->st.song.name, std::string("Mine"));
  QCOMPARE(t->st.song.parts[0].notes, std::string("  C  4    E  4  "));
  // After a failure the window stays open and idle, ready for another try; only a successful load
  // closes it.
  QVERIFY(w.isVisible());
  QCOMPARE(w.state(), PhoneWindow::State::Idle);
}

void PhoneWindowsTest::closingTheLoadWindowStopsASoundingSlot() {
  t->scenario("result=0\n");
  LoadWindow w(t->ctx(), t->files, runner, names);
  w.listBox()->setCurrentIndex(1);  // slot 2: empty
  w.play();
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Err9"});
  w.listBox()->setCurrentIndex(2);
  w.show();
  w.play();
  QCOMPARE(usable(w), QStringList{"cmdStop"});
  // Closing while a slot sounds has to send the stop first, since the phone would otherwise play
  // on with no window left to stop it. The calls below also show that the empty slot was not asked
  // for.
  w.close();
  QCOMPARE(t->calls(), (std::vector<std::string>{"2|5|3", "2|6|3"}));
  QVERIFY(!w.playing());

  // A stop that fails still ends the playing state here.
  LoadWindow again(t->ctx(), t->files, runner, names);
  again.play();
  t->scenario("result=5\n");
  again.stop();
  // The forward window keeps playing true after the same failure, so that Stop can be tried again.
  // This window lets go, and a stop the phone refuses does not hold it.
  QVERIFY(!again.playing());
}

// ---------------------------------------------------------------- main window commands

void PhoneWindowsTest::forwardCommandChecksListsAndCleansUp() {
  t->scenario("names=" + t->nameFixture({"A", "B"}) + "\nresult=0\n");
  QStringList shown;
  // The folder is passed with a slash at its end, and the check below expects it without one,
  // since file names are joined to it with a slash. The function given last stands in for running
  // the dialog and notes what would have been opened.
  PhoneCommands commands(t->ctx(), QString::fromStdString(t->folder + "/"), nullptr, [&](QDialog& d) {
    shown << d.objectName();
    auto* w = qobject_cast<ForwardWindow*>(&d);
    if (w) shown << w->fileBox()->itemData(1).toString();
    return 0;
  });
  QCOMPARE(commands.files().folder, t->folder);
  commands.sendToPhone();
  QCOMPARE(shown, (QStringList{"ForwardWindow", "B"}));
  // Once the window is closed, the files used for the exchange must be gone, so nothing is left
  // for a later command to misread.
  for (const std::string& f : {t->files.nameFile(), t->files.resultFile(), ti()})
    QVERIFY(!std::filesystem::exists(f));

  // A shift that moves notes out of range stops before the phone is asked.
  t->st.song.shift = 36;  // E4 at index 43
  commands.sendToPhone();
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Err4"});
  // The one call is the listing of the first command; the song is checked before the phone is
  // contacted.
  QCOMPARE(t->calls().size(), size_t(1));

  // In development mode the phone is not asked at all.
  t->st.song.shift = 0;
  shown.clear();
  commands.sendToPhone(true);
  // The name comes from a made-up list and not from the fixture, whose second name is "B", and the
  // count of calls has not grown.
  QCOMPARE(shown, (QStringList{"ForwardWindow", "UnknwonFile1"}));
  QCOMPARE(t->calls().size(), size_t(1));
}

void PhoneWindowsTest::loadCommandTellsOnlyOfItsOwnLoad() {
  writeBytes(t->path("song.fixture"), songBytes(t->st));
  t->scenario("names=" + t->nameFixture({"Tune"}) + "\nsong=" + t->path("song.fixture") + "\nresult=0\n");
  PhoneCommands commands(t->ctx(), QString::fromStdString(t->folder), nullptr, [](QDialog& d) {
    // The load runs where the user would have pressed the button. The function returns 0 even
    // then, so the true expected below has to come from the load itself and not from this return
    // value.
    if (auto* w = qobject_cast<LoadWindow*>(&d)) w->loadSong();
    return 0;
  });
  QVERIFY(commands.loadFromPhone());

  // A list that fails does not repeat the last load.
  t->scenario("result=-900\n");
  // The first load has left its mark in the song state. A command that only looked at that mark
  // would answer true here, although its listing failed and nothing was loaded.
  QVERIFY(!commands.loadFromPhone());
  QCOMPARE(t->prompter.keys(), std::vector<std::string>{"Err11"});
}

// Creates the QApplication that the widgets need and runs the tests on one instance of the class.
// The moc file has to be included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(PhoneWindowsTest)
#include "PhoneWindowsTest.moc"
