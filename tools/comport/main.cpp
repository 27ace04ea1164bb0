// Comport: carries out one phone operation and leaves its result in RtnInf.rtn in its
// result folder (docs/phone-protocol.md).
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/StateFolders.h"
#include "phone/PortMapping.h"
#include "phone/comport/ComportProgram.h"

namespace {

// The end of a run cut short, by the watchdog (the last resort if a wait is ever
// unbounded) or by a stop signal (the program's Cancel, Ctrl-C): the port is given
// back as a normal close gives it, the result file says "no answer" and the program
// ends. Only system calls here, on paths prepared before any signal can come.
char g_tempPath[4096];
char g_resultPath[4096];
volatile sig_atomic_t g_lineFd = -1;
constexpr unsigned kWatchdogSeconds = 90;

void say(const char* text, size_t size) { (void)!::write(2, text, size); }

void onStop(int signal) {
  if (const int fd = g_lineFd; fd >= 0) {
    // Unsent bytes are dropped, so the phone sees a frame cut short and keeps its slot.
    ::tcflush(fd, TCOFLUSH);
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
  }
  static const char kTimeUp[] = "Comport: no end within 90 s (-500)\n";
  static const char kStopped[] = "Comport: stopped before the end (-500)\n";
  if (signal == SIGALRM) say(kTimeUp, sizeof kTimeUp - 1);
  else say(kStopped, sizeof kStopped - 1);
  static const char kText[] = "-500\n";
  const int fd = ::open(g_tempPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    (void)!::write(fd, kText, sizeof kText - 1);
    ::close(fd);
    ::rename(g_tempPath, g_resultPath);
  }
  _exit(1);
}

constexpr int kStopSignals[] = {SIGALRM, SIGTERM, SIGINT, SIGHUP};

// Once the outcome is known the run goes to its end: a stop that comes now waits
// and is lost with the program.
void holdStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kStopSignals) sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

std::string programFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path().string();
}

void printHelp() {
  std::fputs(
      "usage: Comport [--folder DIR] [--settings DIR] 2 OPERATION SLOT [PATH]\n"
      "\n"
      "Carries out one phone operation over the serial port and writes its result code\n"
      "into RtnInf.rtn. Operations: 10 list (SLOT *, PATH of Name.bin), 3 send, 4 play the\n"
      "song of PATH (SLOT 255), 5 play a slot, 6 stop, 7 delete, 1 load (PATH of Forward.ti).\n"
      "\n"
      "  --folder DIR    write RtnInf.rtn into DIR (default: the current folder; beside\n"
      "                  Comport in a build folder it can write)\n"
      "  --settings DIR  read the port number from DIR/ComInf.ini (default:\n"
      "                  $XDG_CONFIG_HOME/ninetone; beside Comport in a build folder it\n"
      "                  can write)\n"
      "  --help, --version\n"
      "\n"
      "The port number of ComInf.ini (section Setting, key ComPort) names the device:\n",
      stdout);
  std::fputs(nt::portRangesText("  ").c_str(), stdout);
  std::fputs("NINETONE_PORT_<n>=DEVICE takes port n to another device.\n", stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string own = programFolder(argv[0]);
  // In a build folder the settings and the result are beside Comport, as the program
  // keeps them there. Installed (or where it cannot write), run by hand, it reads the
  // user's settings and leaves its result in the current folder.
  const bool besideItself = !nt::runsInstalled(own, NT_REL_DATADIR_FROM_LIBEXEC) && nt::folderWritable(own);
  nt::ComportSetup setup;
  setup.folder = besideItself ? own : nt::userConfigFolder();
  std::string resultFolder = besideItself ? own : ".";

  // Options come before the operation; the operation's own arguments stay as they are.
  int first = 1;
  for (; first < argc; ++first) {
    const std::string a = argv[first];
    if (a == "--help" || a == "-h") {
      printHelp();
      return 0;
    }
    if (a == "--version") {
      std::printf("Comport %s\n", NT_VERSION);
      return 0;
    }
    if ((a == "--folder" || a == "--settings") && first + 1 < argc) {
      (a == "--folder" ? resultFolder : setup.folder) = argv[++first];
      continue;
    }
    break;
  }
  setup.log = [](const std::string& line) { std::fprintf(stderr, "Comport: %s\n", line.c_str()); };

  std::snprintf(g_resultPath, sizeof g_resultPath, "%s/RtnInf.rtn", resultFolder.c_str());
  std::snprintf(g_tempPath, sizeof g_tempPath, "%s/RtnInf.rtn.watchdog", resultFolder.c_str());
  setup.lineOpened = [](int fd) { g_lineFd = fd; };
  setup.finishing = holdStopSignals;
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction stop {};
  stop.sa_handler = onStop;
  sigemptyset(&stop.sa_mask);
  for (int s : kStopSignals) sigaddset(&stop.sa_mask, s);
  for (int s : kStopSignals) sigaction(s, &stop, nullptr);
  alarm(kWatchdogSeconds);

  const int code = nt::runComport(std::vector<std::string>(argv + first, argv + argc), setup, resultFolder);
  return code == 0 ? 0 : 1;
}
