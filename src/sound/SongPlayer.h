#pragma once

#include <functional>
#include <memory>
#include <string>

#include "synth/ToneGenerator.h"
#include "sound/SoundSink.h"
#include "song/SongState.h"

namespace nt {

class ToneSource;

// Why there is nothing to play, as message keys.
inline constexpr MessageKey kNothingInSong = MessageKey::NothingInSong;              // the song has no notes
inline constexpr MessageKey kNothingInListened = MessageKey::NothingInListenedParts;  // no part listened to sounds
inline constexpr MessageKey kNothingInPart = MessageKey::NothingInPart;              // the part, from the cursor on

// What a play request came to: started; nothing to play (the reason names why);
// refused with the number of the message that explains why (Err6 and Err7 the phone's
// limits); or no sound output.
struct PlayResult {
  enum class Kind { Started, NothingToPlay, Refused, NoOutput } kind = Kind::Started;
  int message = 0;  // ErrN when refused
  std::string why;  // the sink's reason when there is no output
  SoundReason reason;  // the same, for the user's language; why nothing plays
  bool started() const { return kind == Kind::Started; }
};

// One note sounded on its own, as the phone's generator plays it.
struct PreviewNote {
  int channel = 0;
  int pitchIndex = 0;  // 0..38
  int wave = 0;
  ToneEnvelope envelope;
  int units = 0;  // how long it is held; kHeldPreviewUnits until released
};

// A note held while a key is down is released by the key, at the latest after the
// longest note the phone can play.
constexpr int kHeldPreviewUnits = 1023;

// Plays the song, a part from a tick, or a single note through a sink, one sound at
// a time; every sound comes from the phone's tone generator, pulled as it plays.
class SongPlayer {
 public:
  explicit SongPlayer(SoundSink& sink);
  ~SongPlayer();

  // The song as the phone sounds it (the parts chosen to listen to), from `fromTick`.
  PlayResult playSong(const SongState& st, int fromTick = 0);
  // One part with the notes `notes`, its wave and envelope from the edit buffer, alone,
  // from `fromTick`: what the editor plays.
  PlayResult playPart(const SongState& st, int part, const EditBuffer& edit, int fromTick);
  // One note; replaces whatever sounds.
  PlayResult preview(const PreviewNote& note);
  // Lets a held preview go into its release.
  void releasePreview();
  void stop();

  bool playing() const;
  bool previewing() const { return playing() && m_mode == Mode::Preview; }
  // The tick the sound has reached, for the play line; -1 when no song or part plays.
  int playTick() const;

  // Called when a song or part has played to its end by itself (not after stop()).
  std::function<void()> finished;
  // Called when the output failed while a song, a part (true) or a note (false) sounded.
  std::function<void(bool song)> lost;

  // The tone generator's notes of a play request, as playSong would hand them over
  // (0, 2 for a song without notes, or the refusal of the phone conversion).
  static int songNotes(const SongState& st, int fromTick, std::vector<ToneNote>& notes, long& units);

 private:
  enum class Mode { None, Song, Preview };
  PlayResult startNotes(std::vector<ToneNote> notes, long units, Mode mode, int fromTick, int speed, int lastTick);
  void onFinished();
  void onLost();

  SoundSink& m_sink;
  std::shared_ptr<ToneSource> m_source;
  Mode m_mode = Mode::None;
  int m_fromTick = 0, m_unitsPerTick = 1, m_lastTick = 0;
};

// The preview of a note token of a part: its pitch with the song's shift, its length
// in phone units less the release (as the phone plays it), or held when `held`.
// False when the token sounds no note in the phone's range.
bool previewOfToken(const SongState& st, const EditBuffer& edit, int part, const std::string& token, bool held,
                    PreviewNote& out);

// The amplitude the phone gives a pitch at a normalised volume.
int toneAmplitude(int pitchIndex, int normalisedVolume);

}  // namespace nt
