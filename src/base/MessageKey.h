#pragma once

#include <optional>
#include <string_view>

namespace nt {

// Every message of the interface. The language files name them by keys of their own
// ("Err5", "Confirm2", ...); languageKey() is the one table between the two.
enum class MessageKey {
  // Errors (Err0..Err19)
  LanguageFileWrong, AlreadyOpen, NothingToSend, FileMissing, ShiftOutOfRange, TooManyNotes,
  GapTooLong, SoundTooLong, BadSongName, NoSong, SongTooLarge, CommunicationError, NoPhoneFound,
  NoSerialPort, PortNotSaved, PhoneError, MidiKindRefused, ChannelsIncomplete, MidiUnreadable,
  FileRefused,
  // Information (Information0..4)
  VolumeAdjusted, EnterSongName, EnterEnvelopeName, PhoneFoundOnPort, About,
  // Questions (Confirm0..6)
  Continue, ApplyChanges, SaveChanges, ReplaceFile, SilentPartsToVolumeZero, ReplacePhoneSong,
  DeleteFromPhone,
  // Titles (Title0..5)
  ErrorTitle, QuestionTitle, InformationTitle, SongNameTitle, SaveAsTitle, OpenFileTitle,
  // The system's own messages (System0..26), each followed by a path or a reason
  NoLanguageFile, BuiltInTexts, LanguageNotKept, SongNotSaved, EnvelopeUnreadable,
  EnvelopeNotSaved, SongNotWritten, PictureFolderMissing, PictureMissing, TransferNotStarted,
  TransferStopped, SerialPortDenied, NoPictures, MidiNotWritten, SoundNotWritten, SongInaudible,
  PreviewInaudible, NoSoundDevice, SoundFormatRefused, SoundOutputNotOpened, SoundFromOtherThread,
  TransferCancelled, NothingInSong, NothingInListenedParts, NothingInPart, SoundOutputLost, SoundOutputNotBack,
  // Files (File0..12): the lead of a file that could not be opened, the reasons a message
  // about a file gives after the file's name, and what a save that parted a hard-linked
  // file from its other names says
  FileNotOpened, NoReadPermission, NoReplacePermission, IsAFolder, NotARegularFile, LargerThanItsKind,
  NotASongFile, FolderMissing, FolderNotWritable, DiskFull, ReadOnlyDisk, OtherNamesKeepOldVersion, SavedTo,
  // The serial port (Serial0..11): what went wrong at which port and device, in one
  // line with the next step to take; %s is "3 (/dev/ttyS2)", a second %s a reason
  NoDeviceAtPort, PortNotOpened, PortDenied, NoPhoneAtPort, NotThePhone, PhoneAnswerBroken,
  LineClosed, NoPortSet, PhoneRefused, PortOfNumber, SearchAgain, PortsDenied,
};

inline constexpr int kMessageKeyCount = static_cast<int>(MessageKey::PortsDenied) + 1;

// The key of a message in the language files ("Err5").
std::string_view languageKey(MessageKey key);
// The message a language file's key names; nothing for a key that names none.
std::optional<MessageKey> messageKeyOf(std::string_view languageKey);

}  // namespace nt
