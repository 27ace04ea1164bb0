#include "phone/ForwardReading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "base/FileMessage.h"
#include "base/UserFile.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"
#include "song/SongFile.h"
#include "song/SongName.h"

namespace nt {

namespace {

double sineOf(int index) {
  const double f = frequencyTable()[static_cast<size_t>(index)];
  return std::sin(2.0 * std::numbers::pi * f / 80000.0);
}

// The table position of a tone coefficient; 0 when none matches.
int indexOfTone(int tone) {
  const auto& table = toneCoefficientTable();
  for (int i = 0; i < kPitchCount; ++i)
    if (table[static_cast<size_t>(i)] == tone) return i;
  return 0;
}

void readHeader(Song& song, const ForwardFile& f) {
  song.name = cleanName(f.name);
  song.shift = std::clamp((f.shiftByte & 0x7F) - kMaxShift, -kMaxShift, kMaxShift);
  song.rhythmNumerator = f.rhythmByte / 16 + 1;
  song.rhythmDenominator = 1 << (((f.rhythmByte / 4) & 3) + 1);
  song.speed = (f.rhythmByte & 3) + 1;
}

// Waves, envelopes and volume estimates from the first notes of each part. The
// amplitude of a note at index 38 is too small to tell its volume, so such notes keep
// the search going. `sentRelease` is each part's release as the envelope word has it,
// before the song's range applies: that is what was taken off its notes.
std::array<int, kPartCount> readParts(Song& song, const std::vector<ForwardStep>& steps, int closing,
                                      std::array<int, kPartCount>& sentRelease) {
  std::array<int, kPartCount> volumes{};
  for (int k = 0; k < kPartCount; ++k) sentRelease[k] = song.parts[k].release;
  std::array<bool, kPartCount> found{}, envelopeRead{};
  for (size_t i = 0; i < steps.size(); ++i) {
    if (static_cast<int>(i) == closing) break;  // the end mark is no note of part 1
    for (int k = 0; k < kPartCount; ++k) {
      if (!steps[i].active[k]) continue;
      const ChannelEntry& c = steps[i].channels[k];
      MelodyPart& part = song.parts[k];
      if (c.sound && !found[k]) {
        const int index = indexOfTone(c.toneCoefficient);
        part.wave = c.wave;
        volumes[k] = static_cast<int>(c.amplitude / sineOf(index) / 8.0 + 0.9);
        found[k] = index != kHighestPitch;
      }
      if (c.envelope && !envelopeRead[k]) {
        envelopeRead[k] = true;
        sentRelease[k] = c.release;
        part.attack = std::clamp(c.attack, kAttackRange.minimum, kAttackRange.maximum);
        part.decay = std::clamp(c.decay, kDecayRange.minimum, kDecayRange.maximum);
        part.release = std::clamp(c.release, kReleaseRange.minimum, kReleaseRange.maximum);
        part.sustain = std::clamp(c.sustain, kSustainRange.minimum, kSustainRange.maximum);
      }
    }
  }
  return volumes;
}

struct PlacedPitch {
  int octave = 5;
  char letter = 'C';
  char sharp = ' ';
};

// A pitch without shift: octave 4 holds -9..2, then 12 semitones an octave up to 38.
PlacedPitch pitchOf(int pitch) {
  static constexpr char kLetters[] = "CCDDEFFGGAAB";
  static constexpr char kSharps[] = " # #  # # # ";
  pitch = std::clamp(pitch, -9, kHighestPitch);
  PlacedPitch out;
  int semitone;
  if (pitch <= 2) out.octave = 4, semitone = pitch + 9;
  else if (pitch <= 14) out.octave = 5, semitone = pitch - 3;
  else if (pitch <= 26) out.octave = 6, semitone = pitch - 15;
  else out.octave = 7, semitone = pitch - 27;
  out.letter = kLetters[semitone];
  out.sharp = kSharps[semitone];
  return out;
}

// Rests of 1 or 2 ticks are left out and one of 5 is written as 4: the next note
// comes at most 2 ticks early rather than 3 late.
int writableRest(int ticks) { return ticks == 1 || ticks == 2 ? 0 : ticks == 5 ? 4 : ticks; }
// A note of 1 or 2 ticks lasts a sixteenth, one of 5 a triplet eighth. A note shorter
// than a tick (0) is not written.
int writableNote(int ticks) { return ticks == 1 || ticks == 2 ? 3 : ticks == 5 ? 4 : ticks; }

int runTicks(const std::string& tokens) {
  int ticks = 0;
  for (size_t at = 0; at + kTokenSize <= tokens.size(); at += kTokenSize)
    ticks += tokenTicks(std::string_view(tokens).substr(at, kTokenSize));
  return ticks;
}

// The rest-run rule completes an open triplet group first and splits at bar lines;
// where that gives more ticks than asked (from a position no table value reaches), the
// run is made without the group, then in one piece, so that nothing after it moves.
std::string runOf(int total, int bar, int first, int triplets) {
  std::string tokens = restRun(total, bar, first, triplets);
  if (runTicks(tokens) != total) tokens = restRun(total, bar, first, 0);
  if (runTicks(tokens) != total) tokens = restRun(total, total, total, 0);
  return tokens;
}

// Ticks from each step to the next step on the same channel, or to the closing step
// (0 when there is neither): a note reaches the next one of its part and the end of the
// song at most. Lengths in units of tied dotted sixteenths add up to more ticks than
// their tokens have.
std::vector<std::array<int, kPartCount>> ticksToNextOnChannel(const std::vector<ForwardStep>& steps, int closing,
                                                             int slot) {
  std::vector<std::array<int, kPartCount>> out(steps.size());
  std::array<int, kPartCount> nextAt{};
  std::array<bool, kPartCount> seen{};
  std::vector<int> at(steps.size());
  int p = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    p += (i == 0 ? std::max(steps[i].delay - 1, 0) : steps[i].delay) / slot;
    at[i] = p;
  }
  for (size_t i = steps.size(); i-- > 0;) {
    for (int k = 0; k < kPartCount; ++k) {
      out[i][k] = seen[k] ? nextAt[k] - at[i] : 0;
      if (steps[i].active[k] || static_cast<int>(i) == closing) nextAt[k] = at[i], seen[k] = true;
    }
  }
  return out;
}

// One part's timeline while it is being filled.
struct PartFill {
  PartTimeline* timeline = nullptr;
  Tick noteEnd = 0;    // tick where its last note ends
  int triplets = 0;    // triplet eighths of an open group
  Tick placedEnd = 0;  // tick after the last piece placed; no piece starts later

  // Removes pieces that would overlap what is placed from `tick` on.
  void clearFrom(Tick tick) {
    tick = std::max<Tick>(tick, 0);
    if (tick < placedEnd) timeline->eraseFrom(tick);
    placedEnd = std::min(placedEnd, tick);
  }
  // Places tokens one after another from `tick`; none begins at or after `limit`.
  void place(const std::string& tokens, Tick tick, Tick limit, const PlacedPitch* pitch) {
    clearFrom(tick);
    const size_t count = tokens.size() / kTokenSize;
    for (size_t i = 0; i < count && tick < limit; ++i) {
      std::string_view t = std::string_view(tokens).substr(i * kTokenSize, kTokenSize);
      NoteToken cell;
      cell.octaveNumber = static_cast<std::int8_t>(pitch ? pitch->octave : 5);
      cell.note = pitch ? pitch->letter : 'R';
      cell.sharp = pitch ? pitch->sharp : ' ';
      cell.duration = static_cast<std::int8_t>(durationOf(t));
      cell.dot = t[6];
      cell.mark = (pitch && i + 1 < count) ? '=' : ' ';
      timeline->place(tick, cell);
      if (cell.duration == 12) triplets = (triplets + 1) % 3;
      tick += tokenTicks(t);
      placedEnd = tick;
    }
  }
};

size_t tokensHeld(const SongState& st) {
  size_t n = 0;
  for (const PartTimeline& timeline : st.timelines) n += timeline.tokens().size();
  return n;
}

// Fills the timelines; false (the timelines then half built) once they hold more than
// tokenBudget tokens, when tokenBudget is not 0.
bool buildTimelines(SongState& st, const std::vector<ForwardStep>& steps, int closing, size_t tokenBudget = 0) {
  const Song& song = st.song;
  const int u = phoneUnit(song.speed);
  const int slot = u / 3;
  const int bar = (1 << (3 - denominatorCode(song.rhythmDenominator))) * u * song.rhythmNumerator / slot;

  const std::vector<std::array<int, kPartCount>> room = ticksToNextOnChannel(steps, closing, slot);
  std::array<PartFill, kPartCount> parts;
  for (int k = 0; k < kPartCount; ++k) {
    st.timelines[k].clear();
    parts[k].timeline = &st.timelines[k];
  }
  Tick p = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const ForwardStep& step = steps[i];
    const bool isClosing = static_cast<int>(i) == closing;
    // The first delay was sent one unit long.
    const int delay = i == 0 ? std::max(step.delay - 1, 0) : step.delay;
    p += delay / slot;
    for (int k = 0; k < kPartCount; ++k) {
      PartFill& part = parts[k];
      if (!step.active[k]) continue;
      const ChannelEntry& c = step.channels[k];
      // Counted in ticks: units of a dotted sixteenth do not divide into whole ticks.
      // Tokens follow one another, so each run starts where the part's tokens end; a
      // run of 1, 2 or 5 ticks has no tokens and is written a little shorter or longer
      // (see writableRest, writableNote), and the next run makes up for it.
      if (part.placedEnd < p) {
        const Tick from = part.placedEnd;
        const int rest = writableRest(static_cast<int>(p - from));
        const int first = std::min(rest, static_cast<int>(bar - from % bar));
        part.place(runOf(rest, bar, first, part.triplets), from, from + rest, nullptr);
      }
      if (isClosing) continue;
      const Tick at = part.placedEnd;  // p, or up to 2 ticks before or 3 after it
      const PlacedPitch pitch = pitchOf(indexOfTone(c.toneCoefficient) - song.shift);
      int ticks = c.length / slot;
      if (room[i][k] > 0) ticks = std::min<Tick>(ticks, std::max<Tick>(room[i][k] - (at - p), 1));
      ticks = writableNote(ticks);
      // R(ticks, triplets) of the rest runs, written with this note's pitch. A length
      // between two ticks keeps the whole ticks: a dotted sixteenth would last its
      // units here, but a song file cannot hold one (its dot is not read back).
      part.place(runOf(ticks, ticks, ticks, part.triplets), at, at + ticks, &pitch);
      part.noteEnd = at + ticks;
    }
    if (tokenBudget > 0 && tokensHeld(st) > tokenBudget) return false;
  }
  // The closing step stands where the song's last, empty cell is (it was sent one
  // unit early, which the division by the slot time drops); notes end there at most.
  Tick end = p;
  if (closing < 0)
    for (const PartFill& part : parts) end = std::max(end, part.placedEnd);
  for (PartTimeline& timeline : st.timelines) {
    timeline.eraseFrom(end + 1);
    timeline.length = end;
  }
  return true;
}

// The ticks up to the closing step, as buildTimelines places it.
Tick closingTick(const std::vector<ForwardStep>& steps, int closing, int slot) {
  Tick p = 0;
  for (int i = 0; i <= closing && i < static_cast<int>(steps.size()); ++i) {
    const ForwardStep& step = steps[static_cast<size_t>(i)];
    p += (i == 0 ? std::max(step.delay - 1, 0) : step.delay) / slot;
  }
  return p;
}

}  // namespace

std::array<int, kPartCount> volumeLevelsFromVolumes(const std::array<int, kPartCount>& volumes) {
  std::vector<int> distinct;
  for (int v : volumes)
    if (v > 0 && distinct.size() < 5 && std::find(distinct.begin(), distinct.end(), v) == distinct.end())
      distinct.push_back(v);
  std::sort(distinct.begin(), distinct.end());
  const size_t n = distinct.size();
  // value(5) is the largest, value(4) the next, ...
  auto value = [&](int place) -> double {
    const int i = place - 1 - static_cast<int>(5 - n);
    return i >= 0 ? distinct[static_cast<size_t>(i)] : 0.0;
  };
  std::vector<int> levels;
  if (n == 1) {
    levels = {2};
  } else if (n == 2) {
    const double x = value(5) / value(4);
    if (x < 1.29) levels = {4, 5};
    else if (x < 1.5) levels = {3, 4};
    else if (x < 1.66) levels = {2, 3};
    else if (x < 2) levels = {3, 5};
    else if (x < 2.5) levels = {2, 4};
    else if (x < 3) levels = {2, 5};
    else if (x < 4) levels = {1, 3};
    else if (x < 5) levels = {1, 4};
    else levels = {1, 5};
  } else if (n == 3) {
    const double x = value(4) / value(3), y = value(5) / value(3);
    if (x < 1.5) levels = {3, 4, 5};
    else if (x < 2) levels = {2, 3, y >= 2.5 ? 5 : 4};
    else if (x >= 3) levels = x >= 4 ? std::vector<int>{1, 4, 5} : std::vector<int>{1, 3, y >= 5 ? 5 : 4};
    else if (y >= 3) levels = {1, 2, y >= 5 ? 5 : y >= 4 ? 4 : 3};
    else levels = {2, 4, 5};
  } else if (n == 4) {
    const double x = value(3) / value(2), y = value(4) / value(2), z = value(5) / value(2);
    if (x < 2) levels = {2, 3, 4, 5};
    else if (x >= 3) levels = {1, 3, 4, 5};
    else if (y >= 4) levels = {1, 2, 4, 5};
    else if (z >= 5) levels = {1, 2, 3, 5};
    else levels = {1, 2, 3, 4};
  } else if (n == 5) {
    levels = {1, 2, 3, 4, 5};
  }

  std::array<int, kPartCount> out{};
  for (int k = 0; k < kPartCount; ++k) {
    if (volumes[k] <= 0) continue;
    // A value beyond the fifth distinct one takes the level of the nearest kept value.
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
      if (std::abs(distinct[i] - volumes[k]) < std::abs(distinct[best] - volumes[k])) best = i;
    out[k] = levels[best];
  }
  return out;
}

namespace {

bool applyWithinBudget(SongState& st, const ForwardParseResult& parsed, size_t tokenBudget) {
  newSong(st, 0);
  readHeader(st.song, parsed.file);
  std::vector<ForwardStep> steps = parsed.file.steps;
  std::array<int, kPartCount> sentRelease{};
  const std::array<int, kPartCount> volumes = readParts(st.song, steps, parsed.closingStep, sentRelease);

  // The release was taken off every note when it was sent. A note is never shorter
  // than 3 units, so lengths of 0 and 1 also lost their release and get it back; so
  // does a note of length 1 on channel 0 before the closing step.
  for (size_t i = 0; i < steps.size(); ++i) {
    if (static_cast<int>(i) == parsed.closingStep) continue;
    for (int k = 0; k < kPartCount; ++k)
      if (steps[i].active[k]) steps[i].channels[k].length += sentRelease[k];
  }

  const std::array<int, kPartCount> levels = volumeLevelsFromVolumes(volumes);
  for (int k = 0; k < kPartCount; ++k) st.song.parts[k].volume = levels[k];
  return buildTimelines(st, steps, parsed.closingStep, tokenBudget);
}

}  // namespace

void applyForwardFile(SongState& st, const ForwardParseResult& parsed) { applyWithinBudget(st, parsed, 0); }

bool buildForwardSong(SongState& st, const ForwardParseResult& parsed, size_t limit) {
  // Melody 1 reaches the closing step, and its laid-out tokens end at every bar line
  // and last 72 ticks at most: a long song is refused before anything is built.
  const ForwardFile& f = parsed.file;
  const int speed = (f.rhythmByte & 3) + 1;
  const int slot = phoneUnit(speed) / 3;
  const int bar = ticksPerBar(f.rhythmByte / 16 + 1, 1 << (((f.rhythmByte / 4) & 3) + 1));
  if (parsed.closingStep >= 0) {
    const Tick end = closingTick(f.steps, parsed.closingStep, slot);
    const Tick fewestTokens = end / std::min(bar, 72);
    if (fewestTokens > static_cast<Tick>(limit / kTokenSize)) return false;
  }
  // Every token Load places is one the layout keeps (it only splits and adds), so a
  // song of more than limit / 8 tokens is too large however it is laid out.
  if (!applyWithinBudget(st, parsed, limit / kTokenSize)) return false;
  notesFromTimelines(st);
  return songTextBytes(st.song, limit) <= limit;
}

bool forwardSongFits(const ForwardParseResult& parsed, size_t limit) {
  SongState st;
  return buildForwardSong(st, parsed, limit);
}

bool readForwardFile(SongState& st, const std::string& path, const MessageTable& texts,
                      Prompter& prompter) {
  std::string bytes;
  if (const ReadResult r = readUserFile(path, kMaxForwardFileBytes, bytes); !r.ok()) {
    prompter.error(readFailureMessage(texts, MessageKey::FileNotOpened, MessageKey::OpenFileTitle, path, r));
    return false;
  }
  ForwardParseResult parsed = parseForwardFile(bytes);
  // A file cut short, or one whose data does not end with the closing step, is a
  // transfer that went wrong: half a song is not loaded.
  if (parsed.status != ForwardParseStatus::Ok || parsed.closingStep < 0) {
    prompter.error(texts.error(MessageKey::CommunicationError));
    return false;
  }
  // Built once, into a copy: a song too large to save leaves the current one as it was.
  SongState loaded = st;
  if (!buildForwardSong(loaded, parsed, kMaxSongFileBytes)) {
    Message m = texts.error(MessageKey::CommunicationError);
    m.text += "\r\n" + texts.text(MessageKey::SongTooLarge);
    prompter.error(m);
    return false;
  }
  st = std::move(loaded);
  return true;
}

void notesFromTimelines(SongState& st) {
  for (int k = 0; k < kPartCount; ++k) st.song.parts[k].notes = notesFromTimeline(st.timelines[k]);
}

}  // namespace nt
