/*
 * Gives each interface message its name in the language files, its built-in text and, once one is
 * set, the text that replaces it. One static table, indexed by the value of MessageKey, holds
 * names and built-in texts; an object adds only its replacements, in an array with the same index.
 * Calls that bring a name from a language file first search the table for its MessageKey, then go
 * on like calls that bring the MessageKey itself. Reading tries the replacement first and the
 * table second, so nothing has to be loaded before the first read.
 */
#include "base/MessageTable.h"

#include <array>
#include <utility>

namespace nt {

namespace {

// One row of the table. The views point at string literals, which live as long as the program, so
// they can be handed out without a copy and stay valid.
struct Entry {
  // Must equal the row's position: entry() finds a row by position without looking at this field,
  // while messageKeyOf() returns this field. With two rows swapped, languageKey() would give one
  // message the key of the other.
  MessageKey message;
  // Has to differ from row to row, since the search in messageKeyOf() stops at the first match.
  std::string_view key;   // in the language files
  // May hold %s or %d. This class never fills them in; text() and message() hand them out as they
  // stand.
  std::string_view text;  // built in; empty where the language file must give it
};

// The one table of messages: their keys in the language files and their built-in texts.
const std::array<Entry, kMessageKeyCount>& entries() {
  // The rows follow the order of the enumerators: Err0 is at position 0, Information0 at 20,
  // Confirm0 at 25, Title0 at 32, System0 at 38, File0 at 65, Serial0 at 78 and Serial11 at 89. A
  // new message needs its enumerator and its row at the same place in both lists. A row too many
  // does not compile, but a row too few does: the rows after the gap move down by one and the last
  // position is left with an empty key and text.
  static const std::array<Entry, kMessageKeyCount> table = {{
      {MessageKey::LanguageFileWrong, "Err0", "<Language.ini> File Setting is not correct !!\r\nSome menus are displayed in the early stages."},
      {MessageKey::AlreadyOpen, "Err1", "Already Open."},
      {MessageKey::NothingToSend, "Err2", "Not existence a forwarding data."},
      {MessageKey::FileMissing, "Err3", "File is not existence."},
      {MessageKey::ShiftOutOfRange, "Err4", "Over the sphere of Shift! Please, set it again."},
      {MessageKey::TooManyNotes, "Err5", "It exceeds the permission quantity of the note\r\nwhich it is possible to input."},
      {MessageKey::GapTooLong, "Err6", "The interval of the sound opens too much.\r\nAdjust in the way of quickening a speed, \r\nor shorting a Stop Note, and so on."},
      {MessageKey::SoundTooLong, "Err7", "There is a sound to continue in the sounding for the long time.\r\nMake it correct."},
      {MessageKey::BadSongName, "Err8", "The music name which contained a symbol and space can not be specified."},
      {MessageKey::NoSong, "Err9", "No Song!"},
      {MessageKey::SongTooLarge, "Err10", "Music size exceeds!"},
      {MessageKey::CommunicationError, "Err11", "Communication Error!"},
      {MessageKey::NoPhoneFound, "Err12", ""},
      {MessageKey::NoSerialPort, "Err13", ""},
      {MessageKey::PortNotSaved, "Err14", ""},
      {MessageKey::PhoneError, "Err15", ""},
      {MessageKey::MidiKindRefused, "Err16", ""},
      {MessageKey::ChannelsIncomplete, "Err17", ""},
      {MessageKey::MidiUnreadable, "Err18", ""},
      {MessageKey::FileRefused, "Err19", "This file cannot be opened: it is not a regular file,\r\nor it is far larger than a file of its kind can be."},
      {MessageKey::VolumeAdjusted, "Information0", "Because the standard volume didn't exist, it was adjusted."},
      {MessageKey::EnterSongName, "Information1", "Input a Music Name."},
      {MessageKey::EnterEnvelopeName, "Information2", "Input a Envelop Name."},
      {MessageKey::PhoneFoundOnPort, "Information3", ""},
      {MessageKey::About, "Information4", ""},
      {MessageKey::Continue, "Confirm0", ""},
      {MessageKey::ApplyChanges, "Confirm1", "Contents are changed. Is it reflected?"},
      {MessageKey::SaveChanges, "Confirm2", "Contents are changed. Does it save?"},
      {MessageKey::ReplaceFile, "Confirm3", "exists already. Does it overwrite?"},
      {MessageKey::SilentPartsToVolumeZero, "Confirm4", "When the note doesn't exist in the melody data,\r\nit makes volume 0."},
      {MessageKey::ReplacePhoneSong, "Confirm5", ""},
      {MessageKey::DeleteFromPhone, "Confirm6", ""},
      {MessageKey::ErrorTitle, "Title0", "Error Message"},
      {MessageKey::QuestionTitle, "Title1", "Verification"},
      {MessageKey::InformationTitle, "Title2", "Information"},
      {MessageKey::SongNameTitle, "Title3", "The Music Name Input"},
      {MessageKey::SaveAsTitle, "Title4", "Save as"},
      {MessageKey::OpenFileTitle, "Title5", "Open File"},
      // The system's own messages: each is followed by a line with a path or a reason.
      {MessageKey::NoLanguageFile, "System0", "No language file was found in"},
      {MessageKey::BuiltInTexts, "System1", "The program uses its built-in English texts."},
      {MessageKey::LanguageNotKept, "System2", "The chosen language could not be kept in"},
      {MessageKey::SongNotSaved, "System3", "The song could not be saved to"},
      {MessageKey::EnvelopeUnreadable, "System4", "The envelope file could not be read:"},
      {MessageKey::EnvelopeNotSaved, "System5", "The envelope could not be saved to"},
      {MessageKey::SongNotWritten, "System6", "The song could not be written to"},
      {MessageKey::PictureFolderMissing, "System7", "The picture folder of the installation is missing:"},
      {MessageKey::PictureMissing, "System8", "A picture of the installation is missing or unreadable:"},
      {MessageKey::TransferNotStarted, "System9", "The transfer program could not be started:"},
      {MessageKey::TransferStopped, "System10", "The transfer program stopped unexpectedly:"},
      {MessageKey::SerialPortDenied, "System11", "The serial port cannot be opened: you have no permission to use it.\r\n" "On Debian, join the group \"dialout\" (sudo adduser $USER dialout) and log in again."},
      {MessageKey::NoPictures, "System12", "The program goes on without its pictures."},
      {MessageKey::MidiNotWritten, "System13", "The MIDI file could not be written."},
      // Sound: %s is the reason (one of System17..20 and 26), a device's name, %d a rate.
      {MessageKey::SoundNotWritten, "System14", "The sound could not be written to"},
      {MessageKey::SongInaudible, "System15", "The song cannot be heard: %s\r\nRender it to a WAV file (File > Export Sound...) or send it to the phone."},
      {MessageKey::PreviewInaudible, "System16", "Notes cannot be heard while they are entered: %s"},
      {MessageKey::NoSoundDevice, "System17", "No sound output device was found."},
      {MessageKey::SoundFormatRefused, "System18", "The sound output \"%s\" cannot play 16-bit mono sound at %d Hz."},
      {MessageKey::SoundOutputNotOpened, "System19", "The sound output \"%s\" could not be opened."},
      {MessageKey::SoundFromOtherThread, "System20", "Sound was asked for from another thread of the program."},
      {MessageKey::TransferCancelled, "System21", "The transfer was cancelled."},
      // Nothing to play (22..24); the output lost while it sounded (25), and the reason
      // an output that worked earlier in the run does not open now (26).
      {MessageKey::NothingInSong, "System22", "The song has no notes, so there is nothing to play or export."},
      {MessageKey::NothingInListenedParts, "System23", "None of the parts chosen to listen to (Play > Parts to Listen To...) sounds a note (a part at volume 0 is silent), so there is nothing to play."},
      {MessageKey::NothingInPart, "System24", "The part has no notes from the cursor on, so there is nothing to play."},
      {MessageKey::SoundOutputLost, "System25", "The sound output was lost: the sound server stopped or the device went away.\r\nSound comes back when the server runs again; if it does not, restart the program."},
      {MessageKey::SoundOutputNotBack, "System26", "The sound output was lost earlier and cannot be opened now. Play again once the sound server runs again; if there is still no sound, restart the program."},
      {MessageKey::FileNotOpened, "File0", "The file could not be opened:"},
      {MessageKey::NoReadPermission, "File1", "You have no permission to read it."},
      {MessageKey::NoReplacePermission, "File2", "You have no permission to replace it."},
      {MessageKey::IsAFolder, "File3", "It is a folder, not a file."},
      {MessageKey::NotARegularFile, "File4", "It is a device, a pipe or a socket, not a file."},
      {MessageKey::LargerThanItsKind, "File5", "It is larger than any file of its kind can be."},
      {MessageKey::NotASongFile, "File6", "It is not a song file."},
      {MessageKey::FolderMissing, "File7", "Its folder does not exist."},
      {MessageKey::FolderNotWritable, "File8", "Its folder cannot be written: you have no permission to make files in it."},
      {MessageKey::DiskFull, "File9", "The disk is full."},
      {MessageKey::ReadOnlyDisk, "File10", "The disk is read-only."},
      {MessageKey::OtherNamesKeepOldVersion, "File11", "The file has other names (hard links). They keep the previous version;\r\nonly this name shows the new one."},
      {MessageKey::SavedTo, "File12", "Saved to"},
      {MessageKey::NoDeviceAtPort, "Serial0", "No device is connected at port %s. Connect the phone with its cable, switch it on and try again, or find its port with the search in Communicate > Serial Port."},
      {MessageKey::PortNotOpened, "Serial1", "Port %s could not be opened (%s). Close any other program that uses it and try again."},
      {MessageKey::PortDenied, "Serial2", "You have no permission to use port %s. On Debian, join the group \"dialout\" (sudo adduser $USER dialout), log in again and try again."},
      {MessageKey::NoPhoneAtPort, "Serial3", "No phone answered at port %s. Check that the phone is connected and switched on, or find its port with the search in Communicate > Serial Port."},
      {MessageKey::NotThePhone, "Serial4", "The device at port %s answered, but it is not the phone. Find the phone's port with the search in Communicate > Serial Port."},
      {MessageKey::PhoneAnswerBroken, "Serial5", "The phone at port %s gave an answer that could not be read (%s). Try again; if it happens again, switch the phone off and on."},
      {MessageKey::LineClosed, "Serial6", "The connection to port %s ended during the transfer. Check the cable and try again."},
      {MessageKey::NoPortSet, "Serial7", "No serial port is set for the phone. Choose its port in Communicate > Serial Port."},
      {MessageKey::PhoneRefused, "Serial8", "The phone at port %s refused the request (%s)."},
      {MessageKey::PortOfNumber, "Serial9", "Device: %s"},
      {MessageKey::SearchAgain, "Serial10", "Connect the phone with its cable, switch it on and search again."},
      {MessageKey::PortsDenied, "Serial11", "You have no permission to use ports %s: on Debian, join the group \"dialout\" (sudo adduser $USER dialout), log in again and search again."},
  }};
  // The table is built on the first call and kept until the program ends, so the reference stays
  // valid. The language guarantees that this happens once, even when several threads make the
  // first call together.
  return table;
}

// There are 90 rows, for the values 0 to 89. The count is derived from PortsDenied, so an
// enumerator added behind it must take its place in kMessageKeyCount, or its value 90 would index
// past the end.
const Entry& entry(MessageKey key) { return entries()[static_cast<size_t>(key)]; }

}  // namespace

// Goes straight to the row without a search: FolderMissing has the value 72, and row 72 holds
// "File7".
std::string_view languageKey(MessageKey key) { return entry(key).key; }

// The reverse of languageKey(), by a search from the first row on. The comparison is exact,
// including upper and lower case: "Err5" gives TooManyNotes, while "err5" gives nothing.
std::optional<MessageKey> messageKeyOf(std::string_view key) {
  for (const Entry& e : entries())
    if (e.key == key) return e.message;
  return std::nullopt;
}

// Reads the table alone and ignores the texts set in any object. The result is empty for a message
// without a built-in text, such as NoPhoneFound.
std::string_view MessageTable::builtInDefault(MessageKey key) { return entry(key).text; }

std::string_view MessageTable::builtInDefault(std::string_view key) {
  const std::optional<MessageKey> k = messageKeyOf(key);
  // An empty view can mean two things here: the key names no message, or its message has no
  // built-in text. messageKeyOf() tells the two apart.
  return k ? builtInDefault(*k) : std::string_view();
}

// All strings in m_texts start empty, and empty stands for "use the default", so no built-in text
// is copied here. The defaults are looked up at each read.
MessageTable::MessageTable() = default;

std::string MessageTable::text(MessageKey key) const {
  const std::string& set = m_texts[static_cast<size_t>(key)];
  // An empty string counts as not set, so a message cannot be silenced by setting it empty. For
  // About, which has no built-in text either, the result is empty until a text is set. The caller
  // gets a copy, which a later set() does not change.
  return set.empty() ? std::string(builtInDefault(key)) : set;
}

std::string MessageTable::text(std::string_view key) const {
  const std::optional<MessageKey> k = messageKeyOf(key);
  // The argument is now a MessageKey, so this calls the overload above and not itself.
  return k ? text(*k) : std::string();
}

// Stores the text as given, with no trimming and no change of line breaks. Setting a message twice
// keeps the last text, and setting it empty brings the default back.
void MessageTable::set(MessageKey key, std::string value) { m_texts[static_cast<size_t>(key)] = std::move(value); }

void MessageTable::set(std::string_view key, std::string value) {
  // The value is moved on to the other overload, so a long text is not copied again. For an
  // unknown key it is simply dropped.
  if (const std::optional<MessageKey> k = messageKeyOf(key)) set(*k, std::move(value));
}

// Title and body are looked up separately, each with its own fallback, so when only one of them
// has been set the other still shows its built-in text. With nothing set, TooManyNotes under
// ErrorTitle gives the key "Err5", the title "Error Message" and the text of row 5.
Message MessageTable::message(MessageKey key, MessageKey title) const {
  // The fields are filled by position: key, title, text. The key is that of the body, not of the
  // title, and is copied from the view into a string of the message's own.
  return Message{std::string(languageKey(key)), text(title), text(key)};
}

}  // namespace nt
