#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/Prompter.h"

namespace nt {

// A prompter that records every message and gives pre-set answers in order.
// When the script runs out it answers No / Cancel / nothing.
class ScriptedPrompter : public Prompter {
 public:
  std::vector<Message> shown;       // every message, in order
  std::deque<Answer> answers;       // for askYesNo and askYesNoCancel
  std::deque<std::optional<std::string>> texts;  // for askText

  void error(const Message& m) override { shown.push_back(m); }
  void information(const Message& m) override { shown.push_back(m); }
  bool askYesNo(const Message& m) override { return next(m) == Answer::Yes; }
  Answer askYesNoCancel(const Message& m) override { return next(m); }
  std::optional<std::string> askText(const Message& m, const std::string&) override {
    shown.push_back(m);
    if (texts.empty()) return std::nullopt;
    auto t = texts.front();
    texts.pop_front();
    return t;
  }

  // The keys of the messages shown so far, for compact assertions.
  std::vector<std::string> keys() const {
    std::vector<std::string> k;
    for (const auto& m : shown) k.push_back(m.key);
    return k;
  }

 private:
  Answer next(const Message& m) {
    shown.push_back(m);
    if (answers.empty()) return Answer::Cancel;
    Answer a = answers.front();
    answers.pop_front();
    return a == Answer::Cancel ? Answer::Cancel : a;
  }
};

}  // namespace nt
