#pragma once

// Running a piece of a test in a forked child: as another user, in a mount namespace of
// its own, or to be stopped from outside. The child reports through its exit status and
// one text it sends back.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace nt::test {

struct ChildResult {
  int exitCode = -1;  // -1 when it did not exit (killed by a signal)
  std::string text;   // what the child sent back
};

// Runs body in a child process. body returns its exit code and may fill text; the child
// ends with _exit, so nothing of the parent (its tests, its leak check) runs twice.
inline ChildResult runInChild(const std::function<int(std::string& text)>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string text;
    const int code = body(text);
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  ChildResult r;
  char block[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], block, sizeof block)) > 0;) r.text.append(block, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// In a child only: a root test takes the rights of "nobody", so that permissions
// apply to it. False when that fails.
inline bool becomeNobody() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
         ::setresuid(65534, 65534, 65534) == 0;
}

}  // namespace nt::test
