#include "midi/import/ImportMidi.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/UserFile.h"
#include "base/LegacyText.h"
#include "midi/import/ImportTokens.h"
#include "midi/import/VarLen.h"
#include "midi/import/clsMIDIClean.h"
#include "song/SongName.h"

namespace nt {

namespace {

constexpr int kMaxNormalisedTracks = 17;

std::uint8_t byteAt(std::string_view s, size_t i) { return static_cast<std::uint8_t>(s[i]); }

void applyMeta(std::uint8_t type, std::string_view data, Song& song) {
  if (type == 0x03) {
    song.Name = sCleanName(fromLegacy(data));
  } else if (type == 0x51 && data.size() >= 3) {
    const std::int64_t t = (byteAt(data, 0) << 16) | (byteAt(data, 1) << 8) | byteAt(data, 2);
    if (t == 0) return;
    const std::int64_t beats = roundHalfEven(60000000, t);
    song.Speed = beats < 63 ? 2 : beats <= 125 ? 3 : 4;
  } else if (type == 0x58 && data.size() >= 2) {
    // The cleaner writes numerators 1..16 and powers 1..4; the ranges are kept anyway.
    song.RhythmNumerator = std::clamp<int>(byteAt(data, 0), 1, 16);
    song.RhythmDenominator = 1 << std::clamp<int>(byteAt(data, 1), 1, 4);
  }
}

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
  const int count = std::min<int>(byteAt(file, 11), kMaxNormalisedTracks);
  size_t pos = 14;
  for (int t = 0; t < count; ++t) {
    if (pos + 8 > file.size()) break;
    const std::uint32_t length = (std::uint32_t(byteAt(file, pos + 4)) << 24) | (byteAt(file, pos + 5) << 16) |
                                 (byteAt(file, pos + 6) << 8) | byteAt(file, pos + 7);
    pos += 8;
    if (length > file.size() - pos) break;
    tracks.push_back(file.substr(pos, length));
    pos += length;
  }
  return tracks;
}

bool hasNote(std::string_view line) {
  for (size_t i = 0; i + 8 <= line.size(); i += 8)
    if (line[i + 2] != 'R') return true;
  return false;
}

// Removes the normalised copy when the import is over, however it ends.
class RemoveOnExit {
 public:
  explicit RemoveOnExit(std::filesystem::path p) : m_path(std::move(p)) {}
  ~RemoveOnExit() {
    if (m_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
  }
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;

 private:
  std::filesystem::path m_path;
};

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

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
                              Song& song, WorkLines& work) {
  ImportResult result;
  if (normalised.size() < 14) return {ImportStatus::Rejected, SmfFault::PastEnd};
  if (byteAt(normalised, 9) > 1) return {ImportStatus::BadFormat, SmfFault::None};
  for (auto& line : work) line.clear();
  bool failed = false;
  if (byteAt(normalised, 9) == 1) {
    const auto tracks = normalisedTracks(normalised);
    for (int t = 1; t <= static_cast<int>(tracks.size()); ++t) {
      const std::string_view data = tracks[static_cast<size_t>(t - 1)];
      for (int s = 0; s < 4; ++s) {
        if (choice.tracks[static_cast<size_t>(s)] != t) continue;
        if (s == 0)
          ReadSongSettings(data, song);
        else if (!ConvertChannelTrack(data, t - 2, 3 * (s - 1), work, picker))
          failed = true;
      }
    }
  }
  CompleteTriplets(work);
  for (size_t j = 0; j < work.size(); ++j)
    if (hasNote(work[j])) song.Parts[j].Notes = work[j];
  if (failed) result.status = ImportStatus::Incomplete;
  return result;
}

ImportResult ImportMidi(SongState& st, const std::string& path, const ChannelChoice& choice, const ImportContext& ctx) {
  namespace fs = std::filesystem;
  const fs::path cleanPath = fs::path(ctx.appFolder) / "clean.mid";
  // Importing the very file the import writes its copy to must not delete it.
  const bool sourceIsCopy = sameFile(path, cleanPath);

  ImportResult result;
  std::string normalised;
  {
    clsMIDIClean cleaner;
    RemoveOnExit removeCopy(sourceIsCopy ? fs::path() : cleanPath);
    if (sourceIsCopy) {
      std::string source;
      std::vector<std::uint8_t> bytes;
      if (!readUserFile(path, kMaxUserFileBytes, source).ok())
        result = {ImportStatus::Rejected, SmfFault::CannotRead};
      else if (cleaner.lCleanMIDIBytes(source, bytes) != 0)
        result = {ImportStatus::Rejected, cleaner.fault()};
      normalised.assign(bytes.begin(), bytes.end());
    } else if (cleaner.lCleanMIDI(path, cleanPath.string()) != 0) {
      result = {ImportStatus::Rejected, cleaner.fault()};
    } else if (!readWholeFile(cleanPath.string(), normalised)) {
      result = {ImportStatus::Rejected, SmfFault::CannotRead};
    }
  }
  if (result.status == ImportStatus::Rejected) {
    ctx.prompter.error(ctx.texts.error("Err18"));
    return result;
  }

  WorkLines work;
  result = importNormalised(normalised, choice, ctx.picker, st.song, work);
  if (result.status == ImportStatus::Rejected)
    ctx.prompter.error(ctx.texts.error("Err18"));
  else if (result.status == ImportStatus::BadFormat)
    ctx.prompter.error(ctx.texts.error("Err16"));
  else if (result.status == ImportStatus::Incomplete)
    ctx.prompter.error(ctx.texts.error("Err17"));
  return result;
}

}  // namespace nt
