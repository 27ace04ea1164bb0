/*
 * Imports the chosen channels of a MIDI file into a song. ImportMidi reads and cleans the source,
 * keeps a normalised copy on disk while the work runs, and reports failures to the user.
 * importNormalised does the conversion in memory: settings first, then the notes of all chosen
 * rows, then three lines for each row, and last the song's parts and the report. In choice.tracks,
 * entry 0 is the track with the song settings and entries 1 to 3 are the rows; there, track t
 * stands for MIDI channel t - 1, which the cleaner counts as t - 2.
 */
#include "midi/import/ImportMidi.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/UserFile.h"
#include "base/StateFolders.h"
#include "base/LegacyText.h"
#include "midi/import/ImportTokens.h"
#include "midi/VarLen.h"
#include "midi/import/LineWriter.h"
#include "midi/import/MidiCleaner.h"
#include "song/SongChecks.h"
#include "song/SongName.h"

namespace nt {

namespace {

// The settings track and one track for each of the 16 MIDI channels.
constexpr int kMaxNormalisedTracks = 17;

std::uint8_t byteAt(std::string_view s, size_t i) { return static_cast<std::uint8_t>(s[i]); }

void applyMeta(std::uint8_t type, std::string_view data, Song& song) {
  if (type == 0x03) {
    song.name = cleanName(fromLegacy(data));
  } else if (type == 0x51 && data.size() >= 3) {
    // The tempo is a 24-bit number of microseconds per quarter, high byte first: 500000 is 120
    // beats a minute and gives speed 3, 1000000 is 60 and gives 2, 400000 is 150 and gives 4. Zero
    // has to be turned away before the division.
    const std::int64_t t = (byteAt(data, 0) << 16) | (byteAt(data, 1) << 8) | byteAt(data, 2);
    if (t == 0) return;
    const std::int64_t beats = roundHalfEven(60000000, t);
    song.speed = beats < 63 ? 2 : beats <= 125 ? 3 : 4;
  } else if (type == 0x58 && data.size() >= 2) {
    // The cleaner writes numerators 1..16 and powers 1..4; the ranges are kept anyway.
    song.rhythmNumerator = std::clamp<int>(byteAt(data, 0), 1, 16);
    // The file stores the denominator as a power of two: 3 means 8.
    song.rhythmDenominator = 1 << std::clamp<int>(byteAt(data, 1), 1, 4);
  }
}

// Moves pos only on success. Anything that is not a complete channel message, system exclusive
// data included, returns false, and the caller then stops reading.
bool skipChannelMessage(std::string_view s, size_t& pos) {
  const int kind = byteAt(s, pos) & 0xF0;
  const size_t n = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
  if (kind < 0x80 || kind > 0xE0 || pos + n > s.size()) return false;
  pos += n;
  return true;
}

// Track chunks of the normalised file, in order, at most 17.
std::vector<std::string_view> normalisedTracks(std::string_view file) {
  std::vector<std::string_view> tracks;
  // Byte 11 is the low byte of the header's track count, and the first chunk follows the 14 header
  // bytes. The caller must have checked that the file is that long.
  const int count = std::min<int>(byteAt(file, 11), kMaxNormalisedTracks);
  size_t pos = 14;
  for (int t = 0; t < count; ++t) {
    if (pos + 8 > file.size()) break;
    const std::uint32_t length = (std::uint32_t(byteAt(file, pos + 4)) << 24) | (byteAt(file, pos + 5) << 16) |
                                 (byteAt(file, pos + 6) << 8) | byteAt(file, pos + 7);
    pos += 8;
    // A chunk longer than the rest of the file ends the list; the tracks before it are kept. The
    // views point into the file's bytes and live no longer than those.
    if (length > file.size() - pos) break;
    tracks.push_back(file.substr(pos, length));
    pos += length;
  }
  return tracks;
}

ImportResult failure(ImportStatus status, SmfFault fault) {
  ImportResult r;
  r.status = status;
  r.fault = fault;
  return r;
}

// Tokens are eight characters wide, and a rest has its R in the third one.
bool hasNote(std::string_view line) {
  for (size_t i = 0; i + 8 <= line.size(); i += 8)
    if (line[i + 2] != 'R') return true;
  return false;
}

// The normalised copy "clean.mid" for the time of one import: written without waiting
// for the disk (it is read from memory and removed at the end), never through a link
// someone left in its place, and removed with its private folder when there is one.
class NormalisedCopy {
 public:
  NormalisedCopy(const std::filesystem::path& file, std::string_view bytes) { write(file, bytes); }
  // In a new private temporary folder.
  explicit NormalisedCopy(std::string_view bytes) {
    // mkdtemp replaces the six X characters in place, which is why the pattern is a string of its
    // own. If it fails, m_file stays empty and written() is false.
    std::string pattern = temporaryFolder() + "/ninetone-import-XXXXXX";
    if (!::mkdtemp(pattern.data())) return;
    m_folder = pattern;
    write(m_folder / "clean.mid", bytes);
  }
  ~NormalisedCopy() {
    // The error_code forms are used so that a failed removal cannot throw out of the destructor.
    std::error_code ec;
    if (!m_file.empty()) std::filesystem::remove(m_file, ec);
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
  }
  NormalisedCopy(const NormalisedCopy&) = delete;
  NormalisedCopy& operator=(const NormalisedCopy&) = delete;

  bool written() const { return !m_file.empty(); }

 private:
  void write(const std::filesystem::path& file, std::string_view bytes) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
    // ImportMidi then turns to the private folder. A file created here can be read and written by
    // its owner alone.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    size_t done = 0;
    while (done < bytes.size()) {
      // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
      // interrupted by a signal is repeated.
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // close stands first in the condition so that the descriptor is closed even after a short
    // write. Its result counts because some write errors are reported only there.
    const bool ok = ::close(fd) == 0 && done == bytes.size();
    m_file = file;  // removed even when only part of it was written
    if (!ok) {
      std::error_code ec;
      std::filesystem::remove(m_file, ec);
      // An empty path is what written() takes as failure, and it leaves the destructor nothing to
      // remove.
      m_file.clear();
    }
  }

  std::filesystem::path m_file;
  std::filesystem::path m_folder;
};

// The MIDI channels of the rows chosen, as the cleaner's mask of channels.
std::uint16_t chosenChannels(const ChannelChoice& choice) {
  // Track 2 sets bit 0 and track 17 bit 15; a row without a channel sets none. Entry 0 is left out
  // because it chooses the settings track.
  std::uint16_t mask = 0;
  for (size_t s = 1; s < 4; ++s)
    if (choice.tracks[s] >= 2 && choice.tracks[s] <= 17) mask |= static_cast<std::uint16_t>(1u << (choice.tracks[s] - 2));
  return mask;
}

// Compares the files themselves, so another spelling of the path or a link to the same file counts
// as equal. A missing or unreachable file gives false.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

// Later events overwrite earlier ones, so the last name, tempo and time signature of the track
// hold. Settings that do not occur leave the song's values alone.
void ReadSongSettings(std::string_view track, Song& song) {
  size_t pos = 0;
  while (pos < track.size()) {
    std::uint32_t delta;
    if (!readVarLen(track, pos, delta) || pos >= track.size()) return;
    if (byteAt(track, pos) == 0xFF) {
      if (pos + 2 > track.size()) return;
      const std::uint8_t type = byteAt(track, pos + 1);
      if (type == 0x2F) return;
      pos += 2;
      std::uint32_t length;
      if (!readVarLen(track, pos, length) || length > track.size() - pos) return;
      applyMeta(type, track.substr(pos, length), song);
      pos += length;
    } else if (!skipChannelMessage(track, pos)) {
      return;
    }
  }
}

ImportResult importNormalised(std::string_view normalised, const ChannelChoice& choice, NotePicker& picker,
                              Song& song, WorkLines& work, const MidiCleaner* cleaned) {
  ImportResult result;
  // The fixed positions read from the header below need all 14 bytes. Both refusals come before
  // the song or the lines are touched.
  if (normalised.size() < 14) return failure(ImportStatus::Rejected, SmfFault::PastEnd);
  if (byteAt(normalised, 9) > 1) return failure(ImportStatus::BadFormat, SmfFault::None);
  for (auto& line : work) line.clear();
  std::array<ConversionCounts, 3> counts{};
  std::array<int, 3> shifts{};
  bool failed = false;
  if (byteAt(normalised, 9) == 1) {
    const auto tracks = normalisedTracks(normalised);
    // The conductor first: the rhythm places chords and bars.
    if (choice.tracks[0] >= 1 && choice.tracks[0] <= static_cast<int>(tracks.size()))
      ReadSongSettings(tracks[static_cast<size_t>(choice.tracks[0] - 1)], song);
    // The notes of each chosen row: the cleaner's own where it hands them on (each end
    // belongs to its note), else read back from the track.
    std::array<std::vector<TimedNote>, 3> notes;
    // The earliest start over all chosen rows, -1 while there is none. One common value keeps the
    // rows in step when silence is left out, which is why all notes are gathered before any row is
    // converted.
    std::int64_t first = -1;
    for (size_t row = 0; row < 3; ++row) {
      const int t = choice.tracks[row + 1];
      if (t < 2 || t > static_cast<int>(tracks.size())) continue;
      if (cleaned) {
        for (const CleanNote& n : cleaned->notes(t - 2)) notes[row].push_back({n.start, n.length, n.key});
        counts[row].tooShort = cleaned->notesTooShort(t - 2);
      } else {
        notes[row] = notesOfTrack(tracks[static_cast<size_t>(t - 1)], t - 2);
      }
      for (const TimedNote& n : notes[row])
        if (first < 0 || n.start < first) first = n.start;
    }
    ChannelLinesOptions options;
    if (choice.fromFirstNote && first > 0) {
      // Whole bars of silence before the first note of all chosen channels are left out.
      const std::int64_t bar = 1920LL * song.rhythmNumerator / std::max(song.rhythmDenominator, 1);
      if (bar > 0) options.leaveOut = (first / bar) * bar;
    }
    for (size_t row = 0; row < 3; ++row) {
      const int t = choice.tracks[row + 1];
      if (t < 2 || t > static_cast<int>(tracks.size())) continue;
      shifts[row] = choice.fitOctaves ? bestOctaveShift(notes[row]) : 0;
      // bestOctaveShift answers in octaves; the lines are moved in semitones.
      options.keyShift = 12 * shifts[row];
      const ChordClock clock{t - 1, song.rhythmNumerator, song.rhythmDenominator};
      const ChannelLines lines = reduceToThreeLines(notes[row], picker, clock, options);
      for (size_t i = 0; i < 3; ++i) work[3 * row + i] = lines.lines[i];
      // Saved because the next assignment replaces the whole record, and the cleaner's count would
      // be lost with it.
      const int tooShort = counts[row].tooShort;
      counts[row] = lines.counts;
      counts[row].tooShort = tooShort;
      if (!lines.complete) failed = true;
    }
  }
  // Filling up triplet groups adds rests, so the pass over the ties has to come afterwards to see
  // them.
  CompleteTriplets(work);
  for (auto& line : work) dropTiesIntoRests(line);
  // A line holding only rests does not replace a part: the notes the song already had there
  // remain. An incomplete conversion still hands over the lines it built.
  for (size_t j = 0; j < work.size(); ++j)
    if (hasNote(work[j])) song.parts[j].notes = work[j];
  if (failed) result.status = ImportStatus::Incomplete;

  for (size_t row = 0; row < 3; ++row) {
    const int track = choice.tracks[row + 1];
    if (track < 2 || track > kMaxNormalisedTracks) continue;
    ChannelImportReport r;
    r.row = static_cast<int>(row);
    r.channel = track - 1;
    for (size_t i = 0; i < 3; ++i) r.notesTaken += noteCount(work[3 * row + i]);
    r.notesOutOfRange = counts[row].outOfRange;
    r.notesDropped = counts[row].dropped;
    r.notesDroppedFromChords = counts[row].droppedFromChords;
    r.notesTooShort = counts[row].tooShort;
    r.cut = counts[row].cut;
    r.octaveShift = shifts[row];
    result.report.channels.push_back(r);
  }
  // Counts all parts of the song, including those this import did not replace, since the limit is
  // for the song as a whole.
  for (const auto& part : song.parts) result.report.countedNotes += noteCount(part.notes);
  result.report.noteLimit = kMaxSongNotes;
  return result;
}

ImportResult ImportMidi(SongState& st, const std::string& path, const ChannelChoice& choice, const ImportContext& ctx) {
  namespace fs = std::filesystem;
  const fs::path cleanPath = fs::path(ctx.appFolder) / "clean.mid";

  ImportResult result;
  std::vector<std::uint8_t> bytes;
  MidiCleaner cleaner;
  // Has to be set before cleaning, because importNormalised later takes the notes from this
  // cleaner instead of reading them back from the tracks.
  cleaner.keepNotesOf(chosenChannels(choice));  // only the chosen channels are converted
  {
    // Held in a block of its own so that the source bytes are released before the conversion
    // starts.
    std::string source;
    if (!readUserFile(path, kMaxMidiFileBytes, source).ok())
      result = failure(ImportStatus::Rejected, SmfFault::CannotRead);
    else if (cleaner.cleanMidiBytes(source, bytes) != 0)
      result = failure(ImportStatus::Rejected, cleaner.fault());
  }
  const std::string_view normalised(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The normalised copy stands beside the program while the import runs. Importing the
  // very file the copy would overwrite leaves it alone; a folder that cannot be written
  // gives way to a private temporary one.
  std::optional<NormalisedCopy> copy;
  if (result.status != ImportStatus::Rejected && !sameFile(path, cleanPath)) {
    copy.emplace(cleanPath, normalised);
    // The second emplace destroys the first copy before it makes the new one.
    if (!copy->written()) copy.emplace(normalised);
    if (!copy->written()) result = failure(ImportStatus::Rejected, SmfFault::CannotWrite);
  }
  // Leaves before st.song is touched, so a rejected file does not change the song.
  if (result.status == ImportStatus::Rejected) {
    ctx.prompter.error(ctx.texts.error(MessageKey::MidiUnreadable));
    return result;
  }

  WorkLines work;
  result = importNormalised(normalised, choice, ctx.picker, st.song, work, &cleaner);
  // Removes the copy before a message is shown, so that it does not stay on disk while the user
  // reads.
  copy.reset();
  if (result.status == ImportStatus::Rejected)
    ctx.prompter.error(ctx.texts.error(MessageKey::MidiUnreadable));
  else if (result.status == ImportStatus::BadFormat)
    ctx.prompter.error(ctx.texts.error(MessageKey::MidiKindRefused));
  else if (result.status == ImportStatus::Incomplete)
    ctx.prompter.error(ctx.texts.error(MessageKey::ChannelsIncomplete));
  return result;
}

}  // namespace nt
