#pragma once

#include <functional>
#include <string>

#include "widgets/UiContext.h"
#include "midi/import/ui/QtNotePicker.h"

class QWidget;

namespace nt {

// The file dialog's filter for Import and Export: the language file's "Midi" text, or
// the built-in one when the file has none.
std::string midiFilterText(const UiTexts& texts);

struct MidiCommandContext {
  UiContext ui;
  std::string appFolder;  // where the import keeps its normalised copy
  QWidget* parent = nullptr;
  ModalRunner runModal;   // runs the channel dialog, the note picker and the report
  // Shows the imported song before the report opens over it.
  std::function<void()> showSong;
};

// Open or Import of a MIDI file into the song just reset: the channel dialog, then
// the import with the note picker for big chords. True when the import completed;
// Err18, Err16 and Err17 are shown by the import.
bool runMidiImport(const MidiCommandContext& ctx, const std::string& path);

// Export or Save As to a MIDI file after the save checks have passed: the song as a
// Standard MIDI File under midiPath; songChanged is cleared on success. A failure says
// so and leaves no half-written file.
bool runMidiExport(const UiContext& ui, const std::string& midiPath);

}  // namespace nt
