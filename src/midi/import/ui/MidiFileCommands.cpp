/*
 * Takes MIDI files in and out of the song on the user's command. An import follows a fixed path:
 * the file is summarised and perhaps refused, the channels are asked for, ImportMidi fills the
 * song in ctx.ui.st and may call on the note picker, and a report ends it. One modal runner serves
 * all these windows. Export hands the song straight to the writer.
 */
#include "midi/import/ui/MidiFileCommands.h"

#include "base/FileMessage.h"
#include "midi/export/MidiExport.h"
#include "midi/import/ImportMidi.h"
#include "midi/import/ChannelSummary.h"
#include "midi/import/ui/ImportTexts.h"
#include "midi/import/ui/ImportReportDialog.h"
#include "midi/import/ui/ChannelDialog.h"

namespace nt {

namespace {
constexpr const char* kBuiltInMidiFilter = "MIDI files (*.mid *.midi *.kar)|*.mid;*.midi;*.kar";
}

std::string midiFilterText(const UiTexts& texts) {
  std::string f = texts.text("Form-Zizodir", "Midi");
  return f.empty() ? std::string(kBuiltInMidiFilter) : f;
}

bool runMidiImport(const MidiCommandContext& ctx, const std::string& path) {
  ModalRunner run = ctx.runModal ? ctx.runModal : [](QDialog& d) { return d.exec(); };
  const UiTexts& texts = ctx.ui.texts;
  // Read before the dialog opens: a file the import would refuse is refused now, with
  // the reason, instead of after the user has chosen channels.
  const MidiFileSummary summary = summariseMidiFile(path);
  if (summary.fileProblem != FileProblem::None) {
    ctx.ui.prompter.error(
        fileMessage(texts.messages(), MessageKey::FileNotOpened, MessageKey::OpenFileTitle, path, summary.fileProblem, "", false));
    return false;
  }
  if (!summary.accepted()) {
    const RefusalText reason = refusalText(summary.refusal);
    Message m = texts.messages().error(MessageKey::MidiUnreadable);
    m.text += "\n" + path + "\n" + importText(&texts, kSelectSection, reason.key, reason.english).toStdString();
    ctx.ui.prompter.error(m);
    return false;
  }
  ChannelChoice choice;
  {
    ChannelDialog dialog(ctx.parent, &summary, &texts);
    run(dialog);
    choice = dialog.choice();
  }
  // The picker remembers a wish for automatic choices, so making a new one per import ends that
  // wish with this import.
  QtNotePicker picker(ctx.ui.pictures, ctx.parent, run, &texts);
  const ImportContext importCtx{ctx.appFolder, texts.messages(), ctx.ui.prompter, picker};
  const ImportResult result = ImportMidi(ctx.ui.st, path, choice, importCtx);
  // An incomplete import is kept and reported like a full one. On any other status no report opens
  // and songChanged is not set here.
  if (result.status == ImportStatus::Ok || result.status == ImportStatus::Incomplete) {
    // The imported song exists nowhere yet: leaving must ask to save it.
    ctx.ui.st.songChanged = true;
    if (ctx.showSong) ctx.showSong();
    ImportReportDialog report(result.report, &texts, ctx.parent);
    run(report);
  }
  return result.ok();
}

bool runMidiExport(const UiContext& ui, const std::string& midiPath) {
  return writeSongAsMidi(ui.st, midiPath, ui.checks()).ok();
}

}  // namespace nt
