#pragma once

#include "base/Prompter.h"

class QWidget;

namespace nt {

// Message boxes: errors with the critical icon, information with the information icon,
// questions with the warning icon; the text input is a one-line input box.
class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
  void setParent(QWidget* parent) { m_parent = parent; }

  void error(const Message& m) override;
  void information(const Message& m) override;
  bool askYesNo(const Message& m) override;
  Answer askYesNoCancel(const Message& m) override;
  std::optional<std::string> askText(const Message& m, const std::string& initial) override;

 private:
  QWidget* m_parent;
};

}  // namespace nt
