#include "dialogs/StandardDialogs.h"

#include "dialogs/frmEnvelope.h"
#include "dialogs/frmMelody.h"
#include "dialogs/frmRhythm.h"
#include "dialogs/frmWave.h"

namespace nt {

std::unique_ptr<QDialog> StandardDialogs::waveDialog(const UiContext& ctx, QWidget* parent) const {
  return std::make_unique<frmWave>(ctx, parent);
}

std::unique_ptr<QDialog> StandardDialogs::rhythmDialog(const UiContext& ctx, QWidget* parent) const {
  return std::make_unique<frmRhythm>(ctx, parent);
}

std::unique_ptr<QDialog> StandardDialogs::melodyDialog(const UiContext& ctx, QWidget* parent) const {
  return std::make_unique<frmMelody>(ctx, parent);
}

QWidget* StandardDialogs::envelopeWindow(const UiContext& ctx, FileChooser& chooser,
                                         std::string appFolder, QWidget* parent,
                                         std::function<void()> markEditorDirty,
                                         std::function<void()> onClosed) const {
  auto* env = new frmEnvelope(ctx, chooser, std::move(appFolder), parent);
  env->markEditorDirty = std::move(markEditorDirty);
  env->onClosed = std::move(onClosed);
  return env;
}

const DialogOpener& standardDialogs() {
  static const StandardDialogs dialogs;
  return dialogs;
}

}  // namespace nt
