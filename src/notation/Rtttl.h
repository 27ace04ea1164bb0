#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "notation/Score.h"

namespace nt {

// Ringtone text: "name:d=4,o=5,b=125:8c6,8p,4.e". A note is [duration] letter [#] [.]
// [octave] [.]; "p" is a pause. Octaves count as on the phone: a4 is 440 Hz.
struct RtttlNote {
  int duration = 4;     // 1, 2, 4, 8, 16 or 32
  bool dotted = false;
  int semitone = -1;    // 0 (c) to 11 (b); -1 for a pause
  int octave = 6;
};

struct RtttlTune {
  std::string name;
  int duration = 4;  // the defaults the notes fall back on
  int octave = 6;
  int beats = 63;    // quarters a minute
  std::vector<RtttlNote> notes;
};

struct RtttlLimits {
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxTunes = 10000;
  static constexpr std::size_t kMaxNotes = 100000;  // in one tune
};

struct RtttlReadResult {
  bool ok = false;
  std::string message;  // what is wrong and where, when not ok
  std::vector<RtttlTune> tunes;
};

// Reads every tune of a text, one a line (a line without a ":" goes on with the notes
// of the tune before it). Names and letters may be upper or lower case; spaces are
// allowed between the parts.
RtttlReadResult readRtttl(std::string_view text);

// True when the bytes look like ringtone text rather than anything else the program
// reads: a first tune line "name:settings:notes" whose settings are key=value pairs.
bool looksLikeRtttl(std::string_view bytes);

// The MIDI key of a note as the song's import reads keys (c5 is key 60, a4 key 57).
int rtttlKey(const RtttlNote& note);

// A tune as a one-part score, so that it is placed in the song like any score.
Score scoreOfTune(const RtttlTune& tune);

}  // namespace nt
