#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/AtomicFile.h"
#include "base/UserFile.h"
#include "song/SongLimits.h"

namespace nt {

// The four envelope values A, D, R, S: their boxes' largest values and text lengths.
struct EnvelopeLimit {
  int maximum;
  int maxLength;
};
inline constexpr std::array<EnvelopeLimit, 4> kEnvelopeLimits = {{{kAttackRange.maximum, 1},
                                                                   {kDecayRange.maximum, 3},
                                                                   {kReleaseRange.maximum, 1},
                                                                   {kSustainRange.maximum, 2}}};

// What the value rule makes of a box's text.
struct EnvelopeValue {
  int value = 1;
  std::string text;        // the text the box shows afterwards
  bool selectAll = false;  // the whole text is selected (reset to "1", or a one-digit box)
};

// The value rule of box i (0 A .. 3 S): the number at the start of the text, rounded
// halves to even, cut to the maximum; nothing usable becomes "1".
EnvelopeValue envelopeValue(int box, std::string_view text);

// "(" + 20 v + "msec)", the time a step count lasts.
std::string envelopeTimeText(int value);

// The four fields of an envelope file: separated by commas or line ends, with or
// without quotes. Missing fields are empty.
std::array<std::string, 4> envelopeFields(std::string_view bytes);

// The file's line: the four texts quoted, separated by commas, ended by CR LF.
std::string envelopeFileText(const std::array<std::string, 4>& texts);

// Reads a file's fields; nothing when it cannot be read.
// On failure, why receives the reason when given.
std::optional<std::array<std::string, 4>> readEnvelopeFile(const std::string& path, ReadResult* why = nullptr);
// Writes through a temporary file, so a failed write keeps the old file.
WriteResult writeEnvelopeFile(const std::string& path, const std::array<std::string, 4>& texts);

// The envelope name a file title gives: up to its first "."; nothing without a ".".
std::optional<std::string> envelopeNameFromTitle(std::string_view title);

// The graph's corners in steps of 16 pixels, x from the left, y from the top: start,
// attack peak, decay end, sustain end, release end.
struct EnvelopePoint {
  double x, y;
};
std::array<EnvelopePoint, 5> envelopeGraph(int a, int d, int r, int s);

}  // namespace nt
