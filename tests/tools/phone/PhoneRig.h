#pragma once

// The real programs on this machine: ninetone-phone on a pseudo-terminal linked into a
// temporary folder, and a copy of Comport in a temporary application folder whose
// ComInf.ini names a port that the port mapping redirects to the link.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#ifdef QT_CORE_LIB
#include <QByteArray>
#endif
#include <vector>

#include "base/AtomicFile.h"
#include "phone/InterchangeFiles.h"
#include "phone/PhoneFormat.h"
#include "phone/Transfer.h"

extern char** environ;

namespace nt::test {

// Qt Test reads the environment from its watchdog thread; a plain setenv beside it can
// pull the strings from under that read, so Qt tests set variables under Qt's lock.
inline void setTestEnvironment(const std::string& name, const std::string& value) {
#ifdef QT_CORE_LIB
  qputenv(name.c_str(), QByteArray::fromStdString(value));
#else
  ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRigPort = 13;

struct ComportRun {
  std::optional<int> result;  // RtnInf.rtn, nothing when it is missing
  int exitCode = -1;
  std::chrono::milliseconds took{0};
};

class PhoneRig {
 public:
  PhoneRig() {
    char name[] = "/tmp/nt_phone_rig_XXXXXX";
    dir = ::mkdtemp(name);
    app = dir / "app";
    slotDir = dir / "slots";
    fs::create_directories(app);
    fs::copy_file(NT_COMPORT_PATH, app / "Comport");
    fs::permissions(app / "Comport", fs::perms::owner_all);
    EXPECT_TRUE(writeFileAtomically((app / "ComInf.ini").string(),
                                    "[Setting]\r\nComPort=" + std::to_string(kRigPort) + "\r\n").ok());
    setTestEnvironment("NINETONE_PORT_" + std::to_string(kRigPort), link());
  }
  ~PhoneRig() {
    stopPhone();
    fs::remove_all(dir);
  }

  std::string link() const { return (dir / "line").string(); }
  std::string log() const { return (dir / "phone.log").string(); }
  PhoneFiles files() const { return PhoneFiles{app.string()}; }

  // Starts the phone and waits until its link is there. A phone that was killed left
  // its link to a dead terminal behind; it goes first, or the wait would end at once.
  void startPhone(const std::vector<std::string>& extra = {}) {
    if (fs::is_symlink(link())) fs::remove(link());
    std::vector<std::string> args{NT_PHONE_PATH, link(), "--slots", slotDir.string(), "--log", log(), "--no-sound"};
    args.insert(args.end(), extra.begin(), extra.end());
    phone = spawn(args, (dir / "phone.err").string());
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!fs::is_symlink(link()) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::is_symlink(link())) << "the phone did not come up";
  }
  // Ends the phone as a user would (or kills it at once).
  void stopPhone(int signal = SIGTERM) {
    if (phone <= 0) return;
    ::kill(phone, signal);
    int status = 0;
    ::waitpid(phone, &status, 0);
    phone = -1;
  }

  // Runs Comport with the arguments the program gives it, bounded by `limit`.
  ComportRun comport(const std::vector<std::string>& args, std::chrono::seconds limit = 60s) {
    std::vector<std::string> argv{(app / "Comport").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(argv, (dir / "comport.err").string());
    ComportRun run;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - start > limit) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "Comport did not end within " << limit.count() << " s";
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string bytes;
    if (readWholeFile(files().resultFile(), bytes)) {
      const ResultFileResult r = parseResultFile(bytes);
      if (r.ok) run.result = r.value;
    }
    return run;
  }
  // Comport as the program starts it, before each run the result file removed.
  ComportRun op(const std::vector<std::string>& args, std::chrono::seconds limit = 60s) {
    fs::remove(files().resultFile());
    return comport(args, limit);
  }

  std::string slotFile(int slot) const {
    char name[16];
    std::snprintf(name, sizeof name, "slot%02d.ti", slot);
    return (slotDir / name).string();
  }
  std::string read(const std::string& path) const {
    std::string bytes;
    readWholeFile(path, bytes);
    return bytes;
  }
  std::string comportErrors() const { return read((dir / "comport.err").string()); }

  static pid_t spawn(const std::vector<std::string>& args, const std::string& errPath) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << args[0];
    return rc == 0 ? pid : -1;
  }

  fs::path dir, app, slotDir;
  pid_t phone = -1;
};

// Starts the transfer program as the windows do (an argument list, no shell) and
// waits for its end.
class SpawnRunner : public TransferRunner {
 public:
  explicit SpawnRunner(std::string errPath) : m_err(std::move(errPath)) {}
  TransferExit run(const std::string& program, const std::vector<std::string>& args) override {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = PhoneRig::spawn(argv, m_err);
    if (pid <= 0) return {false, 0, "it could not be started"};
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : 0, {}};
  }

 private:
  std::string m_err;
};

// A valid song of `steps` steps with all nine channels sounding: large enough that
// sending it over a slow line takes seconds.
inline ForwardFile bigSong(int steps, const std::string& name = "Big") {
  ForwardFile f;
  f.name = name;
  int words = 0;
  for (int i = 0; i < steps; ++i) {
    ForwardStep s;
    s.delay = i == 0 ? 1 : 2;
    for (size_t k = 0; k < kPartCount; ++k) {
      const int voice = static_cast<int>(k);
      s.active[k] = true;
      s.channels[k] = {true, i == 0, 7510 - 40 * voice, 10, 100, voice % 2, 1, 20, 1, 8};
    }
    words += s.words();
    f.steps.push_back(s);
  }
  ForwardStep closing;
  closing.delay = 12;
  closing.active[0] = true;
  closing.channels[0] = {true, false, 7707, 1, 0, 0, 0, 0, 0, 0};
  words += closing.words();
  f.steps.push_back(closing);
  f.wordCount = words + 1;
  f.totalTime = static_cast<uint32_t>(1 + 2 * (steps - 1) + 12 + 10);
  return f;
}

}  // namespace nt::test
