#pragma once

#include "editor/Clipboard.h"

namespace nt {

// The system clipboard as plain text (UTF-8 on our side; melody text is ASCII).
class QtClipboard : public Clipboard {
 public:
  std::string text() const override;
  void setText(const std::string& text) override;
};

}  // namespace nt
