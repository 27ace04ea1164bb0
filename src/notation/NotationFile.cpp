/*
 * Sorts files into formats, imports by their leading bytes and exports by the path's ending. The
 * import tests run from fixed signatures to looser text checks, and the first match wins.
 */
#include "notation/NotationFile.h"

#include <cctype>
#include <string>

#include "notation/MxlArchive.h"
#include "notation/Rtttl.h"

namespace nt {

ImportKind importKindOf(std::string_view bytes) {
  // substr shortens itself on input under four bytes, so a short or empty file simply fails these
  // comparisons.
  if (bytes.substr(0, 4) == "MThd" || bytes.substr(0, 4) == "RIFF") return ImportKind::Midi;
  if (looksLikeZip(bytes)) return ImportKind::MusicXml;
  std::string_view s = bytes;
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  // UTF-16 text starts with its byte-order mark; XML starts with a tag.
  if (!s.empty() && s.front() == '<') return ImportKind::MusicXml;
  if (s.substr(0, 2) == "\xFF\xFE" || s.substr(0, 2) == "\xFE\xFF") return ImportKind::MusicXml;
  if (looksLikeRtttl(s)) return ImportKind::Rtttl;
  return ImportKind::Unknown;
}

ExportKind exportKindOf(std::string_view path) {
  std::string lower;
  // The cast matters: tolower is undefined for negative char values, which non-ASCII path bytes
  // can be.
  for (char c : path) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto ends = [&](std::string_view e) { return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0; };
  if (ends(".musicxml") || ends(".xml")) return ExportKind::MusicXml;
  if (ends(".rtttl") || ends(".txt")) return ExportKind::Rtttl;
  if (ends(".mid") || ends(".midi")) return ExportKind::Midi;
  return ExportKind::Other;
}

}  // namespace nt
