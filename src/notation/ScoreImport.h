#pragma once

#include <array>
#include <string>
#include <vector>

#include "midi/import/ImportReport.h"
#include "midi/import/NotePicker.h"
#include "notation/PartLines.h"
#include "notation/Score.h"
#include "song/Song.h"

namespace nt {

constexpr int kNoPart = -1;

// The three rows of the parts dialog: each a part of the score (0-based, in score order)
// or kNoPart. Row r fills melodies 3r+1 to 3r+3.
struct ScorePartChoice {
  std::array<int, 3> rows{kNoPart, kNoPart, kNoPart};
  // Move each chosen part by whole octaves so that most of its notes fall in the
  // phone's range.
  bool fitOctaves = false;
  // Leave out the whole bars of silence before the first note of the chosen parts, as
  // the MIDI import's "Start at the bar of the first note" does.
  bool fromFirstNote = false;
};

// The dialog's rule: a part chosen twice is marked, OK needs one row and no repeat.
struct PartRowsCheck {
  std::array<bool, 3> duplicate{};
  bool okEnabled = false;
};
PartRowsCheck checkPartRows(const ScorePartChoice& choice, int partCount);

// What the parts dialog shows of one part.
struct ScorePartSummary {
  std::string name;        // cleaned for showing
  std::string instrument;  // the instrument's name, or the General MIDI name of its program
  int staves = 1;
  int notes = 0;
  int notesInRange = 0;    // within the phone's range
  int lowestKey = -1;      // -1 without notes
  int highestKey = -1;
};
ScorePartSummary summarisePart(const ScorePart& part);

struct PartImportReport {
  int row = 0;   // 0..2: melodies 1-3, 4-6, 7-9
  int part = 0;  // 1-based, in score order
  std::string name;
  int notesTaken = 0;  // counted notes written into the melodies
  PartLineCounts counts;
  int graceNotes = 0;  // left out
  int cueNotes = 0;    // left out
  int unpitchedNotes = 0;
  int octaveShift = 0;
};

struct ScoreImportReport {
  std::vector<PartImportReport> parts;  // one per chosen row, in row order
  int countedNotes = 0;
  int noteLimit = 340;
};

struct ScoreImportResult {
  bool complete = true;  // false when a part's chords could not be reduced
  ScoreImportReport report;
};

// Fills a song that was just reset from the chosen parts: name from the title, speed
// from the first tempo, rhythm from the first time signature, each part's notes into
// its row's melodies, named after the part. A pick-up bar is filled up with rests so that
// the bar lines of the song fall where the score has them.
ScoreImportResult importScore(const Score& score, const ScorePartChoice& choice, NotePicker& picker, Song& song);

// The report as the import report window shows it, each part where the MIDI import
// shows a channel.
ImportReport importReportOf(const ScoreImportReport& report);

// True when the chosen parts had notes and none of them lies in the phone's range: the
// song was written without a note.
bool nothingInRange(const ScoreImportReport& report);

}  // namespace nt
