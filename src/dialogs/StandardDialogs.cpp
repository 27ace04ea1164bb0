/*
 * Builds the dialogs behind the DialogOpener interface, so callers can open them without including
 * their classes. Each call makes a new object: the three dialogs are handed over in a unique_ptr,
 * the envelope window as a plain pointer.
 */
#include "dialogs/StandardDialogs.h"

#include "dialogs/EnvelopeWindow.h"
#include "dialogs/ListenPartsDialog.h"
#include "dialogs/RhythmDialog.h"
#include "dialogs/WaveDialog.h"

namespace nt {

std::unique_ptr<QDialog> StandardDialogs::waveDialog(const UiContext& ctx, QWidget* parent) const {
  return std::make_unique<WaveDialog>(ctx, parent);
}

std::unique_ptr<QDialog> StandardDialogs::rhythmDialog(const UiContext& ctx, Rhythm& rhythm, QWidget* parent) const {
  return std::make_unique<RhythmDialog>(ctx, rhythm, parent);
}

std::unique_ptr<QDialog> StandardDialogs::melodyDialog(const UiContext& ctx, QWidget* parent) const {
  return std::make_unique<ListenPartsDialog>(ctx, parent);
}

QWidget* StandardDialogs::envelopeWindow(const UiContext& ctx, FileChooser& chooser,
                                         std::string appFolder, QWidget* parent,
                                         std::function<void()> markEditorDirty,
                                         std::function<void()> onClosed) const {
  // A parent, if given, owns the window and deletes it with itself. The two callbacks are set
  // after construction, so the constructor can't call them.
  auto* env = new EnvelopeWindow(ctx, chooser, std::move(appFolder), parent);
  env->markEditorDirty = std::move(markEditorDirty);
  env->onClosed = std::move(onClosed);
  return env;
}

const DialogOpener& standardDialogs() {
  // Made on the first call and kept until the program ends, so callers can hold on to the
  // reference.
  static const StandardDialogs dialogs;
  return dialogs;
}

}  // namespace nt
