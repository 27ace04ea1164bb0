#pragma once

#include <array>

#include "base/MessageKey.h"
#include "phone/PhoneFormat.h"
#include "song/SongState.h"

namespace nt {

// Results of the conversion: the numbers of the messages that explain a refusal.
constexpr int kForwardOk = 0;
constexpr int kForwardDelayTooLong = 6;   // Err6
constexpr int kForwardLengthTooLong = 7;  // Err7
constexpr int kForwardTooLarge = 10;      // Err10: more step data than the 16-bit word count holds
// A song without notes, refused before any conversion.
constexpr int kNothingToSend = 2;  // Err2

// Gaps and notes far longer than any the phone takes are held at this many units: such
// a song is refused all the same, and sums of held values stay inside an int.
constexpr int kHeldUnits = 1 << 24;

// The message that explains one of the refusals above.
MessageKey refusalMessage(int result);

// The nine volumes scaled so that they sum to about 460: all parts, or only those the
// user listens to (the others 0).
std::array<int, kPartCount> normalisedVolumes(const SongState& st, bool allParts);

// What one step of the phone format must carry for a song, as the conversion finds it:
// the longest wait between two steps (units, at most kMaxDelay) and the longest note
// (units, at most kMaxLength), each with the tick where it begins, and the result the
// conversion gives (0, 6 or 7).
struct ForwardFigures {
  int longestDelay = 0;
  Tick delayTick = 0;
  int longestLength = 0;
  Tick lengthTick = 0;
  int result = 0;
};
ForwardFigures forwardFigures(const SongState& st, bool allParts);

// Converts the laid-out song (timelines) into the phone's melody format. Returns 0,
// 6, 7 or 10; on a refusal `out` must not be written. Touches no file.
int makeForwardData(const SongState& st, bool allParts, ForwardFile& out);

}  // namespace nt
