#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/FileChooser.h"

namespace nt {

// A file dialog that records what it was asked and gives pre-set answers in order;
// when the script runs out it answers Cancel. For tests and headless runs.
class ScriptedFileChooser : public FileChooser {
 public:
  std::vector<FileRequest> requests;       // every dialog, in order
  std::vector<FileRequest> opened, saved;  // the same, by kind
  std::deque<std::optional<FileChoice>> answers;

  std::optional<FileChoice> open(const FileRequest& r) override {
    opened.push_back(r);
    return next(r);
  }
  std::optional<FileChoice> save(const FileRequest& r) override {
    saved.push_back(r);
    return next(r);
  }
  void answer(const std::string& path) {
    answers.push_back(FileChoice{path, path.substr(path.find_last_of('/') + 1)});
  }
  void cancel() { answers.push_back(std::nullopt); }

 private:
  std::optional<FileChoice> next(const FileRequest& r) {
    requests.push_back(r);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace nt
