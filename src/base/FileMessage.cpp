/*
 * Builds the messages that tell the user why a file could not be read or written, or what a save
 * did to its other names. A FileProblem is turned into the key of its reason by problemKey(), and
 * fileMessage() joins lead, path and reason, one per line. The read and write forms differ only in
 * the flag they pass on and in who picks the title.
 */
#include "base/FileMessage.h"

namespace nt {

std::optional<MessageKey> problemKey(FileProblem problem, bool writing) {
  switch (problem) {
    case FileProblem::Missing: return MessageKey::FileMissing;
    // The only problem whose words depend on the direction: File2 when writing, File1 when
    // reading.
    case FileProblem::NoPermission: return writing ? MessageKey::NoReplacePermission : MessageKey::NoReadPermission;
    case FileProblem::Folder: return MessageKey::IsAFolder;
    case FileProblem::NotAFile: return MessageKey::NotARegularFile;
    case FileProblem::TooLarge: return MessageKey::LargerThanItsKind;
    case FileProblem::NotASong: return MessageKey::NotASongFile;
    case FileProblem::FolderMissing: return MessageKey::FolderMissing;
    case FileProblem::FolderNotWritable: return MessageKey::FolderNotWritable;
    case FileProblem::DiskFull: return MessageKey::DiskFull;
    case FileProblem::ReadOnlyDisk: return MessageKey::ReadOnlyDisk;
    case FileProblem::None:
    case FileProblem::Other: return std::nullopt;
  }
  return std::nullopt;
}

Message fileMessage(const MessageTable& texts, MessageKey lead, MessageKey title, const std::string& path,
                    FileProblem problem, const std::string& detail, bool writing) {
  const std::optional<MessageKey> reason = problemKey(problem, writing);
  // With the built-in texts, DiskFull under the lead SongNotSaved gives the key "File9" and the
  // lines "The song could not be saved to", the path, "The disk is full.".
  Message m{std::string(languageKey(reason.value_or(lead))), texts.text(title), texts.text(lead) + "\n" + path};
  // The system's words serve only when no reason is known; otherwise detail is dropped. If both
  // are missing, the message ends with the path.
  const std::string words = reason ? texts.text(*reason) : detail;
  if (!words.empty()) m.text += "\n" + words;
  return m;
}

Message readFailureMessage(const MessageTable& texts, MessageKey lead, MessageKey title, const std::string& path,
                           const ReadResult& read) {
  return fileMessage(texts, lead, title, path, read.problem, read.detail, false);
}

Message writeFailureMessage(const MessageTable& texts, MessageKey lead, const std::string& path,
                            const WriteResult& written) {
  return fileMessage(texts, lead, MessageKey::ErrorTitle, path, written.problem, written.detail, true);
}

Message otherNamesMessage(const MessageTable& texts, const std::string& path, unsigned long otherNames) {
  if (otherNames == 0) return {};
  return Message{std::string(languageKey(MessageKey::OtherNamesKeepOldVersion)), texts.text(MessageKey::InformationTitle),
                 texts.text(MessageKey::SavedTo) + "\n" + path + "\n" + texts.text(MessageKey::OtherNamesKeepOldVersion)};
}

}  // namespace nt
