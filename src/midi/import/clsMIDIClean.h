#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "midi/import/SmfReader.h"

namespace nt {

class clsMIDIHeader;

// Normalises a Standard MIDI File for the import: one conductor track (name, tempo,
// time signature, a main volume per channel, all at time 0) and one track of note-ons
// per MIDI channel, format 1 at 480 ticks per quarter, notes snapped to sixteenths.
// One object serves one call.
class clsMIDIClean {
 public:
  // 0 when the normalised file was written to sOutFName, -1 when the source cannot be
  // read or is refused (nothing is written then).
  std::int32_t lCleanMIDI(const std::string& sInFName, const std::string& sOutFName);

  // The same from bytes to bytes.
  std::int32_t lCleanMIDIBytes(std::string_view source, std::vector<std::uint8_t>& normalised);

  // Why the last call returned -1.
  SmfFault fault() const { return m_fault; }

 private:
  SmfFault clean(std::string_view source, clsMIDIHeader& file);

  SmfFault m_fault = SmfFault::None;
};

}  // namespace nt
