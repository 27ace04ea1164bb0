#pragma once

#include "widgets/DialogOpener.h"

namespace nt {

// The settings dialogs of this library, as the editor and the phone windows open them.
class StandardDialogs : public DialogOpener {
 public:
  std::unique_ptr<QDialog> waveDialog(const UiContext& ctx, QWidget* parent) const override;
  std::unique_ptr<QDialog> rhythmDialog(const UiContext& ctx, Rhythm& rhythm, QWidget* parent) const override;
  std::unique_ptr<QDialog> melodyDialog(const UiContext& ctx, QWidget* parent) const override;
  QWidget* envelopeWindow(const UiContext& ctx, FileChooser& chooser, std::string appFolder,
                          QWidget* parent, std::function<void()> markEditorDirty,
                          std::function<void()> onClosed) const override;
};

// The one instance the program and the tests hand down.
const DialogOpener& standardDialogs();

}  // namespace nt
