#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace nt {

// Why a source file was refused. None means it was read.
enum class SmfFault {
  None,
  CannotRead,        // the file cannot be opened or read
  PastEnd,           // a chunk or an event needs bytes beyond the end of the file
  UnknownChunk,      // a chunk type other than MThd or MTrk
  BadHeader,         // format 2, format 0 with several tracks, time code, division not a multiple of 12
  TrackBeyondCount,  // a track chunk before the header or beyond the announced count
  BadStatus,         // an undefined status, or a data byte without a usable running status
  EventPastChunk,    // an event runs past the end of its chunk
  BadTempo,          // the first tempo event is not FF 51 03 tt tt tt
  BadTimeSignature,  // the first time signature is not FF 58 04 nn dd cc bb
  BadVolume,         // the first main volume of a channel is not 3 bytes long
  ZeroDivision,      // division 0 with notes to place on the grid
  TimeTooLarge,      // a note ends beyond what a track's delta times can hold
  NoHeader,          // no header chunk at all
  NoTrack,           // a header but no track chunk
  CannotWrite,       // the normalised file cannot be written
};

const char* smfFaultText(SmfFault f);

// One event of a source track. Its bytes are the status followed by dataLength bytes of
// the file image from dataOffset (the status is kept apart: with running status it is
// not in the file at that place, and a note-on of velocity 0 gets a note-off status).
struct SmfEvent {
  std::int64_t absTime = 0;   // source ticks; for note-ons, after the grid, ticks of 480
  std::int64_t duration = 0;  // note-ons only
  std::uint32_t dataOffset = 0;
  std::uint32_t dataLength = 0;
  std::int32_t delta = 0;
  std::uint8_t status = 0;

  int kind() const { return status >= 0xF0 ? status : (status & 0xF0); }
  int channel() const { return status & 0x0F; }
};

using SmfTrackList = std::vector<SmfEvent>;

struct SmfFile {
  int format = -1;
  int trackCount = 0;
  int division = 0;
  std::vector<SmfTrackList> tracks;
};

// Reads the chunks and events of a Standard MIDI File image. Never reads beyond the
// image; every malformed image ends in a fault. The events refer into the image, which
// must outlive the result.
SmfFault readSmf(std::string_view image, SmfFile& out);

}  // namespace nt
