#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nt {

// A compressed MusicXML file is a zip archive whose META-INF/container.xml names the
// score inside it.
struct MxlLimits {
  static constexpr std::size_t kMaxEntries = 10000;
  static constexpr std::size_t kMaxContainerBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxScoreBytes = std::size_t{64} << 20;  // uncompressed
};

bool looksLikeZip(std::string_view bytes);

struct MxlResult {
  bool ok = false;
  std::string message;  // why the archive gave no score
  std::string xml;      // the score's text
};

// The score of an .mxl archive, read through libzip with every size capped: an entry
// is read only up to its cap, whatever its header claims.
MxlResult extractMxlScore(std::string_view archive);

}  // namespace nt
