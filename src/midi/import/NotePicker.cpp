/*
 * Finds the box of a piano staff for each pitch of a chord and picks at most three boxes to
 * remain. Entries pass through pickerKeyOf, which leaves out those without a box, then through one
 * of two orders in automaticChoice; keepChosen turns the boxes back into pitch codes and empties
 * the other entries. ChordClock::at stands apart and computes a bar and beat from a position.
 */
#include "midi/import/NotePicker.h"

#include <algorithm>

#include "song/NoteToken.h"

namespace nt {

std::optional<PickerKey> pickerKeyOf(std::string_view entry) {
  if (entry.size() < 4 || entry[2] == 'R' || !isOctavePrefix(entry.substr(0, 2))) return std::nullopt;
  const NoteToken note = NoteToken::parse(entry);
  const bool black = note.sharp == '#';
  if (!black && note.sharp != ' ') return std::nullopt;
  // A sharpened E or B has no box, although its pitch is that of a white key.
  if (std::string_view(black ? "CDFGA" : "CDEFGAB").find(note.note) == std::string_view::npos) return std::nullopt;
  const PianoKey kind = black ? PianoKey::Black : PianoKey::White;
  const int pitch = note.unclampedPitch(0);
  for (int k = 0; pianoKeyPitch(kind, k) >= 0; ++k)
    if (pianoKeyPitch(kind, k) == pitch) return PickerKey{black, k};
  return std::nullopt;
}

std::string pickerPitchCode(PickerKey key) {
  return noteHead(pianoKeyPitch(key.black ? PianoKey::Black : PianoKey::White, key.index));
}

std::vector<size_t> tuneOnTop(const std::vector<int>& keys) {
  std::vector<size_t> distinct;
  for (size_t i = 0; i < keys.size(); ++i)
    if (std::none_of(distinct.begin(), distinct.end(), [&](size_t d) { return keys[d] == keys[i]; })) distinct.push_back(i);
  std::stable_sort(distinct.begin(), distinct.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  // Keys 60, 64, 67, 72 give 72, 60, 67 and lose 64; three or fewer distinct keys come back in
  // ascending order.
  if (distinct.size() <= 3) return distinct;
  // The tune is on top, the bass at the bottom; the inner voice nearest the tune stays.
  return {distinct.back(), distinct.front(), distinct[distinct.size() - 2]};
}

std::vector<PickerKey> automaticChoice(const NoteCandidates& candidates, ChordChoice how) {
  std::vector<PickerKey> shown;
  for (const auto& c : candidates)
    if (auto k = pickerKeyOf(c)) shown.push_back(*k);
  if (how == ChordChoice::TuneOnTop) {
    std::vector<int> keys;
    for (PickerKey k : shown) keys.push_back(pianoKeyPitch(k.black ? PianoKey::Black : PianoKey::White, k.index));
    std::vector<PickerKey> chosen;
    for (size_t i : tuneOnTop(keys)) chosen.push_back(shown[i]);
    return chosen;
  }
  std::vector<PickerKey> chosen;
  auto take = [&](PickerKey k) {
    if (chosen.size() < 3 && std::find(shown.begin(), shown.end(), k) != shown.end()) chosen.push_back(k);
  };
  // Not quite pitch order: black 1 is a C sharp and white 2 the C below it, so the C sharp is
  // taken first.
  for (int w = 0; w <= 22; ++w) {
    take({false, w});
    if (w <= 15) take({true, w});
  }
  return chosen;
}

ChordPlace ChordClock::at(std::int64_t units) const {
  // A rhythm out of range counts as 4/4 rather than dividing by nothing.
  const int den = denominator >= 1 && denominator <= 48 && 48 % denominator == 0 ? denominator : 4;
  const int num = numerator >= 1 ? numerator : 4;
  const std::int64_t beat = 48 / den;
  // In 3/4 a beat is 12 units and a bar 36, so position 60 is bar 2, beat 3.
  const std::int64_t bar = beat * num;
  const std::int64_t u = std::max<std::int64_t>(units, 0);
  return {channel, static_cast<int>(std::min<std::int64_t>(u / bar + 1, 1 << 30)), static_cast<int>((u % bar) / beat + 1),
          scorePart};
}

void keepChosen(NoteCandidates& candidates, const std::vector<PickerKey>& chosen) {
  // Entries keep their index, by which the reducer matches them to its lines again.
  NoteCandidates result;
  for (const PickerKey& k : chosen) {
    const std::string code = pickerPitchCode(k);
    for (size_t i = 0; i < candidates.size(); ++i)
      if (candidates[i].compare(0, 4, code) == 0) result[i] = candidates[i];
  }
  candidates = result;
}

}  // namespace nt
