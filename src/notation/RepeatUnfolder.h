#pragma once

#include <optional>
#include <vector>

namespace nt {

// The repeat signs of one written measure.
struct MeasureRepeats {
  bool forward = false;         // a forward repeat at its start
  int backwardTimes = 0;        // a backward repeat at its end, played that many times in all; 0 for none
  bool endingStart = false;     // a volta begins here
  std::vector<int> endingNumbers;  // the passes it is played on (empty: every pass)
  bool endingStop = false;      // a volta ends here (stop or discontinue)
};

// The written measures in the order they are played: repeats taken as often as they
// say, each pass through the voltas whose numbers it carries. Nothing when the order
// would pass maxPlayed measures.
std::optional<std::vector<int>> playOrder(const std::vector<MeasureRepeats>& measures, int maxPlayed);

}  // namespace nt
