// The notation side of import and export: MusicXML scores and ringtone text.
#include "NotationCommands.h"

#include <cstdio>
#include <cstdlib>

#include "Command.h"
#include "StderrPrompter.h"
#include "base/AtomicFile.h"
#include "base/MessageTable.h"
#include "midi/import/ChannelSummary.h"
#include "notation/MusicXmlReader.h"
#include "notation/MusicXmlWriter.h"
#include "notation/NotationFile.h"
#include "notation/Rtttl.h"
#include "notation/RtttlWriter.h"
#include "notation/ScoreImport.h"
#include "song/SongChecks.h"
#include "song/SongFile.h"

namespace nt::cli {
namespace {


// Imports MusicXML and ringtone text into a song, and exports a song to either. Both entry points
// return an empty optional when the request is not theirs, so that the caller can go on with its
// own handling; a number is a final exit status. On import the kind is told from the file's
// content, and both kinds become a Score that passes through importScore and finishImport. On
// export the kind is told from the output's name.
constexpr std::size_t kHeadBytes = 4096;  // enough to tell a file's kind

// Gathers the options of all kinds of import, because the arguments are parsed before the file's
// kind is known. Each importer then refuses the options that do not belong to it.
struct ImportArgs {
  std::vector<std::string> files;
  // Kept as text, since the numbers can be checked only once the score is read and its part count
  // known.
  std::string parts;
  int tune = 0;  // 1-based; 0 when not given
  bool fitOctaves = false;
  bool fromFirstNote = false;
  // Empty when not given, which lets the ringtone import refuse an explicit choice while a score
  // falls back to the tune on top.
  std::optional<ChordChoice> chords;  // --chords top|lowest
  // Records only that --channels was given; its value is skipped, as the MIDI import parses the
  // arguments again itself.
  bool channels = false;
};

std::optional<ImportArgs> parseImportArgs(const std::vector<std::string>& args) {
  ImportArgs a;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--parts" && i + 1 < args.size()) {
      a.parts = args[++i];
    } else if (args[i] == "--tune" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      // Five digits at most keep atoi within int, the largest value being 99999. Signs and spaces
      // are refused here, and zero just below.
      if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
      a.tune = std::atoi(v.c_str());
      if (a.tune < 1) return std::nullopt;
    } else if (args[i] == "--channels" && i + 1 < args.size()) {
      a.channels = true;
      ++i;
    } else if (args[i] == "--fit-octaves") {
      a.fitOctaves = true;
    } else if (args[i] == "--from-first-note") {
      a.fromFirstNote = true;
    } else if (args[i] == "--chords" && i + 1 < args.size() && (args[i + 1] == "top" || args[i + 1] == "lowest")) {
      a.chords = args[++i] == "top" ? ChordChoice::TuneOnTop : ChordChoice::FromBottom;
    } else if (!args[i].empty() && args[i][0] != '-') {
      a.files.push_back(args[i]);
    } else {
      return std::nullopt;
    }
  }
  return a;
}

// "A,B,C": each a part number from 1 or "-", no part twice, one at least.
bool parseParts(const std::string& text, int partCount, ScorePartChoice& choice) {
  // The limit given to parseRows is never below 1, even for a score without parts; checkPartRows
  // still gets the real count.
  const auto rows = parseRows(text, std::max(partCount, 1));
  if (!rows) return false;
  // Typed numbers start at 1 and indexes at 0: "2,-,1" is read as 2, 0, 1 and stored as 1, -1, 0.
  for (size_t r = 0; r < 3; ++r) choice.rows[r] = (*rows)[r] - 1;  // "-" reads as 0: kNoPart
  return checkPartRows(choice, partCount).okEnabled;
}

// Numbers the parts from 1, as --parts expects them, so the user can copy a number from the list.
void printParts(const Score& score) {
  for (size_t i = 0; i < score.parts.size(); ++i) {
    const ScorePartSummary s = summarisePart(score.parts[i]);
    std::fprintf(stderr, "  part %zu: %s%s%s, %d %s", i + 1, s.name.empty() ? "(no name)" : s.name.c_str(),
                 s.instrument.empty() ? "" : " - ", s.instrument.c_str(), s.notes, plural(s.notes, "note", "notes"));
    // Guards the division, and leaves out a key range that a part without notes does not have. The
    // percentage is rounded down: 2 notes of 3 in range print as 66%.
    if (s.notes > 0)
      std::fprintf(stderr, " %s-%s, %d%% in the phone's range", keyName(s.lowestKey).c_str(),
                   keyName(s.highestKey).c_str(), 100 * s.notesInRange / s.notes);
    std::fprintf(stderr, "\n");
  }
}

void printReport(const ScoreImportReport& report) {
  for (const PartImportReport& p : report.parts) {
    const PartLineCounts& c = p.counts;
    // Each row stands for three melodies, so row 1 prints as melodies 4-6.
    std::printf("melodies %d-%d: part %d%s%s: %d %s taken, %d outside the phone's range written as rests, "
                "%d dropped (more than nine at once), %d dropped from chords, %d moved to the song's grid, "
                "%d too short for the grid, %d grace %s left out, %s",
                3 * p.row + 1, 3 * p.row + 3, p.part, p.name.empty() ? "" : " ", p.name.c_str(), p.notesTaken,
                plural(p.notesTaken, "note", "notes"), c.outOfRange, c.dropped, c.droppedFromChords, c.inexact,
                c.tooShort, p.graceNotes, plural(p.graceNotes, "note", "notes"), c.cut ? "cut at 1000 tokens" : "not cut");
    printOctaveShift(p.octaveShift);
    std::printf("\n");
  }
  printCountedNotes(report.countedNotes, report.noteLimit);
}

int usage() {
  std::fprintf(stderr,
               "usage: ninetone-cli import IN.mid OUT.sng --channels A,B,C [--fit-octaves] [--from-first-note] "
               "[--chords top|lowest]\n"
               "       ninetone-cli import SCORE.musicxml|.xml|.mxl OUT.sng --parts A,B,C [--fit-octaves] "
               "[--from-first-note] [--chords top|lowest]\n"
               "       ninetone-cli import TUNES.rtttl|.txt OUT.sng [--tune N] [--fit-octaves] [--from-first-note]\n");
  return kUsageExit;
}

// Written, then as the MIDI import: 5 when the chosen parts had notes and none the phone plays.
int finishImport(SongState& st, const std::string& out, const ScoreImportResult& r, const char* what) {
  // Reported before the write, so the counts are shown even if the song cannot be saved.
  printReport(r.report);
  const int written = writeImportedSong(st, out, !r.complete, "a part's chords could not be reduced to three lines");
  // A status from the write comes first: 1, 3 or 4 is returned as it is, and 5 is given only where
  // the result would have been 0.
  if (written != 0 || !nothingInRange(r.report)) return written;
  std::fprintf(stderr,
               "ninetone-cli import: every note of %s lies outside the phone's range (A4 to B7); the song has no "
               "notes (try --fit-octaves)\n",
               what);
  return 5;
}

int importMusicXml(const ImportArgs& a, std::string_view bytes) {
  const ScoreReadResult read = readScore(bytes);
  if (!read.ok()) {
    std::fprintf(stderr, "ninetone-cli import: '%s' is not read: %s\n", a.files[0].c_str(), read.message.c_str());
    return 1;
  }
  ScorePartChoice choice;
  choice.fitOctaves = a.fitOctaves;
  choice.fromFirstNote = a.fromFirstNote;
  // The score is read before the choice is judged, because the check needs its part count and the
  // refusal lists its parts. Options meant for ringtones or MIDI files are refused in the same
  // way.
  if (a.tune != 0 || a.channels || !parseParts(a.parts, static_cast<int>(read.score.parts.size()), choice)) {
    std::fprintf(stderr, "ninetone-cli import: a score needs --parts A,B,C (each a part below or -, no part twice):\n");
    printParts(read.score);
    return usage();
  }
  SongState st;
  newSong(st, 2);
  AutoNotePicker picker(a.chords.value_or(ChordChoice::TuneOnTop));
  const ScoreImportResult r = importScore(read.score, choice, picker, st.song);
  return finishImport(st, a.files[1], r, "the chosen parts");
}

int importRtttl(const ImportArgs& a, std::string_view bytes) {
  const RtttlReadResult read = readRtttl(bytes);
  if (!read.ok) {
    std::fprintf(stderr, "ninetone-cli import: '%s' is not read: %s\n", a.files[0].c_str(), read.message.c_str());
    return 1;
  }
  const size_t count = read.tunes.size();
  // A file with a single tune needs no --tune. With several, leaving it out or naming a number
  // above the count lists the tunes and ends as wrong arguments.
  if (!a.parts.empty() || a.channels || (a.tune == 0 && count > 1) || a.tune > static_cast<int>(count)) {
    std::fprintf(stderr, "ninetone-cli import: the file holds %zu %s; choose one with --tune N:\n", count,
                 plural(static_cast<int>(count), "tune", "tunes"));
    for (size_t i = 0; i < count; ++i) std::fprintf(stderr, "  tune %zu: %s\n", i + 1, read.tunes[i].name.c_str());
    return usage();
  }
  if (a.chords) {
    std::fprintf(stderr, "ninetone-cli import: --chords has no meaning for ringtone text: a tune is one voice, "
                         "without chords\n");
    return usage();
  }
  // The number is 1-based, so --tune 3 takes index 2; 0 means not given and takes the first tune.
  const RtttlTune& tune = read.tunes[static_cast<size_t>(a.tune == 0 ? 0 : a.tune - 1)];
  SongState st;
  newSong(st, 2);
  AutoNotePicker picker;
  ScorePartChoice choice;
  // The tune is wrapped as a score to share importScore with MusicXML; its first part goes to the
  // first row and the other two rows stay empty.
  choice.rows = {0, kNoPart, kNoPart};
  choice.fitOctaves = a.fitOctaves;
  choice.fromFirstNote = a.fromFirstNote;
  const ScoreImportResult r = importScore(scoreOfTune(tune), choice, picker, st.song);
  return finishImport(st, a.files[1], r, "the tune");
}

}  // namespace

// Parses and reads the input, then hands it to the importer for its kind. Arguments it cannot use
// and content of another kind give an empty optional, and runImport then starts over with the same
// arguments.
std::optional<int> runNotationImport(const std::vector<std::string>& args) {
  const auto a = parseImportArgs(args);
  if (!a || a->files.size() != 2) return std::nullopt;  // the MIDI import tells the usage
  // Scores and ringtone text are read with a MIDI file's cap, as the program reads them.
  std::string bytes;
  if (const ReadResult r = readUserFile(a->files[0], kMaxMidiFileBytes, bytes); !r.ok()) {
    // A score or ringtone text too large to read is told by its beginning and refused
    // with the reason; the MIDI import tells why of anything else.
    std::string head;
    if (!readUserFileHead(a->files[0], kHeadBytes, head).ok()) return std::nullopt;
    const ImportKind kind = importKindOf(head);
    if (kind != ImportKind::MusicXml && kind != ImportKind::Rtttl) return std::nullopt;
    return readError("import", a->files[0], r);
  }
  switch (importKindOf(bytes)) {
    case ImportKind::MusicXml: return importMusicXml(*a, bytes);
    case ImportKind::Rtttl: return importRtttl(*a, bytes);
    default: return std::nullopt;
  }
}

// Writes the song as MusicXML or ringtone text. It returns an empty optional for a wrong number of
// files or an output name of another kind, before the song is read.
std::optional<int> runNotationExport(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  int part = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--part" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      // Takes exactly one digit from 1 to 9: "3" gives 3, while "0" and "10" give -1 and are
      // refused. The value 0 is left to mean that no part was named.
      part = v.size() == 1 && v[0] >= '1' && v[0] <= '9' ? v[0] - '0' : -1;
      if (part < 0) return usage(), kUsageExit;
    } else {
      // Unknown options and a --part without a value are counted as files too. With both file
      // names present that makes three, and the request goes back to the caller.
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return std::nullopt;
  const ExportKind kind = exportKindOf(files[1]);
  if (kind != ExportKind::MusicXml && kind != ExportKind::Rtttl) return std::nullopt;
  if (part != 0 && kind != ExportKind::Rtttl) {
    std::fprintf(stderr, "usage: ninetone-cli export SONG.sng OUT.rtttl --part N (--part is for ringtone text)\n");
    return kUsageExit;
  }
  SongState st;
  newSong(st, 2);
  if (const ReadResult r = readSongFile(st, files[0]); !r.ok()) return readError("export", files[0], r);
  relayoutSong(st);
  MessageTable texts;
  StderrPrompter prompter;
  if (!checkSongForSave(st, CheckContext{texts, prompter})) return 1;
  std::string bytes, why;
  if (kind == ExportKind::MusicXml) {
    const MusicXmlWriteResult w = writeMusicXml(st.song);
    bytes = w.xml, why = w.message;
  } else {
    // Without --part the first melody that has notes is taken. Setting part also ends the loop,
    // and if melody 3 is the first with notes, part becomes 3 and the writer gets index 2.
    if (part == 0)
      for (int m = 0; m < kPartCount && part == 0; ++m)
        if (st.partHasNotes[static_cast<size_t>(m)]) part = m + 1;
    const RtttlWriteResult w = writeRtttl(st.song, part == 0 ? 0 : part - 1);
    bytes = w.text, why = w.message;
    // Only a notice: the text is still written and the exit status stays 0.
    if (w.ok && (w.moved || w.split || w.dropped))
      std::fprintf(stderr,
                   "ninetone-cli export: ringtone text has no ties or triplets: %d %s moved to the sixteenth grid, "
                   "%d split into several notes, %d left out\n",
                   w.moved, plural(w.moved, "note", "notes"), w.split, w.dropped);
  }
  // Empty output is the sign of failure for both writers, and the reason they gave is printed. The
  // check comes before the write, so an existing output file is left alone.
  if (bytes.empty()) {
    std::fprintf(stderr, "ninetone-cli export: nothing written: %s\n", why.c_str());
    return 1;
  }
  const WriteResult w = writeFileAtomically(files[1], bytes);
  if (!w.ok()) return writeError("export", files[1], w);
  noteOtherNames("export", files[1], w);
  return 0;
}

}  // namespace nt::cli
