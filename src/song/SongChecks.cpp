#include "song/SongChecks.h"

#include <algorithm>

#include "base/LegacyText.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"

namespace nt {

namespace {

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Bytes of the CP932 character that starts at i (a lead byte at the very end counts
// alone).
size_t charBytes(std::string_view legacy, size_t i) {
  return isLeadByte(static_cast<unsigned char>(legacy[i])) && i + 1 < legacy.size() ? 2 : 1;
}

bool isAllowedAscii(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Letters, digits and characters outside ASCII. Trail bytes of double-byte characters
// may look like ASCII symbols ("@", "[") and are skipped, not judged.
bool hasOnlyAllowedChars(std::string_view legacy) {
  for (size_t i = 0; i < legacy.size(); i += charBytes(legacy, i)) {
    unsigned char b = static_cast<unsigned char>(legacy[i]);
    if (b < 0x80 && !isAllowedAscii(b)) return false;
  }
  return true;
}

// At most maxBytes, never cutting a double-byte character in half: a character that
// would not fit whole is dropped.
std::string_view cutToBytes(std::string_view legacy, size_t maxBytes) {
  size_t end = 0;
  while (end < legacy.size()) {
    size_t next = end + charBytes(legacy, end);
    if (next > maxBytes) break;
    end = next;
  }
  return legacy.substr(0, end);
}

// Every cell of the laid-out song where a sounding note starts.
template <typename F>
bool anySoundingCell(const SongState& st, F&& f) {
  for (const PartTimeline& timeline : st.timelines)
    for (const TimelineToken& token : timeline.tokens()) {
      const NoteToken& cell = token.cell;
      if (!cell.empty() && cell.note != 'R' && cell.sharp != '!' && f(cell)) return true;
    }
  return false;
}

}  // namespace

bool validateSongName(SongState& st, std::string& name, CheckContext ctx) {
  const std::string legacy = toLegacy(name);
  if (!hasOnlyAllowedChars(legacy)) {
    ctx.prompter.error(ctx.texts.error(MessageKey::BadSongName));
    return false;
  }
  if (name.empty()) {
    if (!st.song.name.empty()) return false;
    name = "NoTitle";
    return true;
  }
  name = fromLegacy(cutToBytes(legacy, kMaxNameBytes));
  return true;
}

bool checkSongSize(const SongState& st, CheckContext ctx) {
  long long total = 0;
  for (const MelodyPart& part : st.song.parts) total += noteCount(part.notes);
  if (total <= kMaxSongNotes) return true;
  ctx.prompter.error(ctx.texts.error(MessageKey::SongTooLarge));
  return false;
}

bool checkVolumes(SongState& st, CheckContext ctx) {
  bool silentPartSounds = false;
  for (size_t i = 0; i < kPartCount; ++i)
    if (!st.partHasNotes[i] && st.song.parts[i].volume > 0) silentPartSounds = true;
  if (silentPartSounds) {
    if (!ctx.prompter.askYesNo(ctx.texts.message(MessageKey::SilentPartsToVolumeZero, MessageKey::InformationTitle))) return false;
    for (size_t i = 0; i < kPartCount; ++i)
      if (!st.partHasNotes[i]) st.song.parts[i].volume = 0;
  }
  if (st.display) st.display->volumesChanged();
  return true;
}

bool shiftOutOfRange(const SongState& st) {
  return anySoundingCell(st, [&](const NoteToken& cell) { return cell.pitchIndex(st.song.shift).outside; });
}

bool findPitchRange(const SongState& st, int& highest, int& lowest) {
  // Without notes the caller sees the whole range.
  highest = 0;
  lowest = kHighestPitch;
  bool outside = false;
  anySoundingCell(st, [&](const NoteToken& cell) {
    const PitchIndex p = cell.pitchIndex(0);
    if (p.outside) outside = true;
    highest = std::max(highest, p.index);
    lowest = std::min(lowest, p.index);
    return false;  // every cell counts
  });
  return outside;
}

bool checkSongForSave(SongState& st, CheckContext ctx) {
  if (!checkVolumes(st, ctx)) return false;
  if (st.songHasNotes && shiftOutOfRange(st)) {
    ctx.prompter.error(ctx.texts.error(MessageKey::ShiftOutOfRange));
    return false;
  }
  return checkSongSize(st, ctx);
}

}  // namespace nt
