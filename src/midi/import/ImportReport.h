#pragma once
#include <string>
#include <vector>
namespace nt {
// What an import's rows were taken from.
enum class ImportSource { MidiChannels, ScoreParts };
struct ChannelImportReport {
  int row = 0;              // channel dialog row 0..2: melodies 1-3, 4-6, 7-9
  int channel = 0;          // 1..16; of a score, the part's number (from 1)
  int notesTaken = 0;       // notes written into the melodies
  int notesOutOfRange = 0;  // notes outside the phone's range, written as rests
  int notesDropped = 0;     // notes dropped because more than ten sounded at once
  bool cut = false;         // a line was cut at 1000 tokens
  int octaveShift = 0;      // whole octaves the channel was moved (fit option), 0 if off
  int notesDroppedFromChords = 0;  // notes left out where more than three sounded together
  int notesTooShort = 0;           // notes of one voice too short for the phone's grid
  // Of a score part only: its name, the notes whose written times the song's grid cannot
  // hold (moved back to a line), and the grace, cue and percussion notes left out.
  std::string name{};
  int notesMoved = 0;
  int notesLeftOut = 0;
};
struct ImportReport {
  ImportSource source = ImportSource::MidiChannels;
  std::vector<ChannelImportReport> channels;  // one per chosen row, in row order
  int countedNotes = 0;                       // the song's counted notes after the import
  int noteLimit = 340;
};
}  // namespace nt
