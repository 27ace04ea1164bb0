// ninetone-phone: a phone with ten song slots on a pseudo-terminal. It answers the
// port search, stores, lists, loads and deletes songs, and plays them with the
// phone's tone generator (docs/phone-protocol.md).
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "phone/emu/PhonePlayer.h"
#include "phone/emu/PhoneServer.h"
#include "phone/emu/PhoneSession.h"
#include "phone/emu/PseudoTerminal.h"
#include "phone/emu/SlotStore.h"

namespace {

// Set by the signal handler and handed to servePhone, which main leaves through the orderly
// shutdown below. The handler does nothing else, as little more is allowed inside one.
std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

// Writes to stderr, which leaves stdout to the "ready" line, and returns the exit status for main
// to pass on.
int usage() {
  std::fputs(
      "usage: ninetone-phone LINK --slots DIR [--wav DIR] [--log FILE] [--no-sound]\n"
      "                      [--baud N] [--fault at-only|silent|garbage|corrupt|hostile|babble]\n"
      "  LINK      path made a link to the phone's pseudo-terminal; point a port at it\n"
      "            with NINETONE_PORT_<n>=LINK\n"
      "  --slots   folder of the ten slots (kept across restarts)\n"
      "  --wav     folder for the rendered WAV of each song played (default: --slots)\n"
      "  --log     file the operations are appended to (they also go to stderr)\n"
      "  --baud    take and send bytes no faster than a serial line of this speed\n"
      "  --fault   misbehave, to test the other side\n",
      stderr);
  return 2;
}

// Stays null without --log; logLine then writes to stderr only.
FILE* g_log = nullptr;

// Stamps each line with the UTC time of day, without a date. The flush puts the line in the file
// at once, so it can be read while the phone runs.
void logLine(const std::string& line) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
  std::fprintf(stderr, "ninetone-phone %s %s\n", stamp, line.c_str());
  if (g_log != nullptr) {
    std::fprintf(g_log, "%s %s\n", stamp, line.c_str());
    std::fflush(g_log);
  }
}

// Changes fault only for a known name; an unknown one returns false, which main answers with the
// usage text.
bool faultOf(const std::string& name, nt::PhoneFault& fault) {
  if (name == "at-only") fault = nt::PhoneFault::AtOnly;
  else if (name == "silent") fault = nt::PhoneFault::Silent;
  else if (name == "garbage") fault = nt::PhoneFault::Garbage;
  else if (name == "corrupt") fault = nt::PhoneFault::Corrupt;
  else if (name == "hostile") fault = nt::PhoneFault::Hostile;
  else if (name == "babble") fault = nt::PhoneFault::Babble;
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string link, slots, wav, logPath;
  bool sound = true;
  int baud = 0;
  nt::PhoneSessionOptions options;
  // An option that needs a value takes the next argument whatever it looks like. As the last
  // argument it has none, matches no branch and ends in usage, as does a second bare word once
  // LINK is set.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--slots" && hasValue) slots = argv[++i];
    else if (a == "--wav" && hasValue) wav = argv[++i];
    else if (a == "--log" && hasValue) logPath = argv[++i];
    else if (a == "--baud" && hasValue) baud = std::atoi(argv[++i]);
    else if (a == "--fault" && hasValue) {
      if (!faultOf(argv[++i], options.fault)) return usage();
    } else if (a == "--no-sound") sound = false;
    else if (!a.empty() && a[0] != '-' && link.empty()) link = a;
    else return usage();
  }
  if (link.empty() || slots.empty() || baud < 0) return usage();
  if (wav.empty()) wav = slots;

  // The error code is not read: the directory tests below decide, and they also accept folders
  // that were there before.
  std::error_code ec;
  std::filesystem::create_directories(slots, ec);
  std::filesystem::create_directories(wav, ec);
  if (!std::filesystem::is_directory(slots) || !std::filesystem::is_directory(wav)) {
    std::fprintf(stderr, "ninetone-phone: cannot make the folders '%s' and '%s'\n", slots.c_str(), wav.c_str());
    return 1;
  }
  // The file is opened only if a path was given, so a null g_log without --log is no error. Mode
  // "a" keeps the lines of earlier runs.
  if (!logPath.empty() && (g_log = std::fopen(logPath.c_str(), "a")) == nullptr) {
    std::fprintf(stderr, "ninetone-phone: cannot open the log '%s': %s\n", logPath.c_str(), std::strerror(errno));
    return 1;
  }

  struct sigaction action {};
  action.sa_handler = onSignal;  // no SA_RESTART: the wait wakes up at once
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A write to a closed pipe then returns an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);

  nt::PseudoTerminal pty;
  // open returns the error text; an empty one means success.
  if (const std::string error = pty.open(link); !error.empty()) {
    std::fprintf(stderr, "ninetone-phone: %s\n", error.c_str());
    return 1;
  }
  // The session is given the store and the player, so it is declared after them and destroyed
  // before them.
  nt::FolderSlotStore store(slots);
  nt::RenderingPlayer player(wav, sound);
  nt::PhoneSession session(store, player, logLine, options);
  logLine("ready on " + link + " (" + pty.device() + "), slots in " + slots);
  // Printed once the terminal is open, so a script can wait for this line before it uses LINK.
  // Without the flush it would sit in the buffer when stdout is a pipe.
  std::printf("ready %s\n", link.c_str());
  std::fflush(stdout);

  nt::servePhone(pty.master(), session, g_stop, baud);
  // The last log line must come before fclose, since logLine writes through g_log.
  player.stop();
  logLine("stopped");
  pty.close();
  if (g_log != nullptr) std::fclose(g_log);
  return 0;
}
