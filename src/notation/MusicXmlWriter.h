#pragma once

#include <string>

#include "song/Song.h"

namespace nt {

struct MusicXmlWriteResult {
  bool ok = false;
  std::string message;  // why nothing was written
  std::string xml;
};

// The song as a partwise MusicXML score: one part for each melody that has notes, named
// after it, in the notation the editor shows (bars of the song's rhythm, ties, dots,
// triplet brackets, rests, no key signature), with the speed as its tempo. Twelve
// divisions a quarter hold every value a song has.
MusicXmlWriteResult writeMusicXml(const Song& song);

}  // namespace nt
