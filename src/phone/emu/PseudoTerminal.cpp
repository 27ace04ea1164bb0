/*
 * Creates a pseudo-terminal and publishes its device under a link at a chosen path. open first
 * drops what an earlier call held, and on failure it closes what it had opened and returns the
 * reason. close takes back the link and both descriptors and may be called repeatedly.
 */
#include "phone/emu/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "phone/link/SerialLine.h"

namespace nt {

PseudoTerminal::~PseudoTerminal() { close(); }

std::string PseudoTerminal::open(const std::string& linkPath) {
  close();
  struct stat st {};
  // lstat looks at the link itself, so one left dangling by an earlier run can still be replaced.
  if (lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
    return "'" + linkPath + "' exists and is not a link";

  m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
    // Copied before close, whose system calls may change errno.
    const std::string why = std::strerror(errno);
    close();
    return "no pseudo-terminal: " + why;
  }
  char name[PATH_MAX];
  if (ptsname_r(m_master, name, sizeof name) != 0) {
    close();
    return "no pseudo-terminal name";
  }
  m_device = name;
  m_keepOpen = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m_keepOpen < 0 || !setRawLine(m_keepOpen)) {
    close();
    return "cannot set up " + m_device;
  }
  // Keeps the reads and writes of servePhone from blocking.
  fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);

  // A new link is made beside the old one and renamed over it.
  const std::string temporary = linkPath + ".new";
  ::unlink(temporary.c_str());
  if (symlink(name, temporary.c_str()) != 0 || rename(temporary.c_str(), linkPath.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temporary.c_str());
    close();
    return "cannot link '" + linkPath + "': " + why;
  }
  // Set only now, so that a failed open never removes someone else's link.
  m_link = linkPath;
  return {};
}

void PseudoTerminal::close() {
  if (!m_link.empty()) {
    char target[PATH_MAX];
    const ssize_t n = readlink(m_link.c_str(), target, sizeof target - 1);
    // The link is removed only while it still points at this device; another terminal may have
    // taken over the path.
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == m_device) ::unlink(m_link.c_str());
    m_link.clear();
  }
  if (m_keepOpen >= 0) ::close(m_keepOpen);
  if (m_master >= 0) ::close(m_master);
  m_keepOpen = m_master = -1;
}

}  // namespace nt
