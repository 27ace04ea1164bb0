#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "notation/NotationFile.h"
#include "widgets/UiContext.h"

class QWidget;

namespace nt {

struct NotationCommandContext {
  UiContext ui;
  QWidget* parent = nullptr;
  std::function<int(QDialog&)> runModal;  // runs the parts dialog, the tune list, the picker
  // Replaces the song by a new, empty one: called only once the user has chosen.
  std::function<void()> beginSong;
  // Shows the imported song before the report opens over it.
  std::function<void()> showSong;
};

// Open or Import of a score or of ringtone text whose bytes were read: a file that
// cannot be read is refused with its reason, then the parts dialog (or the list of
// tunes) asks what to take. Cancel leaves the song as it was. True when a song was
// imported; it then shows the import report and the size check.
bool runNotationImport(const NotationCommandContext& ctx, ImportKind kind, const std::string& bytes);

// File > Export MusicXML and Export Ringtone, after the save checks have passed: the
// song (or one melody, 0-based) written under path. A failure says so and leaves no
// half-written file.
bool runMusicXmlExport(const UiContext& ui, const std::string& path);
bool runRingtoneExport(const UiContext& ui, const std::string& path, int melody);

// The file dialogs' filters: every kind File > Import reads, MusicXML, ringtone text.
std::string importFilterText(const UiTexts& texts);
std::string musicXmlFilterText(const UiTexts& texts);
std::string ringtoneFilterText(const UiTexts& texts);

}  // namespace nt
