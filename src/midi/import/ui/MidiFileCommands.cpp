#include "midi/import/ui/MidiFileCommands.h"

#include "midi/export/MidiExport.h"
#include "midi/import/ImportMidi.h"
#include "midi/import/ui/frmSelect.h"

namespace nt {

namespace {
constexpr const char* kBuiltInMidiFilter = "MIDI File (*.mid)|*.mid";
}

std::string midiFilterText(const UiTexts& texts) {
  std::string f = texts.text("Form-Zizodir", "Midi");
  return f.empty() ? std::string(kBuiltInMidiFilter) : f;
}

bool runMidiImport(const MidiCommandContext& ctx, const std::string& path) {
  ModalRunner run = ctx.runModal ? ctx.runModal : [](QDialog& d) { return d.exec(); };
  ChannelChoice choice;
  {
    frmSelect dialog(ctx.parent);
    run(dialog);
    choice = dialog.choice();
  }
  QtNotePicker picker(ctx.ui.pictures, ctx.parent, run);
  const ImportContext importCtx{ctx.appFolder, ctx.ui.texts.messages(), ctx.ui.prompter, picker};
  return ImportMidi(ctx.ui.st, path, choice, importCtx).ok();
}

bool runMidiExport(const UiContext& ui, const std::string& midiPath) {
  return writeSongAsMidi(ui.st, midiPath, ui.checks()).ok();
}

}  // namespace nt
