#pragma once

#include <string>

namespace nt {

// A pseudo-terminal whose device is reached through a link at a chosen path, so a
// port number can be pointed at it. The phone keeps the terminal's other side open
// itself, so that a transfer program closing it does not end the phone.
class PseudoTerminal {
 public:
  ~PseudoTerminal();
  // Empty on success, else why not. An existing link at the path is replaced; any
  // other file there is left alone and the opening fails.
  std::string open(const std::string& linkPath);
  void close();
  int master() const { return m_master; }
  const std::string& device() const { return m_device; }

 private:
  int m_master = -1;
  int m_keepOpen = -1;
  std::string m_device;
  std::string m_link;
};

}  // namespace nt
