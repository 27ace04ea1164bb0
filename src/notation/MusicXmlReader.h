#pragma once

#include <cstddef>
#include <string_view>

#include "notation/Score.h"

namespace nt {

// Limits of what the reader takes; real scores stay far below every one of them.
struct ScoreLimits {
  static constexpr std::size_t kMaxXmlBytes = std::size_t{64} << 20;  // text of the score
  static constexpr std::size_t kMaxElements = std::size_t{4} << 20;   // tags in the text
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxParts = 256;
  static constexpr int kMaxMeasures = 20000;          // written, per part
  static constexpr int kMaxMeasuresPlayed = 50000;    // with repeats played out
  static constexpr std::size_t kMaxNotes = 1000000;   // sounding notes of the whole score
  static constexpr int kMaxRepeatTimes = 16;
};

// Reads a MusicXML score, plain (.musicxml, .xml) or compressed (.mxl), told apart by
// the bytes. The XML is read without its document type: no entity is expanded and
// nothing is fetched. Never throws; a refused score says why in the result's message.
ScoreReadResult readScore(std::string_view bytes);

// The plain XML text of a score.
ScoreReadResult readScoreXml(std::string_view xml);

}  // namespace nt
