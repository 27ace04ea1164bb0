#pragma once

#include <optional>
#include <string>

namespace nt {

// What a file command asks of the open/save dialog.
struct FileRequest {
  std::string initialFolder;
  std::string fileName;   // proposed name (may be a full path)
  std::string filter;     // "Name (*.sng)|*.sng"
  std::string defaultSuffix = "sng";
  bool confirmOverwrite = false;  // the dialog itself warns before replacing a file
  std::string title = {};         // empty: the dialog's own ("Open", "Save As")
};

// The dialog's answer: the full path and the file title (name without folder).
struct FileChoice {
  std::string path;
  std::string title;
};

// The open/save dialog, so that tests can answer it. Nothing means Cancel.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  virtual std::optional<FileChoice> open(const FileRequest& request) = 0;
  virtual std::optional<FileChoice> save(const FileRequest& request) = 0;
};

}  // namespace nt
