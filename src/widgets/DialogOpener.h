#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace nt {

class FileChooser;
struct Rhythm;
struct UiContext;

// The settings dialogs as the windows below them open them: the dialogs library
// implements this (standardDialogs()), the program hands it down in UiContext, so that
// the editor and the phone windows need not link the dialogs.
class DialogOpener {
 public:
  virtual ~DialogOpener() = default;
  // Modal dialogs, for the caller to run.
  virtual std::unique_ptr<QDialog> waveDialog(const UiContext& ctx, QWidget* parent) const = 0;
  // The rhythm dialog edits rhythm, which it changes when it is accepted.
  virtual std::unique_ptr<QDialog> rhythmDialog(const UiContext& ctx, Rhythm& rhythm, QWidget* parent) const = 0;
  virtual std::unique_ptr<QDialog> melodyDialog(const UiContext& ctx, QWidget* parent) const = 0;
  // The envelope editor of the edit buffer, a window of its own that deletes itself
  // when closed: markEditorDirty when it changes the buffer, onClosed once it is gone.
  virtual QWidget* envelopeWindow(const UiContext& ctx, FileChooser& chooser, std::string appFolder,
                                  QWidget* parent, std::function<void()> markEditorDirty,
                                  std::function<void()> onClosed) const = 0;
};

}  // namespace nt
