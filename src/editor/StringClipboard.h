#pragma once

#include <string>

#include "editor/Clipboard.h"

namespace nt {

// A clipboard that is just a string, for tests and headless runs.
class StringClipboard : public Clipboard {
 public:
  explicit StringClipboard(std::string text = {}) : m_text(std::move(text)) {}
  std::string text() const override { return m_text; }
  void setText(const std::string& text) override { m_text = text; }

 private:
  std::string m_text;
};

}  // namespace nt
