#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "base/Prompter.h"

namespace nt::cli {

// Messages go to stderr, their CR LF breaks as a terminal's; the one question of the
// save checks (silence the parts without notes) is answered Yes, as a batch job must
// get on.
class StderrPrompter : public Prompter {
 public:
  void error(const Message& m) override { print(m.text); }
  void information(const Message& m) override { print(m.text); }
  bool askYesNo(const Message& m) override {
    print(m.text + "\n-> answered Yes");
    return true;
  }
  Answer askYesNoCancel(const Message& m) override {
    print(m.text + "\n-> answered Cancel");
    return Answer::Cancel;
  }
  std::optional<std::string> askText(const Message&, const std::string&) override { return std::nullopt; }

 private:
  static void print(const std::string& text) {
    std::string out;
    for (char c : text)
      if (c != '\r') out += c;
    std::fprintf(stderr, "%s\n", out.c_str());
  }
};

}  // namespace nt::cli
