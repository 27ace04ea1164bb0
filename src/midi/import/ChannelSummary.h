#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/UserFile.h"
#include "midi/import/SmfReader.h"

namespace nt {

// Keys of the phone's range, A of octave 4 to B of octave 7.
constexpr int kLowestPhoneKey = 57;
constexpr int kHighestPhoneKey = 95;

// What the channel dialog shows of one MIDI channel of the source file.
struct ChannelSummary {
  int channel = 0;        // 1..16
  int notes = 0;          // note-ons with a velocity above 0, as the import counts them
  int notesInRange = 0;   // of those, keys the phone can play
  int lowestKey = -1;     // -1 without notes
  int highestKey = -1;
  int program = -1;       // the channel's first program change (by time), -1 for none
  std::string trackName;  // UTF-8 name of the track that holds most of its notes
  bool hasNotes() const { return notes > 0; }
};

// Why a file cannot be imported, finer than the reader's fault where the user can act
// on the difference (a time-code division is not a wrong division).
enum class MidiRefusal {
  None,
  NotRegularFile,    // a folder, a device or a pipe
  TooLarge,          // above kMaxMidiFileBytes
  CannotRead,
  NoHeader,          // not a Standard MIDI File at all
  HeaderCut,         // the file ends inside its header
  TrackCut,          // the file ends inside a track
  UnknownChunk,
  Format2,           // independent sequences
  FormatUnknown,     // a format above 2
  Format0Tracks,     // format 0 with more than one track
  TimeCode,          // a time-code division
  DivisionNot12,     // ticks per quarter not a multiple of 12
  ZeroDivision,
  TrackBeyondCount,
  BadStatus,
  EventPastChunk,
  BadTempo,
  BadTimeSignature,
  BadVolume,
  TimeTooLarge,
  NoTrack,
};

// The language-file key of a refusal (in the channel dialog's section) and its built-in
// English text; the key is empty for None.
struct RefusalText {
  std::string_view key;
  std::string_view english;
};
RefusalText refusalText(MidiRefusal r);

struct MidiFileSummary {
  MidiRefusal refusal = MidiRefusal::None;  // the import's own verdict on the file
  FileProblem fileProblem = FileProblem::None;  // why the file itself could not be read
  SmfFault fault = SmfFault::None;
  int format = -1;
  int division = 0;  // as the header gives it (time code included)
  std::array<ChannelSummary, 16> channels{};
  bool accepted() const { return refusal == MidiRefusal::None; }
};

// Reads a Standard MIDI File image with the import's reader and cleaner: the verdict is
// the one the import will give, and for an accepted file every channel is summed up.
MidiFileSummary summariseMidi(std::string_view image);
// The same from a file; only regular files up to kMaxMidiFileBytes are read.
MidiFileSummary summariseMidiFile(const std::string& path);

// The General MIDI name of a program 0..127; empty for any other number.
std::string_view generalMidiName(int program);

// "C#5": the letter, accidental and octave of a key, with key 57 as A4 like the phone.
std::string keyName(int key);

}  // namespace nt
