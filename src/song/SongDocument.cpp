#include "song/SongDocument.h"

#include <filesystem>
#include <system_error>

#include "base/FileMessage.h"
#include "base/UserFile.h"
#include "song/SongFile.h"
#include "song/SongFileNames.h"

namespace nt {

namespace {

bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

SongDocument::SongDocument(SongState& st, Prompter& prompter, const MessageTable& messages, FileChooser& chooser,
                           SongImports& imports, DocumentView& view)
    : m_st(st), m_prompter(prompter), m_messages(messages), m_chooser(chooser), m_imports(imports), m_view(view) {}

void SongDocument::setFolders(std::string documentFolder, std::string sampleFolder) {
  m_dialogFolder = std::move(documentFolder);
  m_sampleFolder = std::move(sampleFolder);
}

// ---------------------------------------------------------------- the current file

void SongDocument::clearFile() {
  m_path.clear();
  m_title = "Untitled";
  m_importedFrom.clear();
}

std::string SongDocument::exportFileName(std::string_view ending) const {
  auto isSource = [this](const std::string& name) {
    std::error_code ec;
    return !m_importedFrom.empty() && std::filesystem::equivalent(m_dialogFolder + name, m_importedFrom, ec);
  };
  auto exists = [this](const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(m_dialogFolder + name, ec);
  };
  return nt::exportFileName(m_title, ending, isSource, exists);
}

void SongDocument::takeFile(const std::string& path, const std::string& title) {
  const CurrentFile f = takeCurrentFile(path, title);
  m_path = f.path;
  m_title = f.title;
  m_dialogFolder = f.folder;
  m_dialogFileName = f.title;
  if (!f.folder.empty()) m_lastFolder = f.folder;
  m_view.titleChanged();
}

void SongDocument::renew() {
  newSong(m_st, 2);
  clearFile();
  m_view.songReplaced();
}

// ---------------------------------------------------------------- New and Open

bool SongDocument::saveFirst() {
  if (!m_st.songChanged) return true;
  switch (m_prompter.askYesNoCancel(m_messages.question(MessageKey::SaveChanges))) {
    case Answer::Cancel: return false;
    case Answer::No: return true;
    case Answer::Yes: return save();
  }
  return false;
}

bool SongDocument::startNew() {
  if (!saveFirst()) return false;
  renew();
  m_view.songCleared();
  m_dialogFolder.clear();
  m_dialogFileName.clear();
  return true;
}

void SongDocument::chooseAndOpen(bool import) {
  if (!saveFirst()) return;
  m_dialogFileName.clear();
  if (!import && m_firstOpen) {
    if (m_lastFolder.empty() && isFolder(m_sampleFolder)) m_dialogFolder = m_sampleFolder;
    m_firstOpen = false;
  }
  // Import reads MIDI files, scores and ringtone text, told apart by their content;
  // Open offers songs first, MIDI files and any file.
  const std::string& filter = import ? m_filters.import : m_filters.open.empty() ? m_filters.song : m_filters.open;
  const FileRequest request{m_dialogFolder, m_dialogFileName, filter, import ? "mid" : "sng", false};
  if (const std::optional<FileChoice> choice = m_chooser.open(request)) openFile(*choice);
}

void SongDocument::openAtStart(const std::string& path) {
  renew();
  m_view.songCleared();
  if (!path.empty()) openFile(FileChoice{path, ""});
}

bool SongDocument::openFile(const FileChoice& file) {
  // Read before anything changes: a file that is refused leaves the song as it was.
  // What a file holds decides before its name, except that a name of MIDI is imported
  // as MIDI; what is neither MIDI nor a score is read as a song, with a song's limits.
  std::string bytes;
  ReadResult r = readUserFile(file.path, kMaxMidiFileBytes, bytes);
  const bool midiName = isMidiFileName(file.path);
  const bool midi = r.ok() && (midiName || m_imports.isMidi(bytes));
  const bool score = r.ok() && !midi && m_imports.isScore(bytes);
  if (r.ok() && !midi && !score) r = readSongBytes(file.path, bytes);
  if (!r.ok()) {
    m_prompter.error(readFailureMessage(m_messages, MessageKey::FileNotOpened, MessageKey::OpenFileTitle, file.path, r));
    return false;
  }
  if (score) {
    m_imports.importScore(bytes, file);
    return true;
  }
  renew();
  takeFile(file.path, file.title);
  if (midi && !midiName) {
    // Save must not put song text over the MIDI file: it asks where, proposing its name
    // as a song file.
    m_path.clear();
    m_dialogFileName = songFileNameFor(m_title);
    m_view.titleChanged();
  }
  // The file is read under its own name: the current path's lower-cased ending names
  // another file on a case-sensitive file system ("Song.MID" is not "Song.mid").
  if (midi) {
    if (m_imports.importMidi(file.path)) checkSongSize(m_st, checks());
  } else {
    readSongText(m_st.song, bytes);
  }
  m_view.songRead();
  relayoutSong(m_st);
  return true;
}

// ---------------------------------------------------------------- imports and loads

void SongDocument::beginImport(const FileChoice& file) {
  renew();
  takeFile(file.path, file.title);
  // A score or ringtone file is not the song's file: Save asks where, proposing its
  // name as a song file beside it.
  m_path.clear();
  m_importedFrom = file.path;
  m_title = songFileNameFor(m_title);
  m_dialogFileName = m_title;
  m_view.titleChanged();
}

void SongDocument::showImport() {
  m_view.songRead();
  relayoutSong(m_st);
}

void SongDocument::takeSongFromPhone() {
  m_view.songReplaced();
  // The song has no file yet, so Save asks where. Its name came from the phone: it
  // only proposes a file name, in the last folder used, and never becomes a path.
  m_path.clear();
  m_importedFrom.clear();
  m_title = phoneSongFileName(m_st.song.name);
  if (!m_lastFolder.empty()) m_dialogFolder = m_lastFolder;
  m_dialogFileName = m_title;
  m_view.titleChanged();
  m_view.songRead();
}

// ---------------------------------------------------------------- Save

bool SongDocument::writeTo(const std::string& path) {
  const WriteResult r = writeSongFile(m_st, path);
  if (r.ok()) {
    m_view.titleChanged();  // saved: no longer marked
    if (r.otherNames > 0) m_prompter.information(otherNamesMessage(m_messages, path, r.otherNames));
    return true;
  }
  if (r.status == WriteStatus::TooLarge) {
    // The file Open could not read again is not written; the song stays as it is.
    m_prompter.error(m_messages.error(MessageKey::SongTooLarge));
    return false;
  }
  // Saying nothing would let the user believe the song is safe.
  m_prompter.error(writeFailureMessage(m_messages, MessageKey::SongNotSaved, path, r));
  return false;
}

bool SongDocument::save() {
  if (!checkSongForSave(m_st, checks())) return false;
  if (m_path.empty() || isMidiFileName(m_path)) {
    if (std::string proposal = saveFileName(m_path); !proposal.empty()) m_dialogFileName = proposal;
    const std::optional<FileChoice> choice =
        m_chooser.save(FileRequest{m_dialogFolder, m_dialogFileName, m_filters.song, "sng", false});
    if (!choice) return false;
    if (isFile(choice->path)) {
      Message m = m_messages.message(MessageKey::ReplaceFile, MessageKey::SaveAsTitle);
      m.text = choice->path + " " + m.text;
      if (!m_prompter.askYesNo(m)) return false;
    }
    takeFile(choice->path, choice->title);
  }
  return writeTo(m_path);
}

bool SongDocument::saveAsKind(bool midi) {
  if (!checkSongForSave(m_st, checks())) return false;
  if (std::string proposal = saveAsFileName(m_title, midi); !proposal.empty()) m_dialogFileName = proposal;
  // The dialog itself warns before it replaces a file.
  const std::optional<FileChoice> choice = m_chooser.save(
      FileRequest{m_dialogFolder, m_dialogFileName, midi ? m_filters.midi : m_filters.song, midi ? "mid" : "sng", true});
  if (!choice) return false;
  takeFile(choice->path, choice->title);
  if (isMidiFileName(m_path)) {
    const bool written = m_imports.exportMidi(m_path);
    m_view.titleChanged();
    return written;
  }
  return writeTo(m_path);
}

// ---------------------------------------------------------------- closing windows

Closing closeWithChanges(Prompter& prompter, const MessageTable& messages, bool changed,
                         const std::function<bool()>& apply, bool closesWhenRefused) {
  if (!changed) return Closing::Unchanged;
  switch (prompter.askYesNoCancel(messages.question(MessageKey::ApplyChanges))) {
    case Answer::Cancel: return Closing::Stays;
    case Answer::No: return Closing::Dropped;
    case Answer::Yes: break;
  }
  if (apply()) return Closing::Applied;
  return closesWhenRefused ? Closing::Dropped : Closing::Stays;
}

}  // namespace nt
