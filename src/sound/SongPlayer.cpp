/*
 * Turns the song, one part or a single note into tone notes and hands them to the sink as a
 * ToneSource. playSong and playPart get their notes from songNotes, preview builds its one note
 * itself, and all three end in startNotes. m_mode and m_source tell what is sounding; stop, a
 * failed start and the sink's two callbacks clear them. playTick works the position back from the
 * samples the sink has played.
 */
#include "sound/SongPlayer.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <numbers>

#include "phone/ForwardConversion.h"
#include "phone/PhoneSound.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"
#include "sound/ToneSource.h"

namespace nt {

namespace {

// The phone's units for one tick at a speed; the song's first note starts one unit late.
int unitsPerTick(int speed) { return std::max(1, phoneUnit(speed) / 3); }

PlayResult nothingToPlay(MessageKey key) { return {PlayResult::Kind::NothingToPlay, 0, {}, SoundReason{key, {}}}; }

bool anySounding(const std::vector<ToneNote>& notes) {
  return std::any_of(notes.begin(), notes.end(), [](const ToneNote& n) { return n.amplitude > 0; });
}

// Play refuses what the phone cannot hold, so a song that sounds is far below INT_MAX ticks.
int lastTickOf(const SongState& st) {
  Tick length = 0;
  for (const PartTimeline& t : st.timelines) length = std::max(length, t.length);
  return static_cast<int>(std::min<Tick>(length, std::numeric_limits<int>::max()));
}

}  // namespace

int toneAmplitude(int pitchIndex, int normalisedVolume) {
  const double f = frequencyTable()[static_cast<size_t>(std::clamp(pitchIndex, kLowestPitch, kHighestPitch))];
  // The fraction is cut off: f = 440 at volume 460 gives a sine of about 0.03455, times 3680, so
  // 127. Volume 0 gives 0, which anySounding takes as silence.
  return static_cast<int>(std::trunc(std::sin(2.0 * std::numbers::pi * f / 80000.0) * (8.0 * normalisedVolume)));
}

SongPlayer::SongPlayer(SoundSink& sink) : m_sink(sink) {
  m_sink.finished = [this] { onFinished(); };
  m_sink.lost = [this] { onLost(); };
}

SongPlayer::~SongPlayer() {
  // The callbacks hold this, so they are removed before the player goes; the sink is only
  // referenced and must outlive it.
  m_sink.finished = nullptr;
  m_sink.lost = nullptr;
  m_sink.stop();
}

int SongPlayer::songNotes(const SongState& st, int fromTick, std::vector<ToneNote>& notes, long& units) {
  if (!st.songHasNotes) return kNothingToSend;
  ForwardFile phone;
  const int result = makeForwardData(st, false, phone);
  if (result != kForwardOk) return result;
  notes = toneNotes(phone);
  units = songUnits(notes);
  if (fromTick <= 0) return 0;
  // From a later tick: the notes that start there or after, moved to the front.
  const long from = static_cast<long>(fromTick) * unitsPerTick(st.song.speed) + 1;
  std::vector<ToneNote> later;
  for (ToneNote n : notes) {
    // from includes the unit by which the song starts late: at 4 units a tick, tick 10 begins at
    // unit 41, and a note there moves to 0. A note begun earlier is left out even if it would
    // still be sounding.
    if (n.startUnit < from) continue;
    n.startUnit -= from;
    later.push_back(n);
  }
  notes = std::move(later);
  units = std::max(0L, units - from);
  return 0;
}

PlayResult SongPlayer::playSong(const SongState& st, int fromTick) {
  std::vector<ToneNote> notes;
  long units = 0;
  // A start past the end becomes the last tick.
  fromTick = std::clamp(fromTick, 0, lastTickOf(st));
  const int result = songNotes(st, fromTick, notes, units);
  if (result == kNothingToSend) return nothingToPlay(kNothingInSong);
  if (result != 0) return {PlayResult::Kind::Refused, result, {}, {}};
  // The conversion can succeed with every note silent; that is reported apart from a song without
  // notes.
  if (!anySounding(notes)) return nothingToPlay(kNothingInListened);
  return startNotes(std::move(notes), units, Mode::Song, fromTick, st.song.speed, lastTickOf(st));
}

PlayResult SongPlayer::playPart(const SongState& st, int part, const EditBuffer& edit, int fromTick) {
  SongState alone = st;
  // relayoutSong below would otherwise tell the main window about this private copy.
  alone.display = nullptr;
  for (int k = 0; k < kPartCount; ++k) alone.listenParts[k] = k == part;
  MelodyPart& p = alone.song.parts[static_cast<size_t>(std::clamp(part, 0, kPartCount - 1))];
  p.notes = edit.noteText;
  p.wave = edit.editWave;
  p.attack = edit.editAttack;
  p.decay = edit.editDecay;
  p.release = edit.editRelease;
  p.sustain = edit.editSustain;
  if (p.volume <= 0) p.volume = 2;  // a part being written is heard even before its volume is set
  // Rebuilds songHasNotes, which songNotes tests, and the timelines, which lastTickOf measures;
  // the copied ones do not know the buffer's notes.
  relayoutSong(alone);
  // The other parts stay, silent, so that the steps are the song's; the sound ends
  // with the part's last note.
  std::vector<ToneNote> notes;
  long units = 0;
  const int last = lastTickOf(alone);
  fromTick = std::clamp(fromTick, 0, last);
  const int result = songNotes(alone, fromTick, notes, units);
  if (result == kNothingToSend) return nothingToPlay(kNothingInPart);
  if (result != 0) return {PlayResult::Kind::Refused, result, {}, {}};
  if (!anySounding(notes)) return nothingToPlay(kNothingInPart);
  std::vector<ToneNote> sounding;
  for (const ToneNote& n : notes)
    if (n.amplitude > 0) sounding.push_back(n);
  // Only the length comes from the sounding notes; the full list, silent ones included, is what
  // gets played.
  units = std::min(units, songUnits(sounding));
  return startNotes(std::move(notes), units, Mode::Song, fromTick, alone.song.speed, last);
}

PlayResult SongPlayer::preview(const PreviewNote& note) {
  const int index = std::clamp(note.pitchIndex, kLowestPitch, kHighestPitch);
  const int channel = std::clamp(note.channel, 0, kPartCount - 1);
  ToneNote n{0, channel, toneCoefficientTable()[static_cast<size_t>(index)], std::max(1, note.units),
             toneAmplitude(index, 460), note.wave, note.envelope};
  std::vector<ToneNote> notes{n};
  const long units = songUnits(notes);
  // Speed 3 and the zero ticks have no effect on a preview, because playTick answers -1 in that
  // mode.
  return startNotes(std::move(notes), units, Mode::Preview, 0, 3, 0);
}

void SongPlayer::releasePreview() {
  if (m_mode == Mode::Preview && m_source) {
    for (int k = 0; k < kPartCount; ++k) m_source->release(k);
  }
}

PlayResult SongPlayer::startNotes(std::vector<ToneNote> notes, long units, Mode mode, int fromTick, int speed,
                                  int lastTick) {
  auto source = std::make_shared<ToneSource>(std::move(notes), units);
  const SoundStatus status = m_sink.start(source, kToneSampleRate);
  if (!status.ok) {
    // An earlier sound's source may still be here; it goes too, so that playing and releasePreview
    // find nothing.
    m_source.reset();
    m_mode = Mode::None;
    return {PlayResult::Kind::NoOutput, 0, status.why, status.reason};
  }
  m_source = std::move(source);
  m_mode = mode;
  m_fromTick = fromTick;
  // Kept from the start of the sound, so a speed changed in the song meanwhile does not shift
  // playTick.
  m_unitsPerTick = unitsPerTick(speed);
  m_lastTick = lastTick;
  return {};
}

void SongPlayer::stop() {
  m_sink.stop();
  m_source.reset();
  m_mode = Mode::None;
}

bool SongPlayer::playing() const { return m_mode != Mode::None && m_sink.playing(); }

int SongPlayer::playTick() const {
  if (m_mode != Mode::Song || !m_sink.playing()) return -1;
  const long units = m_sink.played() / kSamplesPerUnit;
  // The song's first note sounds one unit in.
  const long fromStart = m_fromTick > 0 ? units : std::max(0L, units - 1);
  // At 4 units a tick and 9 units played, a start at tick 0 gives 8 / 4 = tick 2, and a start at
  // tick 10 gives 10 + 9 / 4 = 12, since songNotes has already taken the late unit off. The cap
  // holds the position at the end while the last sound dies away.
  return static_cast<int>(std::min<long>(m_lastTick, m_fromTick + fromStart / m_unitsPerTick));
}

void SongPlayer::onFinished() {
  // Read before the mode is cleared, and cleared before the callback, so that a sound started from
  // finished is not wiped out. The end of a preview is not reported.
  const bool wasSong = m_mode == Mode::Song;
  m_source.reset();
  m_mode = Mode::None;
  if (wasSong && finished) finished();
}

void SongPlayer::onLost() {
  const bool wasSong = m_mode == Mode::Song;
  m_source.reset();
  m_mode = Mode::None;
  // Unlike the end of a sound, a lost output is reported for a preview too, with false.
  if (lost) lost(wasSong);
}

// Pitch shift and speed come from the song, wave and envelope from the edit buffer. Every refusal
// comes before the first write, so out is untouched when the result is false.
bool previewOfToken(const SongState& st, const EditBuffer& edit, int part, const std::string& token, bool held,
                    PreviewNote& out) {
  if (token.size() < 8) return false;
  const NoteToken note = NoteToken::parse(std::string_view(token).substr(0, kTokenSize));
  if (note.isRest() || note.note == ' ' || note.sharp == '!') return false;
  const PitchIndex pitch = note.pitchIndex(st.song.shift);
  if (pitch.outside) return false;
  out.channel = std::clamp(part, 0, kPartCount - 1);
  out.pitchIndex = pitch.index;
  out.wave = edit.editWave;
  out.envelope = {edit.editAttack, edit.editDecay, edit.editRelease, edit.editSustain};
  if (held) {
    out.units = kHeldPreviewUnits;
  } else {
    const int duration = durationOf(token);
    int units = noteUnits(duration, token[6], st.song.speed);
    // The release is taken off the note's length: 6 units with a release of 2 leave 4. With 2
    // units and a release of 3 the result is -1, which the next line raises to 1.
    if (units > 1) units -= edit.editRelease;
    out.units = std::max(1, units);
  }
  return true;
}

}  // namespace nt
