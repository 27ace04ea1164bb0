/*
 * Translates the pitch text of chord entries to numbered staff boxes and back, so that a choice
 * made on boxes can be applied to the text. automaticChoice reads boxes with pickerKeyOf;
 * keepChosen turns chosen ones into codes with pickerPitchCode and compares them with the entries.
 * The two translations must stay inverses, or a chosen note would be dropped. ChordClock::at is
 * separate arithmetic.
 */
#include "midi/import/NotePicker.h"

#include <algorithm>

namespace nt {

namespace {

int octaveOffset(std::string_view prefix, int perOctave) {
  if (prefix == "< ") return -perOctave;
  if (prefix == "  ") return 0;
  if (prefix == "> ") return perOctave;
  if (prefix == ">>") return 2 * perOctave;
  // Large enough that both range checks in pickerKeyOf reject the index.
  return 1000;  // not a pitch
}

constexpr std::string_view kPrefixes[] = {"< ", "  ", "> ", ">>"};

}  // namespace

std::optional<PickerKey> pickerKeyOf(std::string_view entry) {
  if (entry.size() < 4 || entry[2] == 'R') return std::nullopt;
  const std::string_view prefix = entry.substr(0, 2);
  const char letter = entry[2];
  const char accidental = entry[3];
  PickerKey key;
  if (accidental == '#') {
    static constexpr std::string_view sharps = "CDFGA";
    const size_t at = sharps.find(letter);
    if (at == std::string_view::npos) return std::nullopt;
    key.black = true;
    // Boxes start at A#: "< A#" gives 4 + 1 - 5 = 0 and ">>A#" gives 4 + 1 + 10 = 15, while "< G#"
    // gives -1 and is refused.
    key.index = static_cast<int>(at) + 1 + octaveOffset(prefix, 5);
    if (key.index < 0 || key.index > 15) return std::nullopt;
  } else if (accidental == ' ') {
    static constexpr std::string_view naturals = "CDEFGAB";
    const size_t at = naturals.find(letter);
    if (at == std::string_view::npos) return std::nullopt;
    key.index = static_cast<int>(at) + 2 + octaveOffset(prefix, 7);
    if (key.index < 0 || key.index > 22) return std::nullopt;
  } else {
    return std::nullopt;
  }
  return key;
}

// The index must be in range, since it selects from kPrefixes unchecked. White 22 gives 27 / 7 = 3
// and 27 % 7 = 6, so ">>B ".
std::string pickerPitchCode(PickerKey key) {
  std::string code;
  if (key.black) {
    code = std::string(kPrefixes[(key.index + 4) / 5]);
    code += "CDFGA"[(key.index + 4) % 5];
    code += '#';
  } else {
    code = std::string(kPrefixes[(key.index + 5) / 7]);
    code += "CDEFGAB"[(key.index + 5) % 7];
    code += ' ';
  }
  return code;
}

std::vector<PickerKey> automaticChoice(const NoteCandidates& candidates) {
  std::vector<PickerKey> shown;
  for (const auto& c : candidates)
    if (auto k = pickerKeyOf(c)) shown.push_back(*k);
  std::vector<PickerKey> chosen;
  auto take = [&](PickerKey k) {
    if (chosen.size() < 3 && std::find(shown.begin(), shown.end(), k) != shown.end()) chosen.push_back(k);
  };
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
  const std::int64_t bar = beat * num;
  const std::int64_t u = std::max<std::int64_t>(units, 0);
  // In 3/4 a beat is 12 units and a bar 36, so position 60 is bar 2, beat 3. The bar is capped
  // before the cast so that it fits an int.
  return {channel, static_cast<int>(std::min<std::int64_t>(u / bar + 1, 1 << 30)), static_cast<int>((u % bar) / beat + 1)};
}

void keepChosen(NoteCandidates& candidates, const std::vector<PickerKey>& chosen) {
  NoteCandidates result;
  for (const PickerKey& k : chosen) {
    const std::string code = pickerPitchCode(k);
    // Survivors stay at their own index, because the voice reducer copies the list back line by
    // line.
    for (size_t i = 0; i < candidates.size(); ++i)
      if (candidates[i].compare(0, 4, code) == 0) result[i] = candidates[i];
  }
  candidates = result;
}

}  // namespace nt
