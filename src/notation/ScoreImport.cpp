/*
 * Brings up to three chosen parts of a score into the nine melodies of a song and reports what
 * became of their notes. importScore first sets the song's rhythm, because the bar length, the
 * pick-up rest and the skipped silence are all worked out from it. One placement and one set of
 * work lines then serve the rows in turn, and lines that hold a note are copied into the song. The
 * other functions check the choice, summarise a part, or reshape and judge the report.
 */
#include "notation/ScoreImport.h"

#include <algorithm>

#include "midi/import/ChannelSummary.h"
#include "midi/import/ConvertChannelTrack.h"
#include "notation/NotationTempo.h"
#include "notation/TickGrid.h"
#include "song/NoteTokens.h"
#include "song/SongChecks.h"
#include "song/SongName.h"

namespace nt {

namespace {

// The third character of a token is "R" for a rest. An empty line, or one of rests alone, counts
// as having no note.
bool hasNote(std::string_view line) {
  for (size_t i = 0; i + 8 <= line.size(); i += 8)
    if (line[i + 2] != 'R') return true;
  return false;
}

int octaveShiftFor(const ScorePart& part) {
  std::array<int, 256> keys{};
  // Clamping keeps the index inside the table; a key beyond it is counted at the nearest end.
  for (const ScoreNote& n : part.notes) ++keys[static_cast<size_t>(std::clamp(n.key, 0, 255))];
  return bestOctaveShift(keys);
}

// Silence before the score that completes a pick-up bar.
ScoreTime pickupOffset(const Score& score, int barTicks) {
  if (score.pickup == ScoreTime()) return ScoreTime();
  const auto bar = ScoreTime::of(barTicks, 12);
  // A pick-up as long as the bar or longer needs no filling. With 48 ticks to the bar, a pick-up
  // of 1 quarter gets 3 quarters of silence.
  if (!bar || !(score.pickup < *bar)) return ScoreTime();
  return bar->minus(score.pickup).value_or(ScoreTime());
}

// The whole bars of silence, in quarters, before the first note of the chosen parts
// (a pick-up's filling rest included, its bar is never left out).
ScoreTime silentBars(const Score& score, const ScorePartChoice& choice, ScoreTime offset, int barTicks) {
  std::optional<ScoreTime> first;
  for (int p : choice.rows) {
    if (p < 0 || p >= static_cast<int>(score.parts.size())) continue;
    const std::vector<ScoreNote>& notes = score.parts[static_cast<size_t>(p)].notes;
    // Looking at the front note is enough because a part's notes are sorted by start.
    if (!notes.empty() && (!first || notes.front().start < *first)) first = notes.front().start;
  }
  if (!first || barTicks <= 0) return ScoreTime();
  const std::optional<ScoreTime> at = first->plus(offset);
  if (!at) return ScoreTime();
  // The division drops the started bar: a first note at tick 100 with bars of 48 ticks gives 2
  // bars, so 96 ticks are left out and the note keeps its place in its bar.
  const std::int64_t bars = at->floorIn(TickGrid::kTicksPerQuarter) / barTicks;
  return ScoreTime::of(bars * barTicks, TickGrid::kTicksPerQuarter).value_or(ScoreTime());
}

}  // namespace

PartRowsCheck checkPartRows(const ScorePartChoice& choice, int partCount) {
  PartRowsCheck c;
  bool any = false, valid = true;
  for (size_t i = 0; i < 3; ++i) {
    const int p = choice.rows[i];
    // Empty rows are passed over before the comparison, so several of them are not duplicates.
    // Rows {2, kNoPart, 2} mark the first and the third.
    if (p == kNoPart) continue;
    any = true;
    if (p < 0 || p >= partCount) valid = false;
    for (size_t j = 0; j < 3; ++j)
      if (j != i && choice.rows[j] == p) c.duplicate[i] = true;
  }
  c.okEnabled = any && valid && !c.duplicate[0] && !c.duplicate[1] && !c.duplicate[2];
  return c;
}

ScorePartSummary summarisePart(const ScorePart& part) {
  ScorePartSummary s;
  s.name = cleanName(part.name);
  s.instrument = cleanName(part.instrument);
  if (s.instrument.empty()) s.instrument = std::string(generalMidiName(part.midiProgram));
  s.staves = part.staves;
  for (const ScoreNote& n : part.notes) {
    ++s.notes;
    if (n.key >= kLowestPhoneKey && n.key <= kHighestPhoneKey) ++s.notesInRange;
    // The starting -1 means no note yet and has to be replaced first, or min would keep it for
    // good. max needs no such care.
    s.lowestKey = s.lowestKey < 0 ? n.key : std::min(s.lowestKey, n.key);
    s.highestKey = std::max(s.highestKey, n.key);
  }
  return s;
}

ScoreImportResult importScore(const Score& score, const ScorePartChoice& choice, NotePicker& picker, Song& song) {
  ScoreImportResult result;
  if (!score.title.empty()) song.name = cleanName(score.title);
  if (score.tempo) song.speed = nearestSpeed(*score.tempo);
  song.rhythmNumerator = fittedNumerator(score.beats);
  song.rhythmDenominator = fittedDenominator(score.beatType);
  // Taken from the fitted rhythm, not the score's own, so that the offsets match the bars the song
  // will have.
  const int barTicks = ticksPerBar(song.rhythmNumerator, song.rhythmDenominator);
  PartPlacement place{pickupOffset(score, barTicks), score.length, barTicks, 0};
  // The result may be negative. In bars of 4 quarters, an offset of 3 and a first note at 5 put it
  // at 8, two whole bars; the offset becomes 3 - 8 = -5 and the note lands at 0.
  if (choice.fromFirstNote)
    place.offset = place.offset.minus(silentBars(score, choice, place.offset, barTicks)).value_or(place.offset);

  WorkLines work;
  for (int row = 0; row < 3; ++row) {
    const int p = choice.rows[static_cast<size_t>(row)];
    if (p < 0 || p >= static_cast<int>(score.parts.size())) continue;
    const ScorePart& part = score.parts[static_cast<size_t>(p)];
    PartImportReport r;
    r.row = row;
    r.part = p + 1;
    r.name = cleanName(part.name);
    r.octaveShift = choice.fitOctaves ? octaveShiftFor(part) : 0;
    // Set anew for each row, since place is shared and would carry over the last part's shift.
    place.keyShift = 12 * r.octaveShift;
    const ChordClock clock{p + 1, song.rhythmNumerator, song.rhythmDenominator, true};
    const PartLinesResult lines = writePartLines(part, place, 3 * row, work, picker, clock);
    // A part that could not be completed marks the result but does not stop the rows after it.
    if (!lines.complete) result.complete = false;
    r.counts = lines.counts;
    r.graceNotes = part.graceNotes;
    r.cueNotes = part.cueNotes;
    r.unpitchedNotes = part.unpitchedNotes;
    for (int i = 0; i < 3; ++i) {
      std::string& line = work[static_cast<size_t>(3 * row + i)];
      r.notesTaken += noteCount(line);
      // A melody without a note is left as the song had it, name included.
      if (!hasNote(line)) continue;
      MelodyPart& melody = song.parts[static_cast<size_t>(3 * row + i)];
      melody.notes = line;
      if (!r.name.empty()) melody.name = r.name;
    }
    result.report.parts.push_back(r);
  }
  // Counts over all melodies of the song, not just those written here.
  for (const MelodyPart& m : song.parts) result.report.countedNotes += noteCount(m.notes);
  result.report.noteLimit = kMaxSongNotes;
  return result;
}

ImportReport importReportOf(const ScoreImportReport& report) {
  ImportReport out;
  out.source = ImportSource::ScoreParts;
  for (const PartImportReport& p : report.parts) {
    ChannelImportReport r;
    r.row = p.row;
    r.channel = p.part;
    r.name = p.name;
    r.notesTaken = p.notesTaken;
    r.notesOutOfRange = p.counts.outOfRange;
    r.notesDropped = p.counts.dropped;
    r.notesDroppedFromChords = p.counts.droppedFromChords;
    r.notesTooShort = p.counts.tooShort;
    r.cut = p.counts.cut;
    r.octaveShift = p.octaveShift;
    r.notesMoved = p.counts.inexact;
    r.notesLeftOut = p.graceNotes + p.cueNotes + p.unpitchedNotes;
    out.channels.push_back(r);
  }
  out.countedNotes = report.countedNotes;
  out.noteLimit = report.noteLimit;
  return out;
}

bool nothingInRange(const ScoreImportReport& report) {
  int taken = 0, outside = 0;
  for (const PartImportReport& p : report.parts) {
    taken += p.notesTaken;
    outside += p.counts.outOfRange;
  }
  // Without the second test, parts that have no notes at all would be reported as out of range.
  return taken == 0 && outside > 0;
}

}  // namespace nt
