#include "phone/ForwardConversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "song/NoteTokens.h"
#include "song/PitchTables.h"

namespace nt {

MessageKey refusalMessage(int result) {
  switch (result) {
    case kNothingToSend: return MessageKey::NothingToSend;
    case kForwardDelayTooLong: return MessageKey::GapTooLong;
    case kForwardLengthTooLong: return MessageKey::SoundTooLong;
    default: return MessageKey::SongTooLarge;
  }
}

namespace {

constexpr int kTargetVolumeSum = 460;

int heldUnits(Tick ticks, int slot) {
  return static_cast<int>(std::min<Tick>(std::min<Tick>(ticks, kHeldUnits) * slot, kHeldUnits));
}

// The nine parts side by side: each tick where a token starts in any of them, in order.
class StartWalk {
 public:
  StartWalk(const SongState& st, Tick length) : m_st(st), m_length(length) {}

  // The next tick where some part has a token; false after the last one.
  bool next(Tick& tick) {
    bool found = false;
    for (int k = 0; k < kPartCount; ++k) {
      const auto& tokens = m_st.timelines[k].tokens();
      if (m_next[k] < tokens.size() && tokens[m_next[k]].at <= m_length &&
          (!found || tokens[m_next[k]].at < tick)) {
        tick = tokens[m_next[k]].at;
        found = true;
      }
    }
    if (!found) return false;
    for (int k = 0; k < kPartCount; ++k) {
      const auto& tokens = m_st.timelines[k].tokens();
      m_here[k] = nullptr;
      if (m_next[k] < tokens.size() && tokens[m_next[k]].at == tick) m_here[k] = &tokens[m_next[k]++].cell;
    }
    return true;
  }
  // Part k's token at the current tick, or null.
  const NoteToken* cell(int k) const { return m_here[k]; }

 private:
  const SongState& m_st;
  Tick m_length;
  std::array<size_t, kPartCount> m_next{};
  std::array<const NoteToken*, kPartCount> m_here{};
};

bool isSounding(const NoteToken* cell) {
  return cell != nullptr && cell->duration > 0 && cell->note != 'R' && cell->note != ' ' &&
         cell->sharp != '!';
}

bool isRest(const NoteToken* cell) { return cell != nullptr && cell->duration > 0 && !isSounding(cell); }

// The sine of each pitch's step at the phone's 8 kHz (frequencies are in tenths of a
// hertz), computed once.
const std::array<double, kPitchCount>& pitchSines() {
  static const std::array<double, kPitchCount> sines = [] {
    std::array<double, kPitchCount> s{};
    for (int i = 0; i < kPitchCount; ++i)
      s[static_cast<size_t>(i)] = std::sin(2.0 * std::numbers::pi * frequencyTable()[static_cast<size_t>(i)] / 80000.0);
    return s;
  }();
  return sines;
}

// The amplitude of every pitch at each part's volume: a song has at most nine volumes
// and 39 pitches, however many notes it holds.
using AmplitudeTable = std::array<std::array<int, kPitchCount>, kPartCount>;
AmplitudeTable amplitudeTable(const std::array<int, kPartCount>& volumes) {
  AmplitudeTable table{};
  const auto& sines = pitchSines();
  for (int k = 0; k < kPartCount; ++k)
    for (int i = 0; i < kPitchCount; ++i)
      table[k][static_cast<size_t>(i)] = static_cast<int>(std::trunc(sines[static_cast<size_t>(i)] * (8.0 * volumes[k])));
  return table;
}

// A tied note waiting for its continuation on one part.
struct OpenTie {
  bool open = false;
  int tone = 0;
  size_t step = 0;
};

struct Walk {
  std::vector<ForwardStep> steps;
  std::vector<Tick> ticks;  // where each step begins
  Tick lastTick = 0;
};

Walk walkTimelines(const SongState& st, const std::array<int, kPartCount>& volumes) {
  const Song& song = st.song;
  const int slot = phoneUnit(song.speed) / 3;
  Tick length = 0;
  for (const PartTimeline& timeline : st.timelines) length = std::max(length, timeline.length);

  Walk walk;
  // At most one step a sounding token, and the closing step. Pages of the room that
  // stays unused are never touched.
  size_t sounding = 1;
  for (const PartTimeline& timeline : st.timelines)
    for (const TimelineToken& token : timeline.tokens()) sounding += isSounding(&token.cell);
  walk.steps.reserve(sounding);
  walk.ticks.reserve(sounding);
  const AmplitudeTable amplitudes = amplitudeTable(volumes);
  std::array<OpenTie, kPartCount> ties{};
  std::array<bool, kPartCount> started{};
  StartWalk columns(st, length);
  for (Tick t = 0; columns.next(t);) {
    bool starts = false;
    for (int k = 0; k < kPartCount; ++k) {
      const NoteToken* cell = columns.cell(k);
      // A rest after a tied note ends the tie: a later note of the same pitch is a new
      // note, not a continuation across the rest.
      if (isRest(cell)) ties[k].open = false;
      starts = starts || isSounding(cell);
    }
    if (!starts) continue;

    ForwardStep step;
    step.delay = heldUnits(t - (walk.steps.empty() ? 0 : walk.lastTick), slot);
    const size_t here = walk.steps.size();
    for (int k = 0; k < kPartCount; ++k) {
      const NoteToken* cell = columns.cell(k);
      if (!isSounding(cell)) continue;
      const MelodyPart& part = song.parts[k];
      const int index = cell->pitchIndex(song.shift).index;
      ChannelEntry& c = step.channels[k];
      c.sound = true;
      c.toneCoefficient = toneCoefficientTable()[static_cast<size_t>(index)];
      c.length = noteUnits(cell->duration, cell->dot, song.speed);
      c.amplitude = amplitudes[k][static_cast<size_t>(index)];
      c.wave = part.wave;

      const bool tied = cell->mark == '=' || cell->mark == '|';
      OpenTie& tie = ties[k];
      if (tie.open && tie.tone == c.toneCoefficient) {
        int& held = walk.steps[tie.step].channels[k].length;
        held = std::min(held + c.length, kHeldUnits);
        tie.open = tied;
        continue;
      }
      step.active[k] = true;
      tie = OpenTie{tied, c.toneCoefficient, here};
      if (!started[k]) {
        started[k] = true;
        c.envelope = true;
        c.attack = part.attack;
        c.decay = part.decay;
        c.release = part.release;
        c.sustain = part.sustain;
      }
    }
    walk.steps.push_back(step);
    walk.ticks.push_back(t);
    walk.lastTick = t;
  }

  // The closing step marks the end of the song; the phone counts its delay one unit
  // short, which the first step makes up.
  ForwardStep closing;
  closing.delay = heldUnits(length + 1 - walk.lastTick, slot) - 1;
  closing.active[0] = true;
  closing.channels[0].sound = true;
  closing.channels[0].toneCoefficient = toneCoefficientTable()[0];
  closing.channels[0].length = 1;
  if (walk.steps.empty()) closing.delay += 1;
  else walk.steps.front().delay += 1;

  for (ForwardStep& step : walk.steps)
    for (int k = 0; k < kPartCount; ++k)
      if (step.channels[k].length > 1) step.channels[k].length -= song.parts[k].release;
  walk.steps.push_back(closing);
  walk.ticks.push_back(length + 1);
  return walk;
}

}  // namespace

std::array<int, kPartCount> normalisedVolumes(const SongState& st, bool allParts) {
  std::array<int, kPartCount> v{};
  int sum = 0;
  for (int k = 0; k < kPartCount; ++k) {
    v[k] = (allParts || st.listenParts[k]) ? std::clamp(st.song.parts[k].volume, 0, 5) : 0;
    sum += v[k];
  }
  if (sum == 0) return v;
  // The factor has one decimal: floor(460 / sum * 10) / 10; integers keep it exact.
  const int factorTenths = kTargetVolumeSum * 10 / sum;
  for (int& x : v) x = x * factorTenths / 10;
  return v;
}

namespace {

// The steps as they are written: a step without a note of its own (all its notes
// continue ties) is left out and its delay goes to the next. Judges each written step
// against the phone's limits; with figures every step is measured, else the first
// refusal ends the walk. Step data the header's 16-bit word count cannot announce is
// refused (kForwardTooLarge).
int judgeSteps(Walk& walk, std::vector<ForwardStep>* written, int* words, ForwardFigures* figures) {
  int carried = 0;
  int result = kForwardOk;
  Tick waitFrom = 0;  // tick of the last written step, where the wait begins
  for (size_t i = 0; i < walk.steps.size(); ++i) {
    ForwardStep& step = walk.steps[i];
    if (!step.anyActive()) {
      carried = std::min(carried + step.delay, kHeldUnits);
      continue;
    }
    step.delay += carried;
    carried = 0;
    int refusal = kForwardOk;
    if (step.delay > kMaxDelay) refusal = kForwardDelayTooLong;
    for (int k = 0; k < kPartCount && refusal == kForwardOk; ++k)
      if (step.active[k] && step.channels[k].length > kMaxLength) refusal = kForwardLengthTooLong;
    if (figures) {
      if (step.delay > figures->longestDelay) {
        figures->longestDelay = step.delay;
        figures->delayTick = waitFrom;
      }
      for (int k = 0; k < kPartCount; ++k)
        if (step.active[k] && step.channels[k].length > figures->longestLength) {
          figures->longestLength = step.channels[k].length;
          figures->lengthTick = walk.ticks[i];
        }
    }
    waitFrom = walk.ticks[i];
    if (refusal != kForwardOk && result == kForwardOk) {
      result = refusal;
      if (!figures) return result;
    }
    if (!written) continue;
    for (int k = 0; k < kPartCount; ++k)
      if (!step.active[k]) step.channels[k] = ChannelEntry{};  // merged notes are not written
    *words += step.words();
    if (*words + 1 > kMaxForwardWords) return kForwardTooLarge;  // stops before it can wrap
    written->push_back(step);
  }
  return result;
}

}  // namespace

ForwardFigures forwardFigures(const SongState& st, bool allParts) {
  Walk walk = walkTimelines(st, normalisedVolumes(st, allParts));
  ForwardFigures f;
  f.result = judgeSteps(walk, nullptr, nullptr, &f);
  return f;
}

int makeForwardData(const SongState& st, bool allParts, ForwardFile& out) {
  const Song& song = st.song;
  Walk walk = walkTimelines(st, normalisedVolumes(st, allParts));

  out = ForwardFile{};
  out.name = song.name;
  out.shiftByte = shiftByteOf(song.shift);
  out.rhythmByte = rhythmByteOf(song.rhythmNumerator, song.rhythmDenominator, song.speed);

  // Total time: every delay (a left-out step's delay moves to the next one, so it
  // still counts) plus the longest entry of the last step before the closing step.
  uint32_t total = 0;
  for (const ForwardStep& step : walk.steps) total += static_cast<uint32_t>(step.delay);
  if (walk.steps.size() >= 2) {
    const ForwardStep& last = walk.steps[walk.steps.size() - 2];
    int longest = 0;
    for (const ChannelEntry& c : last.channels) longest = std::max(longest, c.length);
    total += static_cast<uint32_t>(longest);
  }
  out.totalTime = total;

  int words = 0;
  if (const int result = judgeSteps(walk, &out.steps, &words, nullptr); result != kForwardOk)
    return result;
  out.wordCount = words + 1;
  return kForwardOk;
}

}  // namespace nt
