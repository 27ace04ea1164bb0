#pragma once

#include <string>

namespace nt {

// The plain-text clipboard the editor copies melody text to; the window passes the
// system clipboard, tests a string.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string text() const = 0;
  virtual void setText(const std::string& text) = 0;
};

}  // namespace nt
