#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/AtomicFile.h"
#include "base/FileChooser.h"
#include "base/MessageTable.h"
#include "base/Prompter.h"
#include "song/SongChecks.h"
#include "song/SongState.h"

namespace nt {

// The imports and the MIDI export, which need windows of their own (the channels,
// the parts to take, the report). The main window implements them; tests script them.
class SongImports {
 public:
  virtual ~SongImports() = default;
  // True when the bytes are a score or ringtone text rather than a song.
  virtual bool isScore(const std::string& bytes) const = 0;
  // True when the bytes are a Standard MIDI File, whatever the file's name.
  virtual bool isMidi(const std::string& bytes) const = 0;
  // Asks what to take of the score; once the user has chosen it calls the document's
  // beginImport(file), and showImport() when the song is read. Cancel changes nothing.
  virtual void importScore(const std::string& bytes, const FileChoice& file) = 0;
  // A MIDI file into the new, empty song; true when the import completed (it calls
  // showImport() before its report).
  virtual bool importMidi(const std::string& path) = 0;
  // The song as a MIDI file, after the save checks; true when it was written.
  virtual bool exportMidi(const std::string& path) = 0;
};

// What the document asks of the window that shows it. The defaults do nothing.
class DocumentView {
 public:
  virtual ~DocumentView() = default;
  // Another song replaced the one shown: the display starts again (part, name, labels,
  // the overview's scroll bar, the settings' history).
  virtual void songReplaced() {}
  // The new song has no notes yet: the overview shows its empty staves.
  virtual void songCleared() {}
  // A song was read or imported: its name and settings are shown.
  virtual void songRead() {}
  // The file's title or the changed mark changed.
  virtual void titleChanged() {}
};

// The file dialogs' filters in the language in use ("Song files (*.sng)|*.sng").
struct DocumentFilters {
  std::string song;
  std::string midi;    // Export and Save As to MIDI
  std::string import;  // every kind Import reads
  std::string open;    // Open: songs, MIDI files, any file (empty: songs)
};

// The life of the song as a document: its file, the changed mark (SongState's
// songChanged), New, Open, Import, Save, Save As, Export and the question whether to save
// the changes first. It tells and asks the user through the prompter and the file
// chooser and never shows anything itself.
class SongDocument {
 public:
  SongDocument(SongState& st, Prompter& prompter, const MessageTable& messages, FileChooser& chooser,
               SongImports& imports, DocumentView& view);

  // Where the dialogs start: the user's documents, and the samples for the first Open
  // when that folder exists and no file of the user's has been opened or saved yet
  // (else the current song's folder).
  void setFolders(std::string documentFolder, std::string sampleFolder);
  void setFilters(DocumentFilters filters) { m_filters = std::move(filters); }
  // The first Open starts among the samples.
  void setFirstOpen(bool on) { m_firstOpen = on; }

  // "Save the changes first?" (New, Open, Import, a load from the phone, Exit): true
  // when the command may go on. Yes saves; a save that fails or is cancelled stops.
  bool saveFirst();
  // File > New; false when the user kept the song.
  bool startNew();
  // File > Open and File > Import (songs, MIDI files, scores and ringtone text).
  void open() { chooseAndOpen(false); }
  void import() { chooseAndOpen(true); }
  // Start-up: a new song, then the file named (if any) read as Open reads it.
  void openAtStart(const std::string& path);
  // Reads the file into the song, or hands it to its import: a MIDI file is told by its
  // name or its content, a score by its content. A MIDI file under another name is not
  // the song's file (Save asks for one). A file that cannot be read is refused with the
  // reason and leaves the song as it was; false then.
  bool openFile(const FileChoice& file);
  // File > Save: to the current file, or asking for one when the song has none (or
  // only a MIDI file). True when the song was written.
  bool save();
  // File > Save As and File > Export (MIDI): the dialog itself warns before it
  // replaces a file. True when the file was written.
  bool saveAs() { return saveAsKind(false); }
  bool exportMidi() { return saveAsKind(true); }

  // An import begins once the user has chosen what to take: a new song whose file is
  // still to be chosen, proposed as a song file of the imported file's name.
  void beginImport(const FileChoice& file);
  // The imported song is shown before the import's report opens over it.
  void showImport();
  // After a load from the phone: no file, the song's name as the proposed file.
  void takeSongFromPhone();

  // The current file: empty for a song that has none yet (a new, imported or loaded
  // song); its title ("Untitled", "Song.sng") is what the window's title shows.
  const std::string& path() const { return m_path; }
  const std::string& title() const { return m_title; }
  // Where the next file dialog starts.
  const std::string& dialogFolder() const { return m_dialogFolder; }
  // The name an export with this ending proposes in dialogFolder(): the title's, but
  // never the name of the score or ringtone file the song was imported from.
  std::string exportFileName(std::string_view ending) const;

 private:
  void chooseAndOpen(bool import);
  bool saveAsKind(bool midi);
  // newSong, no file, the display reset.
  void renew();
  void clearFile();
  void takeFile(const std::string& path, const std::string& title);
  bool writeTo(const std::string& path);
  CheckContext checks() const { return CheckContext{m_messages, m_prompter}; }

  SongState& m_st;
  Prompter& m_prompter;
  const MessageTable& m_messages;
  FileChooser& m_chooser;
  SongImports& m_imports;
  DocumentView& m_view;
  DocumentFilters m_filters;

  std::string m_path;
  std::string m_title = "Untitled";
  std::string m_dialogFolder;
  std::string m_dialogFileName;
  std::string m_lastFolder;  // of the last file opened or saved
  std::string m_importedFrom;  // the score or ringtone file the song was imported from
  std::string m_sampleFolder;
  bool m_firstOpen = true;
};

// A window closed with changes asks whether to apply them: Yes applies (apply may
// refuse: the window then stays open, or closes without the changes when
// closesWhenRefused), No drops them, Cancel keeps the window open. Without changes
// nothing is asked.
enum class Closing { Unchanged, Applied, Dropped, Stays };
Closing closeWithChanges(Prompter& prompter, const MessageTable& messages, bool changed,
                         const std::function<bool()>& apply, bool closesWhenRefused = false);

}  // namespace nt
