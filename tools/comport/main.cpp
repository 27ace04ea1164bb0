// Comport: carries out one phone operation and leaves its result in RtnInf.rtn beside
// itself (docs/phone-protocol.md).
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  nt::ComportSetup setup;
  setup.folder = programFolder(argv[0]);
  setup.log = [](const std::string& line) { std::fprintf(stderr, "Comport: %s\n", line.c_str()); };

  std::snprintf(g_resultPath, sizeof g_resultPath, "%s/RtnInf.rtn", setup.folder.c_str());
  std::snprintf(g_tempPath, sizeof g_tempPath, "%s/RtnInf.rtn.watchdog", setup.folder.c_str());
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGALRM, onWatchdog);
  alarm(kWatchdogSeconds);

  const int code = nt::runComport(std::vector<std::string>(argv + 1, argv + argc), setup);
  return code == 0 ? 0 : 1;
}
