#pragma once

#include <optional>
#include <string>
#include <vector>

#include "notation/ScoreTime.h"

namespace nt {

// One sounding note of a score part after repeats are played out and ties joined: from
// start to end in quarters, at sounding pitch as a MIDI key (60 the middle C).
struct ScoreNote {
  ScoreTime start;
  ScoreTime end;
  int key = 60;
  int voice = 0;                // staff and voice, so that a voice can keep its line
  std::vector<ScoreTime> ties;  // where the written notes of a tied chain meet
};

struct ScorePart {
  std::string id;
  std::string name;        // as the file gives it (UTF-8, not yet cleaned)
  std::string instrument;  // the first instrument's name, empty when none
  int midiProgram = -1;    // 0..127, -1 when the file names none
  int staves = 1;
  std::vector<ScoreNote> notes;        // by start, then by key
  std::vector<ScoreTime> restEdges;    // starts and ends of written rests, ascending
  int graceNotes = 0;    // left out: they take no time of their own
  int cueNotes = 0;      // left out: they are not played
  int unpitchedNotes = 0;  // percussion without a pitch, left out
};

// What a score gives a song: its notes, with the first tempo and time signature.
struct Score {
  std::string title;
  std::optional<double> tempo;  // quarters a minute, the first the score names
  int beats = 4;                // the first time signature
  int beatType = 4;
  ScoreTime pickup;             // length of a first measure shorter than its bar, 0 without
  ScoreTime length;             // of the whole score, repeats played out
  int measuresPlayed = 0;
  std::vector<ScorePart> parts;
};

enum class ScoreReadStatus {
  Ok,
  NotAScore,   // well-formed, but not a partwise or timewise MusicXML score
  Malformed,   // not well-formed XML, or a value that is not what MusicXML allows
  Refused,     // entity declarations, or more than the reader takes (sizes, depth, counts)
  Damaged,     // a compressed score that cannot be opened or is cut short
};

struct ScoreReadResult {
  ScoreReadStatus status = ScoreReadStatus::Ok;
  std::string message;  // what is wrong, for the user; empty when read
  Score score;
  bool ok() const { return status == ScoreReadStatus::Ok; }
};

}  // namespace nt
