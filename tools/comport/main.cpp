// Comport: carries out one phone operation and leaves its result in RtnInf.rtn in its
// result folder (docs/phone-protocol.md).
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/StateFolders.h"
#include "phone/comport/ComportProgram.h"

namespace {

// The last resort if a wait is ever unbounded: the result file says "no answer" and the
// program ends. Only system calls here, prepared before the alarm can ring.
char g_tempPath[4096];
char g_resultPath[4096];
constexpr unsigned kWatchdogSeconds = 90;

void onWatchdog(int) {
  static const char kText[] = "-500\n";
  const int fd = ::open(g_tempPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    (void)!::write(fd, kText, sizeof kText - 1);
    ::close(fd);
    ::rename(g_tempPath, g_resultPath);
  }
  _exit(1);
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
      "  --folder DIR    write RtnInf.rtn into DIR (default: beside Comport when that\n"
      "                  folder is writable, else the current folder)\n"
      "  --settings DIR  read the port number from DIR/ComInf.ini (default: beside Comport\n"
      "                  when that folder is writable, else $XDG_CONFIG_HOME/ninetone)\n"
      "  --help, --version\n"
      "\n"
      "NINETONE_PORT_<n>=DEVICE takes port n to another device.\n",
      stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string own = programFolder(argv[0]);
  const bool ownWritable = nt::folderWritable(own);
  nt::ComportSetup setup;
  setup.folder = ownWritable ? own : nt::userConfigFolder();
  std::string resultFolder = ownWritable ? own : ".";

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
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGALRM, onWatchdog);
  alarm(kWatchdogSeconds);

  const int code = nt::runComport(std::vector<std::string>(argv + first, argv + argc), setup, resultFolder);
  return code == 0 ? 0 : 1;
}
