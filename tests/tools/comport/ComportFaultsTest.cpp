// Comport when things go wrong: its command line, its settings, a line with nobody or
// something odd on it, and a phone that dies in the middle of a send. Each case ends
// with its code within a bound.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>

#include "ProgramRun.h"

#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "phone/InterchangeFiles.h"
#include "phone/PhoneRig.h"
#include "phone/Transfer.h"
#include "phone/comport/ComportCommand.h"
#include "phone/link/SerialLine.h"

namespace nt {
namespace {

using test::PhoneRig;
using namespace std::chrono_literals;

// Runs the real Comport program against an emulated phone, a silent terminal or no device, and
// judges it mainly by the number it leaves in its result file. A PhoneRig supplies the temporary
// folders and the port setting, and building it points the port number at the rig's link, so it
// comes before the run. op() removes the old result file first, so a number found afterwards
// belongs to that run. The permission case builds its own folder instead, and the killed phone
// case goes through bTransfer, so that the message shown is checked too.
TEST(ComportFaults, badCommandLinesAndFilesGiveSmallNegativeCodes) {
  PhoneRig rig;
  rig.startPhone();
  // This file is only named, never written: the case with slot 12 must fail on the slot number
  // before the missing file could matter.
  const std::string forward = rig.files().forwardFile();
  ASSERT_TRUE(writeFileAtomically(rig.dir.string() + "/huge.ti", std::string(200000, 'x')).ok());
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{}, rtn::kBadArguments},
      {{"2", "8", "1"}, rtn::kBadArguments},
      {{"2", "3", "12", forward}, rtn::kBadSlot},
      {{"2", "1", "3"}, rtn::kNoDataPath},
      {{"2", "3", "1", rig.dir.string() + "/missing.ti"}, rtn::kCannotReadData},
      {{"2", "3", "1", rig.dir.string() + "/huge.ti"}, rtn::kDataTooLarge},
      {{"2", "10", "*", rig.dir.string() + "/no/such/folder/Name.bin"}, rtn::kCannotWriteData},
  };
  for (const Case& c : cases) {
    const auto run = rig.op(c.args);
    // A missing or unreadable result file leaves the optional empty, which equals no code, so the
    // case fails.
    EXPECT_EQ(run.result, c.code) << testing::PrintToString(c.args);
    EXPECT_NE(run.exitCode, 0);
  }
}

TEST(ComportFaults, thePhoneRefusesMalformedSongData) {
  PhoneRig rig;
  rig.startPhone();
  const PhoneFiles files = rig.files();
  ASSERT_TRUE(writeFileAtomically(files.forwardFile(), std::string(60, '\x11')).ok());
  EXPECT_EQ(rig.op(transferArguments(TransferOp::Send, 2, files)).result, 2);
  // The rig is new, so slot 2 began empty; a file here would mean that the phone stored the data
  // before checking it.
  EXPECT_FALSE(std::filesystem::exists(rig.slotFile(2)));
  EXPECT_EQ(rig.op(transferArguments(TransferOp::PlayCurrent, 255, files)).result, 2);
}

TEST(ComportFaults, noPortOrNoDeviceIsACommunicationError) {
  PhoneRig rig;  // no phone started: the link does not exist
  const PhoneFiles files = rig.files();
  auto run = rig.op(transferArguments(TransferOp::List, 0, files));
  EXPECT_EQ(run.result, rtn::kCannotOpenPort);
  // Only the rig's constructor writes this file, so the second run finds no port number and has to
  // report that, not a port that failed to open.
  std::filesystem::remove(rig.app / "ComInf.ini");
  run = rig.op(transferArguments(TransferOp::List, 0, files));
  EXPECT_EQ(run.result, rtn::kNoPortSetting);
}

// Installed and run by hand, Comport keeps to the user's folders as the program does;
// in a build folder (the data beside it) it keeps its files beside itself.
TEST(ComportFaults, runByHandItUsesTheUsersFoldersWhenInstalled) {
  namespace fs = std::filesystem;
  const fs::path dir = test::makeTempDir();
  struct Layout {
    const char* name;
    fs::path program, data;
    bool beside;
  };
  const Layout layouts[] = {
      {"installed", dir / "prefix/libexec/ninetone",
       fs::path((dir / "prefix/libexec/ninetone").string() + NT_REL_DATADIR_FROM_LIBEXEC) / "Language", false},
      {"build folder", dir / "build/app", dir / "build/app/Language", true},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    fs::create_directories(l.program);
    fs::create_directories(l.data);
    fs::copy_file(NT_COMPORT_PATH, l.program / "Comport", fs::copy_options::overwrite_existing);
    const fs::path config = dir / "config", work = dir / "work";
    fs::create_directories(config / "ninetone");
    fs::create_directories(work);
    const std::string settings = "[Setting]\r\nComPort=5\r\n";
    ASSERT_TRUE(writeFileAtomically((config / "ninetone/ComInf.ini").string(), settings).ok());
    if (l.beside) {
      ASSERT_TRUE(writeFileAtomically((l.program / "ComInf.ini").string(), "[Setting]\r\nComPort=6\r\n").ok());
    }
    // Port 5 leads nowhere, port 6 to a file that is no serial line: the code tells
    // which setting was read.
    const test::RunResult r = test::runProgram(
        {"/usr/bin/env", "-C", work.string(), "XDG_CONFIG_HOME=" + config.string(),
         "NINETONE_PORT_5=" + (dir / "nothing").string(), "NINETONE_PORT_6=" + (dir / "work").string(),
         (l.program / "Comport").string(), "2", "5", "1"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const fs::path result = (l.beside ? l.program : work) / "RtnInf.rtn";
    std::string code;
    EXPECT_TRUE(readWholeFile(result.string(), code)) << result;
    EXPECT_EQ(code, std::to_string(rtn::kCannotOpenPort) + "\n");
    EXPECT_NE(r.err.find(l.beside ? "port 6" : "port 5"), std::string::npos) << r.err;
    EXPECT_EQ(fs::exists(l.program / "RtnInf.rtn"), l.beside);
    EXPECT_EQ(fs::exists(work / "RtnInf.rtn"), !l.beside);
    fs::remove_all(work);
  }
  fs::remove_all(dir);
}

// Another program holding the port (a modem manager probing it) is not talked over.
TEST(ComportFaults, aPortHeldByAnotherProgramIsNotShared) {
  PhoneRig rig;
  rig.startPhone();
  const int held = ::open(rig.link().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(held, 0);
  // The lock belongs to the open file, and Comport inherits a copy of the descriptor. op() waits
  // until Comport has ended, so the close below drops the last copy and frees the port.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  auto run = rig.op(transferArguments(TransferOp::List, 0, rig.files()));
  EXPECT_EQ(run.result, rtn::kCannotOpenPort);
  EXPECT_NE(rig.comportErrors().find("in use by another program"), std::string::npos) << rig.comportErrors();
  ::close(held);
  run = rig.op(transferArguments(TransferOp::List, 0, rig.files()));
  EXPECT_EQ(run.result, rtn::kOk) << rig.comportErrors();
  // Comport's own hold ends with it: the next one gets the port again.
  run = rig.op(transferArguments(TransferOp::List, 0, rig.files()));
  EXPECT_EQ(run.result, rtn::kOk) << rig.comportErrors();
}

// A device the user may not open is told apart from a missing one, with the way out.
TEST(ComportFaults, aDeviceThisUserMayNotOpenSaysSo) {
  char name[] = "/tmp/nt_denied_XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  // mkdtemp opens the folder to its owner alone. It is widened here because the run as another
  // user must still write RtnInf.rtn into it.
  const std::string dir = name;
  ::chmod(dir.c_str(), 0777);
  ASSERT_TRUE(writeFileAtomically(dir + "/ComInf.ini", "[Setting]\r\nComPort=13\r\n").ok());
  ::chmod((dir + "/ComInf.ini").c_str(), 0644);
  const std::string device = dir + "/ttyDenied";
  ASSERT_TRUE(writeFileAtomically(device, "").ok());
  ::chmod(device.c_str(), 0600);
  ::setenv("NINETONE_PORT_13", device.c_str(), 1);
  std::vector<std::string> argv;
  // Mode 0600 keeps user 65534 out of a file that root owns. Without root the file belongs to the
  // very user who runs Comport, so it loses all its mode bits instead.
  if (::geteuid() == 0) {
    // Root opens anything: the check runs as nobody.
    argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  } else {
    ::chmod(device.c_str(), 0);
  }
  for (const std::string& a : {std::string(NT_COMPORT_PATH), std::string("--folder"), dir, std::string("--settings"),
                              dir, std::string("2"), std::string("7"), std::string("1")})
    argv.push_back(a);
  const test::RunResult r = test::runProgram(argv);
  std::string result;
  readWholeFile(dir + "/RtnInf.rtn", result);
  EXPECT_EQ(result, std::to_string(rtn::kNoPermission) + "\n") << r.err;
  EXPECT_NE(r.err.find("dialout"), std::string::npos) << r.err;
  std::filesystem::remove_all(dir);
}

TEST(ComportFaults, aLineNobodyAnswersEndsWithNoAnswer) {
  PhoneRig rig;
  // A pseudo-terminal with nothing behind it, linked where the phone would be.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  // The other end of a pseudo-terminal cannot be opened until it is granted and unlocked. The
  // master then stays open through the run: closed early, it would hang up the line, and the
  // silence would become another failure.
  ASSERT_EQ(unlockpt(master), 0);
  std::filesystem::create_symlink(ptsname(master), rig.link());
  const auto run = rig.op(transferArguments(TransferOp::List, 0, rig.files()), 20s);
  ::close(master);
  EXPECT_EQ(run.result, rtn::kNoAnswer) << rig.comportErrors();
  // The 20 s above only stop a Comport that hangs; this tighter bound shows that it gives up by
  // itself.
  EXPECT_LT(run.took, 10s);
}

TEST(ComportFaults, aPhoneThatAnswersWronglyGivesTheRightCode) {
  struct Case {
    const char* fault;
    int code;
  } cases[] = {
      {"garbage", rtn::kBrokenAnswer},
      {"corrupt", rtn::kBrokenAnswer},
      {"silent", rtn::kNoAnswer},
      {"at-only", rtn::kNotAPhone},
      // Replies to another request, without end: the reply's time still holds.
      {"babble", rtn::kBrokenAnswer},
  };
  for (const Case& c : cases) {
    PhoneRig rig;
    rig.startPhone({"--fault", c.fault});
    const auto run = rig.op(transferArguments(TransferOp::List, 0, rig.files()), 30s);
    EXPECT_EQ(run.result, c.code) << c.fault << "\n" << rig.comportErrors();
    EXPECT_LT(run.took, 15s) << c.fault;
    EXPECT_FALSE(std::filesystem::exists(rig.files().nameFile())) << c.fault;
  }
}

// Starts the phone on a 19200-baud line with a small song in slot 5 and returns the
// slot's bytes.
std::string slowPhoneWithAnOldSong(PhoneRig& rig) {
  rig.startPhone({"--baud", "19200"});
  const PhoneFiles files = rig.files();
  EXPECT_TRUE(writeForwardFile(files.forwardFile(), test::bigSong(2, "Old")).ok());
  EXPECT_EQ(rig.op(transferArguments(TransferOp::Send, 5, files)).result, 0);
  const std::string old = rig.read(rig.slotFile(5));
  EXPECT_FALSE(old.empty());
  return old;
}

// A refusal whose text would clear the terminal, fake a last line and fill the screen
// reaches the diagnostics as one short line with every control written out.
TEST(ComportFaults, aHostileRefusalIsOneShortHarmlessLine) {
  PhoneRig rig;
  rig.startPhone({"--fault", "hostile"});
  const auto run = rig.op(transferArguments(TransferOp::Delete, 4, rig.files()));
  EXPECT_EQ(run.result, 1);
  const std::string err = rig.comportErrors();
  std::vector<std::string> lines;
  for (size_t at = 0; at < err.size();) {
    const size_t end = err.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "the output ends inside a line";
    lines.push_back(err.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_LT(line.size(), 160u) << line;
    for (char ch : line) ASSERT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) << line;
    EXPECT_NE(line, "Comport: done");
  }
  EXPECT_EQ(lines.back().rfind("Comport: the phone refused: \\x1B[2J\\x1B]0;owned\\x07slot\\x0D\\x0AComport: done", 0), 0u)
      << lines.back();
  EXPECT_EQ(lines.back().substr(lines.back().size() - 7), "... (1)");
}

// Stopped as the program's Cancel stops it, Comport ends at once, gives the port back
// and leaves no file behind but its result; the slot holds a whole song, the old one or
// the new (on a pseudo-terminal the bytes already written still reach the phone), and
// the next run works.
TEST(ComportFaults, aStopInTheMiddleOfASendLeavesThePortAndTheSlotSound) {
  PhoneRig rig;
  const std::string old = slowPhoneWithAnOldSong(rig);
  const PhoneFiles files = rig.files();
  const std::string big = forwardFileBytes(test::bigSong(100));
  ASSERT_TRUE(writeFileAtomically(files.forwardFile(), big).ok());
  const size_t logged = rig.read(rig.log()).size();

  std::vector<std::string> argv{(rig.app / "Comport").string()};
  for (const std::string& a : transferArguments(TransferOp::Send, 5, files)) argv.push_back(a);
  std::filesystem::remove(files.resultFile());
  const pid_t pid = PhoneRig::spawn(argv, (rig.dir / "comport.err").string());
  std::this_thread::sleep_for(1000ms);  // inside the three seconds the song takes
  const auto start = std::chrono::steady_clock::now();
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::string result;
  ASSERT_TRUE(readWholeFile(files.resultFile(), result));
  EXPECT_EQ(result, "-500\n");
  EXPECT_NE(rig.comportErrors().find("stopped before the end"), std::string::npos) << rig.comportErrors();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(rig.app)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ComInf.ini", "Comport", "Forward.ti", "RtnInf.rtn"}));
  EXPECT_EQ(rig.read(files.forwardFile()), big);
  // The port is not left exclusive, which would turn away every later run but root's.
  const int fd = ::open(rig.link().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  int exclusive = -1;
  ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(fd);

  // Once the phone is through with what reached it (the song, or a frame cut short),
  // the slot holds one whole song.
  auto through = [&] {
    const std::string log = rig.read(rig.log()).substr(logged);
    return log.find("send slot 5") != std::string::npos || log.find("malformed") != std::string::npos;
  };
  const auto end = std::chrono::steady_clock::now() + 15s;
  while (!through() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(through()) << rig.read(rig.log());
  std::this_thread::sleep_for(300ms);  // its reply, to nobody, leaves the line
  const std::string slot = rig.read(rig.slotFile(5));
  EXPECT_TRUE(slot == old || slot == big) << rig.read(rig.log()).substr(logged);
  EXPECT_EQ(rig.op(transferArguments(TransferOp::List, 0, files)).result, 0) << rig.comportErrors();
}

TEST(ComportFaults, aPhoneKilledDuringASendLeavesTheOldSongAndSaysTheLineClosed) {
  PhoneRig rig;
  // At 19200 baud the big song takes about six seconds on the line.
  const std::string old = slowPhoneWithAnOldSong(rig);
  const PhoneFiles files = rig.files();

  const ForwardFile big = test::bigSong(400);
  ASSERT_GT(forwardFileBytes(big).size(), 12000u);
  ASSERT_TRUE(writeForwardFile(files.forwardFile(), big).ok());
  std::thread killer([&] {
    std::this_thread::sleep_for(800ms);
    rig.stopPhone(SIGKILL);
  });
  test::SpawnRunner runner((rig.dir / "comport.err").string());
  MessageTable texts;
  ScriptedPrompter prompter;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(transferWithPhone({files, runner, texts, prompter}, TransferOp::Send, 5));
  const auto took = std::chrono::steady_clock::now() - start;
  killer.join();

  EXPECT_EQ(prompter.keys(), std::vector<std::string>{"Serial6"});
  std::string result;
  ASSERT_TRUE(readWholeFile(files.resultFile(), result));
  EXPECT_LT(parseResultFile(result).value, -499) << rig.comportErrors();
  EXPECT_LT(took, 5s);
  EXPECT_EQ(rig.read(rig.slotFile(5)), old) << "the slot holds the old song, whole";
  for (const auto& entry : std::filesystem::directory_iterator(rig.slotDir))
    EXPECT_EQ(entry.path().extension(), ".ti") << "a half-written file was left: " << entry.path();
}

}  // namespace
}  // namespace nt
