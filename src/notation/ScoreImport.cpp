#include "notation/ScoreImport.h"

#include <algorithm>

#include "midi/import/ChannelSummary.h"
#include "midi/import/ConvertChannelTrack.h"
#include "notation/NotationTempo.h"
#include "song/NoteTokens.h"
#include "song/SongChecks.h"
#include "song/SongName.h"

namespace nt {

namespace {

bool hasNote(std::string_view line) {
  for (size_t i = 0; i + 8 <= line.size(); i += 8)
    if (line[i + 2] != 'R') return true;
  return false;
}

int octaveShiftFor(const ScorePart& part) {
  std::array<int, 256> keys{};
  for (const ScoreNote& n : part.notes) ++keys[static_cast<size_t>(std::clamp(n.key, 0, 255))];
  return bestOctaveShift(keys);
}

// Silence before the score that completes a pick-up bar.
ScoreTime pickupOffset(const Score& score, int barTicks) {
  if (score.pickup == ScoreTime()) return ScoreTime();
  const auto bar = ScoreTime::of(barTicks, 12);
  if (!bar || !(score.pickup < *bar)) return ScoreTime();
  return bar->minus(score.pickup).value_or(ScoreTime());
}

}  // namespace

PartRowsCheck checkPartRows(const ScorePartChoice& choice, int partCount) {
  PartRowsCheck c;
  bool any = false, valid = true;
  for (size_t i = 0; i < 3; ++i) {
    const int p = choice.rows[i];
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
    s.lowestKey = s.lowestKey < 0 ? n.key : std::min(s.lowestKey, n.key);
    s.highestKey = std::max(s.highestKey, n.key);
  }
  return s;
}

ScoreImportResult importScore(const Score& score, const ScorePartChoice& choice, NotePicker& picker, Song& song) {
  ScoreImportResult result;
  if (!score.title.empty()) song.Name = cleanName(score.title);
  if (score.tempo) song.Speed = nearestSpeed(*score.tempo);
  song.RhythmNumerator = fittedNumerator(score.beats);
  song.RhythmDenominator = fittedDenominator(score.beatType);
  const int barTicks = ticksPerBar(song.RhythmNumerator, song.RhythmDenominator);
  PartPlacement place{pickupOffset(score, barTicks), score.length, barTicks, 0};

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
    place.keyShift = 12 * r.octaveShift;
    const ChordClock clock{p + 1, song.RhythmNumerator, song.RhythmDenominator};
    const PartLinesResult lines = writePartLines(part, place, 3 * row, work, picker, clock);
    if (!lines.complete) result.complete = false;
    r.counts = lines.counts;
    r.graceNotes = part.graceNotes;
    r.cueNotes = part.cueNotes;
    r.unpitchedNotes = part.unpitchedNotes;
    for (int i = 0; i < 3; ++i) {
      std::string& line = work[static_cast<size_t>(3 * row + i)];
      r.notesTaken += noteCount(line);
      if (!hasNote(line)) continue;
      MelodyPart& melody = song.Parts[static_cast<size_t>(3 * row + i)];
      melody.Notes = line;
      if (!r.name.empty()) melody.Name = r.name;
    }
    result.report.parts.push_back(r);
  }
  for (const MelodyPart& m : song.Parts) result.report.countedNotes += noteCount(m.Notes);
  result.report.noteLimit = kMaxSongNotes;
  return result;
}

}  // namespace nt
