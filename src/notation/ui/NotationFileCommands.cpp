/*
 * Turns the bytes of a score or of ringtone text into the current song, and writes the song out as
 * MusicXML or one melody as ringtone text. An import goes from reader to question to importChosen:
 * refusals and cancelled choices return before ctx.beginSong runs, so the old song is untouched
 * until then. Both exports hand the writer's bytes and message to writeExport, which does the file
 * work and reports errors. Dialog texts are looked up by section and key, with English wording
 * passed along as the fallback. The three filter functions serve the file dialogs.
 */
#include "notation/ui/NotationFileCommands.h"

#include <QInputDialog>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/FileMessage.h"
#include "midi/import/ui/ImportReportDialog.h"
#include "midi/import/ui/ImportTexts.h"
#include "midi/import/ui/QtNotePicker.h"
#include "notation/MusicXmlReader.h"
#include "notation/MusicXmlWriter.h"
#include "notation/Rtttl.h"
#include "notation/RtttlWriter.h"
#include "notation/ui/PartsDialog.h"
#include "song/SongName.h"

namespace nt {

namespace {

constexpr const char* kMain = "Form-Zizodir";
constexpr const char* kTuneSection = "Form-SelectTune";
constexpr const char* kScoreSection = "Form-ScoreReport";
constexpr const char* kExportSection = "Form-ScoreExport";

// An empty lookup result counts as a missing text, so a key without a translation shows the
// English wording.
std::string textOr(const UiTexts& texts, const char* section, const char* key, const char* english) {
  const std::string t = texts.text(section, key);
  return t.empty() ? english : t;
}

QString report(const UiTexts& texts, const std::string& key, const char* english, const std::vector<std::string>& args) {
  return importText(&texts, kScoreSection, key, english, args);
}

// The reader's own message becomes the %s of the refusal text, so it reaches the user as the
// reader worded it.
void refuse(const NotationCommandContext& ctx, const std::string& why) {
  Message m{"", ctx.ui.texts.messages().text(MessageKey::ErrorTitle), ""};
  m.text = report(ctx.ui.texts, "Refused", "The file cannot be imported: %s", {why}).toStdString();
  ctx.ui.prompter.error(m);
}

// Which tune of several: a list of their names; nothing when cancelled.
std::optional<size_t> chooseTune(const NotationCommandContext& ctx, const std::vector<RtttlTune>& tunes) {
  // A single tune needs no question; its index 0 is returned without opening a dialog.
  if (tunes.size() == 1) return 0;
  QInputDialog dialog(ctx.parent);
  dialog.setObjectName("TuneDialog");
  dialog.setWindowTitle(importText(&ctx.ui.texts, kTuneSection, "Form", "Select a tune"));
  dialog.setLabelText(importText(&ctx.ui.texts, kTuneSection, "Text", "The file holds %s tunes. Which one fills melody 1?",
                                 {std::to_string(tunes.size())}));
  QStringList names;
  // The leading number keeps the entries distinct even when two tunes share a name or differ only
  // after 40 characters. The lookup by text below depends on that: "1  Song" and "2  Song" are
  // found at 0 and 1.
  for (size_t i = 0; i < tunes.size(); ++i)
    names << QString::number(i + 1) + "  " + QString::fromStdString(cleanName(tunes[i].name)).left(40);
  dialog.setComboBoxItems(names);
  dialog.setComboBoxEditable(false);
  if (ctx.runModal(dialog) != QDialog::Accepted) return std::nullopt;
  // The dialog hands back the chosen text, not its position. Since names is in the order of tunes,
  // the position found here is also the index of the tune.
  const qsizetype index = names.indexOf(dialog.textValue());
  return index < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(index));
}

// A tune has no parts dialog; where some of its notes lie outside the phone's range the
// octave option is asked for.
bool askToFitOctaves(const NotationCommandContext& ctx, const ScorePart& tune) {
  const ScorePartSummary s = summarisePart(tune);
  // No question when every note is in range, which also covers a tune without notes (0 == 0). With
  // 40 notes of which 31 fit, the question speaks of 9 of 40.
  if (s.notes == s.notesInRange) return false;
  Message m{"", ctx.ui.texts.messages().text(MessageKey::QuestionTitle), ""};
  m.text = importText(&ctx.ui.texts, kTuneSection, "Fit",
                      "%s of the tune's %s notes lie outside the phone's range. Move the tune by whole octaves "
                      "into it?",
                      {std::to_string(s.notes - s.notesInRange), std::to_string(s.notes)})
               .toStdString();
  return ctx.ui.prompter.askYesNo(m);
}

// A tune's row of the report is named after the tune, its only part having no name.
bool importChosen(const NotationCommandContext& ctx, const Score& score, const ScorePartChoice& choice,
                  const std::string& tuneName = {}) {
  // Must come before importScore, which fills ctx.ui.st.song: called later, it would replace the
  // imported song by an empty one. The callers have asked their questions about parts, tunes and
  // octaves by now.
  ctx.beginSong();
  QtNotePicker picker(ctx.ui.pictures, ctx.parent, ctx.runModal, &ctx.ui.texts);
  const ScoreImportResult r = importScore(score, choice, picker, ctx.ui.st.song);
  // The imported song exists nowhere yet: leaving must ask to save it.
  ctx.ui.st.songChanged = true;
  // The callback is optional, and calling an empty std::function would throw.
  if (ctx.showSong) ctx.showSong();
  {
    // Works on a copy of the report, whose blank row names can be filled in for display only.
    ImportReport shown = importReportOf(r.report);
    for (ChannelImportReport& row : shown.channels)
      if (row.name.empty()) row.name = cleanName(tuneName);
    // The dialog lives in its own block, so it is destroyed before the messages below appear. Its
    // result is ignored because the song has already been changed.
    ImportReportDialog report(shown, &ctx.ui.texts, ctx.parent);
    ctx.runModal(report);
  }
  // An incomplete result is reported but not undone, and the function still returns true: the song
  // was replaced either way.
  if (!r.complete)
    ctx.ui.prompter.error(Message{"", ctx.ui.texts.messages().text(MessageKey::ErrorTitle),
                                  report(ctx.ui.texts, "Incomplete", "The chords of a part could not be reduced to "
                                         "three melodies; the song keeps what was converted.", {}).toStdString()});
  checkSongSize(ctx.ui.st, ctx.ui.checks());
  return true;
}

// The shared end of both exports. Empty bytes mean that the writer produced nothing; why is then
// shown and the path is not touched. True means the file was written, even if a note about its
// other names was shown as well.
bool writeExport(const UiContext& ui, const std::string& path, const std::string& bytes, const std::string& why) {
  if (bytes.empty()) {
    ui.prompter.error(Message{"", ui.texts.messages().text(MessageKey::ErrorTitle), why});
    return false;
  }
  const WriteResult w = writeFileAtomically(path, bytes);
  if (w.ok()) {
    if (w.otherNames > 0) ui.prompter.information(otherNamesMessage(ui.texts.messages(), path, w.otherNames));
    return true;
  }
  // The message grows by lines: the general text, the path, then the system's detail if there is
  // one.
  std::string text = ui.texts.messages().text(MessageKey::SongNotSaved) + "\n" + path;
  if (!w.detail.empty()) text += "\n" + w.detail;
  ui.prompter.error(Message{"", ui.texts.messages().text(MessageKey::ErrorTitle), text});
  return false;
}

}  // namespace

// ImportKind::Rtttl takes the tune branch; any other kind is read as a score.
bool runNotationImport(const NotationCommandContext& ctx, ImportKind kind, const std::string& bytes) {
  if (kind == ImportKind::Rtttl) {
    const RtttlReadResult read = readRtttl(bytes);
    if (!read.ok) {
      refuse(ctx, read.message);
      return false;
    }
    const std::optional<size_t> tune = chooseTune(ctx, read.tunes);
    if (!tune) return false;
    const Score score = scoreOfTune(read.tunes[*tune]);
    ScorePartChoice choice;
    // A tune becomes a score whose first part goes to the first row; the other two rows stay
    // without a part.
    choice.rows = {0, kNoPart, kNoPart};
    // The answer only sets an option for importScore; declining does not cancel the import.
    choice.fitOctaves = askToFitOctaves(ctx, score.parts.front());
    return importChosen(ctx, score, choice, read.tunes[*tune].name);
  }
  const ScoreReadResult read = readScore(bytes);
  if (!read.ok()) {
    refuse(ctx, read.message);
    return false;
  }
  PartsDialog dialog(read.score, ctx.parent, &ctx.ui.texts);
  if (ctx.runModal(dialog) != QDialog::Accepted) return false;
  return importChosen(ctx, read.score, dialog.choice());
}

bool runMusicXmlExport(const UiContext& ui, const std::string& path) {
  const MusicXmlWriteResult w = writeMusicXml(ui.st.song);
  return writeExport(ui, path, w.xml, w.message);
}

bool runRingtoneExport(const UiContext& ui, const std::string& path, int melody) {
  const RtttlWriteResult w = writeRtttl(ui.st.song, melody);
  // The losses are listed only after a successful write, so a failed export shows its error alone.
  if (!writeExport(ui, path, w.text, w.message)) return false;
  // What ringtone text could not hold as written, once the file is there.
  if (w.moved + w.split + w.dropped == 0) return true;
  const UiTexts& t = ui.texts;
  std::string text = importText(&t, kExportSection, "Ringtone", "%s is written. Ringtone text has no ties or triplets:",
                                {std::filesystem::path(path).filename().string()}).toStdString();
  // Adds a line only for a count above zero: 3 moved, 0 split and 1 left out give two lines under
  // the heading.
  auto line = [&](int count, const char* key, const char* english) {
    if (count > 0) text += "\n" + importText(&t, kExportSection, key, english, {std::to_string(count)}).toStdString();
  };
  line(w.moved, "Moved", "Notes moved to the sixteenth grid (triplet eighths): %s");
  line(w.split, "Split", "Notes longer than any value, written as several notes: %s");
  line(w.dropped, "LeftOut", "Notes left out, too short for the sixteenth grid: %s");
  ui.prompter.information(Message{"", t.messages().text(MessageKey::InformationTitle), text});
  return true;
}

// The text before the bar is what the user reads, the part after it holds the patterns. A
// translation replaces the whole string, so it has to carry both halves.
std::string importFilterText(const UiTexts& texts) {
  return textOr(texts, kMain, "ImportFilter",
                "Music files (*.mid *.midi *.kar *.musicxml *.xml *.mxl *.rtttl *.txt)|"
                "*.mid;*.midi;*.kar;*.musicxml;*.xml;*.mxl;*.rtttl;*.txt");
}

std::string musicXmlFilterText(const UiTexts& texts) {
  return textOr(texts, kMain, "MusicXmlFilter", "MusicXML (*.musicxml *.xml)|*.musicxml;*.xml");
}

std::string ringtoneFilterText(const UiTexts& texts) {
  return textOr(texts, kMain, "RingtoneFilter", "Ringtone text (*.rtttl *.txt)|*.rtttl;*.txt");
}

}  // namespace nt
