// Comport against ninetone-phone, both real programs, every operation the program uses.
#include <gtest/gtest.h>

#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "phone/ForwardConversion.h"
#include "phone/ForwardReading.h"
#include "phone/InterchangeFiles.h"
#include "phone/PhoneFormat.h"
#include "phone/Transfer.h"
#include "phone/PhoneRig.h"
#include "ProgramRun.h"
#include "phone/comport/ComportCommand.h"
#include "song/SongFile.h"

namespace nt {
namespace {

using test::PhoneRig;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the real Comport program against the real phone program and checks the result codes, the
// slot files and the phone's log. The usual path is a round trip: a song is laid out, written as
// the forward file, sent to a slot, loaded back and compared byte for byte with what was sent.
// Sending and loading share that one forward file, so a test removes it before a load; otherwise
// the bytes left over from the send would pass for loaded ones. The last test takes the program's
// own transfer functions instead, and looks at the messages they show.
SongState sampleSong(const std::string& file) {
  SongState st;
  newSong(st, 2);
  EXPECT_TRUE(readSongFile(st, std::string(NT_SOURCE_DIR) + "/data/Sample/" + file).ok()) << file;
  relayoutSong(st);
  return st;
}

// Writes Forward.ti as the forward window does; returns its bytes.
std::string writeForward(const PhoneFiles& files, const SongState& st) {
  ForwardFile f;
  EXPECT_EQ(makeForwardData(st, true, f), kForwardOk);
  EXPECT_TRUE(writeForwardFile(files, f).ok());
  // Built from the data in memory, not read back from disk, so a caller comparing a slot with it
  // also checks the written file.
  return forwardFileBytes(f);
}

std::vector<std::string> args(TransferOp op, int slot, const PhoneFiles& files) {
  return transferArguments(op, slot, files);
}

// The installed layout: Comport's folder is not where the settings and the run's files
// are, and it is told so; nothing lands beside it.
TEST(ComportEndToEnd, theFoldersItIsToldHoldEverythingItReadsAndWrites) {
  PhoneRig rig;
  rig.startPhone();
  const fs::path settings = rig.dir / "config", run = rig.dir / "run";
  fs::create_directories(settings);
  fs::create_directories(run);
  // Moved, not copied: no settings are left beside Comport, and the program is alone in its
  // folder, which the listing further down relies on.
  fs::rename(rig.app / "ComInf.ini", settings / "ComInf.ini");
  // Three plain strings in a fixed order: the run's folder, the settings folder, the program.
  // Swapped ones would still compile.
  const PhoneFiles files(run.string(), settings.string(), (rig.app / "Comport").string());

  const std::string chime = writeForward(files, sampleSong("Chime.sng"));
  std::vector<std::string> argv{files.program()};
  // Send has to come first, since the name file that List writes is expected to show the song in
  // slot 2.
  for (TransferOp op : {TransferOp::Send, TransferOp::List}) {
    std::vector<std::string> a = argv;
    for (const std::string& x : args(op, 2, files)) a.push_back(x);
    // Without this the second round could read the "0" the first one left and pass though Comport
    // wrote nothing.
    fs::remove(files.resultFile());
    const test::RunResult r = test::runProgram(a);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(rig.read(files.resultFile()), "0\n");
  }
  EXPECT_EQ(rig.read(rig.slotFile(2)), chime);
  // Slots count from 1 and the names from 0, so slot 2 is entry 1.
  EXPECT_EQ(slotNamesForDisplay(parseNameFile(rig.read(files.nameFile())).names)[1], "Chime");
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(rig.app)) beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"Comport"});

  // Without a port setting where it is told to look, it says so in the run's folder.
  fs::remove(settings / "ComInf.ini");
  // argv still holds the program alone, because each round above added its arguments to a copy.
  std::vector<std::string> a = argv;
  for (const std::string& x : args(TransferOp::Delete, 2, files)) a.push_back(x);
  test::runProgram(a);
  // The result file was not removed this time: it holds the "0" of the List until this run
  // replaces it.
  EXPECT_EQ(rig.read(files.resultFile()), std::to_string(rtn::kNoPortSetting) + "\n");
}

TEST(ComportEndToEnd, everyOperationOfTheProgramAgainstThePhone) {
  PhoneRig rig;
  rig.startPhone();
  const PhoneFiles files = rig.files();

  auto run = rig.op(args(TransferOp::List, 0, files));
  EXPECT_EQ(run.result, 0) << rig.comportErrors();
  // 400 bytes for ten slots make 40 a slot, all zero while the slot is empty.
  EXPECT_EQ(rig.read(files.nameFile()), std::string(400, '\0')) << "ten empty slots";

  const std::string chime = writeForward(files, sampleSong("Chime.sng"));
  run = rig.op(args(TransferOp::Send, 3, files));
  EXPECT_EQ(run.result, 0) << rig.comportErrors();
  EXPECT_EQ(rig.read(rig.slotFile(3)), chime);

  run = rig.op(args(TransferOp::List, 0, files));
  EXPECT_EQ(run.result, 0);
  const NameFileResult names = parseNameFile(rig.read(files.nameFile()));
  ASSERT_TRUE(names.ok);
  // Entry 2 is slot 3, just filled; entry 3 is slot 4, still empty and therefore displayed as
  // "NoFile".
  EXPECT_EQ(slotNamesForDisplay(names.names)[2], "Chime");
  EXPECT_EQ(slotNamesForDisplay(names.names)[3], "NoFile");

  std::filesystem::remove(files.forwardFile());
  run = rig.op(args(TransferOp::Load, 3, files));
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(rig.read(files.forwardFile()), chime);

  run = rig.op(args(TransferOp::PlaySlot, 3, files));
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(std::filesystem::exists(rig.slotDir / "slot03.wav"));
  run = rig.op(args(TransferOp::Stop, 3, files));
  EXPECT_EQ(run.result, 0);

  // Replaces Chime in the forward file, which from here on exists only in slot 3; the current song
  // is played without being stored in a slot.
  writeForward(files, sampleSong("LittleWaltz.sng"));
  run = rig.op(args(TransferOp::PlayCurrent, kCurrentSongSlot, files));
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(std::filesystem::exists(rig.slotDir / "current.wav"));
  run = rig.op(args(TransferOp::Stop, kCurrentSongSlot, files));
  EXPECT_EQ(run.result, 0);

  run = rig.op(args(TransferOp::Delete, 3, files));
  EXPECT_EQ(run.result, 0);
  EXPECT_FALSE(std::filesystem::exists(rig.slotFile(3)));

  // The phone refuses an empty slot: a code above 0, and no data file.
  std::filesystem::remove(files.forwardFile());
  run = rig.op(args(TransferOp::Load, 3, files));
  EXPECT_EQ(run.result, 1);
  EXPECT_FALSE(std::filesystem::exists(files.forwardFile()));
  EXPECT_EQ(rig.op(args(TransferOp::PlaySlot, 3, files)).result, 1);

  // The log is read once, after the last operation. Each text is looked for on its own, so their
  // order is not checked; the last one comes from the refusals just above.
  const std::string log = rig.read(rig.log());
  for (const char* line : {"list: ok", "send slot 3 'Chime'", "load slot 3", "play slot 3", "stop slot 3: stopped slot03",
                           "play current song", "stop current song", "delete slot 3", "slot 3 is empty"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " missing from the phone's log:\n" << log;
}

TEST(ComportEndToEnd, aSongSentAndLoadedBackIsTheSameSong) {
  PhoneRig rig;
  rig.startPhone();
  const PhoneFiles files = rig.files();
  const SongState sent = sampleSong("NineVoices.sng");
  const std::string bytes = writeForward(files, sent);
  ASSERT_EQ(rig.op(args(TransferOp::Send, 10, files)).result, 0);
  std::filesystem::remove(files.forwardFile());
  ASSERT_EQ(rig.op(args(TransferOp::Load, 10, files)).result, 0);

  SongState loaded;
  newSong(loaded, 2);
  MessageTable texts;
  ScriptedPrompter prompter;
  // The steps after reading keep this order: the notes are made from the timelines the file gave,
  // and only then is the song laid out.
  ASSERT_TRUE(readForwardFile(loaded, files.forwardFile(), texts, prompter));
  notesFromTimelines(loaded);
  relayoutSong(loaded);
  EXPECT_EQ(loaded.song.name, sent.song.name);
  EXPECT_EQ(loaded.song.speed, sent.song.speed);
  EXPECT_EQ(loaded.song.shift, sent.song.shift);
  EXPECT_EQ(loaded.song.rhythmNumerator, sent.song.rhythmNumerator);
  EXPECT_EQ(loaded.song.rhythmDenominator, sent.song.rhythmDenominator);
  for (int k = 0; k < kPartCount; ++k) {
    const MelodyPart &a = sent.song.parts[k], &b = loaded.song.parts[k];
    // Only parts that have notes must bring their sound settings back; what an empty part holds
    // after loading is left open.
    if (a.notes.empty()) continue;
    EXPECT_EQ(b.wave, a.wave) << "part " << k + 1;
    EXPECT_EQ(b.attack, a.attack) << "part " << k + 1;
    EXPECT_EQ(b.decay, a.decay) << "part " << k + 1;
    EXPECT_EQ(b.release, a.release) << "part " << k + 1;
    EXPECT_EQ(b.sustain, a.sustain) << "part " << k + 1;
  }
  // Sent again, the loaded song gives the phone the very same bytes.
  ForwardFile again;
  // The note texts are not compared above; a note changed on the way would show here, as different
  // bytes.
  ASSERT_EQ(makeForwardData(loaded, true, again), kForwardOk);
  EXPECT_EQ(forwardFileBytes(again), bytes);
}

TEST(ComportEndToEnd, aMutedMelodyOneOfSixteenthsIsTakenAndLoadsWhole) {
  // At speed 4 with release 2 its sixteenths go out as silent length-1 entries on
  // channel 0, shaped like the closing step.
  SongState sent;
  // Part 0 is given no volume below, while part 1 is set to 2: its silence comes from what newSong
  // leaves.
  newSong(sent, 0);
  sent.song.name = "Muted";
  sent.song.speed = 4;
  sent.song.parts[0].notes = "  C 16    D 16    E 16    F 16    G  4  ";
  sent.song.parts[0].release = 2;
  sent.song.parts[1].notes = "  R  4    A  4    B  4  ";
  sent.song.parts[1].volume = 2;
  relayoutSong(sent);
  PhoneRig rig;
  rig.startPhone();
  const PhoneFiles files = rig.files();
  const std::string bytes = writeForward(files, sent);
  ASSERT_EQ(rig.op(args(TransferOp::Send, 2, files)).result, 0) << rig.comportErrors();
  std::filesystem::remove(files.forwardFile());
  ASSERT_EQ(rig.op(args(TransferOp::Load, 2, files)).result, 0) << rig.comportErrors();

  SongState loaded;
  newSong(loaded, 2);
  MessageTable texts;
  ScriptedPrompter prompter;
  ASSERT_TRUE(readForwardFile(loaded, files.forwardFile(), texts, prompter));
  notesFromTimelines(loaded);
  relayoutSong(loaded);
  // Each note takes 8 characters, so the five notes sent are 40. Part 0 lasts four sixteenths and
  // a quarter, two quarters in all, against three in part 1; the loaded text may go on after its
  // own notes, and only the first 40 characters are compared.
  EXPECT_EQ(loaded.song.parts[0].notes.substr(0, 40), sent.song.parts[0].notes);
  EXPECT_EQ(loaded.song.parts[1].notes, sent.song.parts[1].notes);
  ForwardFile again;
  ASSERT_EQ(makeForwardData(loaded, true, again), kForwardOk);
  EXPECT_EQ(forwardFileBytes(again), bytes);
}

TEST(ComportEndToEnd, slotsSurviveARestartOfThePhone) {
  PhoneRig rig;
  rig.startPhone();
  const PhoneFiles files = rig.files();
  const std::string chime = writeForward(files, sampleSong("Chime.sng"));
  ASSERT_EQ(rig.op(args(TransferOp::Send, 1, files)).result, 0);
  rig.stopPhone();
  EXPECT_FALSE(std::filesystem::exists(rig.link())) << "the phone removes its link when it ends";

  // The same rig, so the new phone process works on the slot folder the first one filled.
  rig.startPhone();
  std::filesystem::remove(files.forwardFile());
  ASSERT_EQ(rig.op(args(TransferOp::Load, 1, files)).result, 0);
  EXPECT_EQ(rig.read(files.forwardFile()), chime);
}

TEST(ComportEndToEnd, theProgramJudgesTheResultsOfTheRealTransfer) {
  PhoneRig rig;
  rig.startPhone();
  const PhoneFiles files = rig.files();
  test::SpawnRunner runner((rig.dir / "comport.err").string());
  MessageTable texts;
  ScriptedPrompter prompter;
  TransferContext ctx{files, runner, texts, prompter};

  PhoneSlotNames names;
  ASSERT_TRUE(listPhoneSlots(ctx, names));
  EXPECT_EQ(names[0], "");
  EXPECT_FALSE(transferWithPhone(ctx, TransferOp::PlaySlot, 2)) << "an empty slot";
  // The one key also shows that the successful listing before it displayed no message. The phone's
  // refusal of an empty slot, code 1, is what becomes Serial8.
  EXPECT_EQ(prompter.keys(), std::vector<std::string>{"Serial8"});

  rig.stopPhone();
  // The prompter collects what it is shown; uncleared, Serial8 would still stand before the next
  // key.
  prompter.shown.clear();
  EXPECT_FALSE(listPhoneSlots(ctx, names)) << "nobody on the line";
  // The phone's link is gone with it: no device at the port.
  EXPECT_EQ(prompter.keys(), std::vector<std::string>{"Serial0"});
}

}  // namespace
}  // namespace nt
