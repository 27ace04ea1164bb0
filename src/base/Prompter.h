#pragma once

#include <optional>
#include <string>

namespace nt {

// One message as the user sees it: the key it came from, the box title and the text.
struct Message {
  std::string key;
  std::string title;
  std::string text;
};

enum class Answer { Yes, No, Cancel };

// How logic tells or asks the user. Windows answer with message boxes, tests with
// scripted answers, the command-line tool on its streams. Logic never shows anything.
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void error(const Message& m) = 0;        // error icon
  virtual void information(const Message& m) = 0;  // information icon
  virtual bool askYesNo(const Message& m) = 0;     // warning icon; true for Yes
  virtual Answer askYesNoCancel(const Message& m) = 0;
  // A one-line input; nothing when the user cancels.
  virtual std::optional<std::string> askText(const Message& m, const std::string& initial) = 0;
};

}  // namespace nt
