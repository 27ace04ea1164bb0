/*
 * Implements FileChooser with a dialog built anew for each call, so a parent given to setParent
 * counts from the next call on.
 */
#pragma once

#include "base/FileChooser.h"

class QWidget;

namespace nt {

class QtFileChooser : public FileChooser {
 public:
  explicit QtFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}
  void setParent(QWidget* parent) { m_parent = parent; }
  std::optional<FileChoice> open(const FileRequest& request) override;
  std::optional<FileChoice> save(const FileRequest& request) override;

 private:
  std::optional<FileChoice> run(const FileRequest& request, bool saving);
  // Not owned; may be null.
  QWidget* m_parent;
};

}  // namespace nt
