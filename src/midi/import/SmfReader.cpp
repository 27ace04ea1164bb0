/*
 * Walks a MIDI file image chunk by chunk and records each track event as a status with an offset
 * and length into the image, copying no event data. readSmf shares one ImageReader cursor with
 * readHeader and TrackReader, so each must leave it where the next read begins. The header has to
 * come before the tracks, because its track count limits how many track chunks are accepted. The
 * first fault stops the reading and is returned, with out keeping what was read until then.
 */
#include "midi/import/SmfReader.h"

#include <algorithm>
#include <cstring>

namespace nt {

const char* smfFaultText(SmfFault f) {
  switch (f) {
    case SmfFault::None: return "read";
    case SmfFault::CannotRead: return "the file cannot be read";
    case SmfFault::PastEnd: return "the file ends inside a chunk or an event";
    case SmfFault::UnknownChunk: return "a chunk is neither MThd nor MTrk";
    case SmfFault::BadHeader: return "the header is not format 0 or 1 with a division in ticks divisible by 12";
    case SmfFault::TrackBeyondCount: return "a track chunk stands before the header or beyond the announced count";
    case SmfFault::BadStatus: return "an event has an undefined status or a data byte without running status";
    case SmfFault::EventPastChunk: return "an event runs past the end of its track chunk";
    case SmfFault::BadTempo: return "the first tempo event has a wrong length";
    case SmfFault::BadTimeSignature: return "the first time signature has a wrong length";
    case SmfFault::BadVolume: return "a main volume event has a wrong length";
    case SmfFault::ZeroDivision: return "the division is 0";
    case SmfFault::TimeTooLarge: return "a note lies too far from the start";
    case SmfFault::NoHeader: return "there is no header chunk";
    case SmfFault::NoTrack: return "there is no track chunk";
    case SmfFault::CannotWrite: return "the normalised file cannot be written";
  }
  return "unknown";
}

namespace {

// A cursor over the file image that refuses to read past its end.
class ImageReader {
 public:
  explicit ImageReader(std::string_view image) : m_image(image) {}

  std::int64_t pos() const { return m_pos; }
  void seek(std::int64_t p) { m_pos = p; }
  std::int64_t size() const { return static_cast<std::int64_t>(m_image.size()); }
  // seek checks nothing, so a position moved past the end is caught here, even for n = 0.
  bool has(std::int64_t n) const { return n >= 0 && m_pos >= 0 && m_pos <= size() - n; }

  bool peek(std::uint8_t& b) const {
    if (!has(1)) return false;
    b = static_cast<std::uint8_t>(m_image[static_cast<size_t>(m_pos)]);
    return true;
  }
  bool byte(std::uint8_t& b) {
    if (!peek(b)) return false;
    ++m_pos;
    return true;
  }
  bool be(int count, std::uint32_t& v) {
    if (!has(count)) return false;
    v = 0;
    for (int i = 0; i < count; ++i)
      v = (v << 8) | static_cast<std::uint8_t>(m_image[static_cast<size_t>(m_pos + i)]);
    m_pos += count;
    return true;
  }
  // A variable-length quantity of at most four bytes.
  bool varLen(std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b;
      if (!byte(b)) return false;
      // Seven bits a byte, highest first: 0x81 0x48 gives 1 * 128 + 72 = 200. Four bytes give at
      // most 0x0FFFFFFF, which fits the signed delta of an event.
      v = v * 128 + (b & 0x7F);
      if (b < 0x80) break;
    }
    return true;
  }
  // Neither checks the range nor moves the cursor; the caller tests has first and seeks
  // afterwards.
  std::string_view take(std::int64_t n) const { return m_image.substr(static_cast<size_t>(m_pos), static_cast<size_t>(n)); }

 private:
  std::string_view m_image;
  std::int64_t m_pos = 0;
};

// Bytes a quantity needs, from its value (a longer encoding in the file is not counted).
int varLenSize(std::uint32_t v) {
  if (v < 0x80) return 1;
  if (v <= 0x3FFF) return 2;
  if (v <= 0x1FFFFF) return 3;
  return 4;
}

// The 0 that m_running holds at the start of a chunk fails here, so the first event of a chunk
// must bring its own status.
bool runningStatusUsable(std::uint8_t status) {
  if (status >= 0x80 && status <= 0xEF) return true;
  return status == 0xF5 || status == 0xFF;
}

class TrackReader {
 public:
  TrackReader(ImageReader& in, SmfTrackList& track) : m_in(in), m_track(track) {}

  // Reads events until they fill exactly length bytes. The test comes after each event, so even a
  // chunk of length 0 has one event read and ends in a fault.
  SmfFault readChunk(std::uint32_t length) {
    const std::int64_t mark = m_in.pos();
    m_running = 0;
    for (;;) {
      if (SmfFault f = readEvent(); f != SmfFault::None) return f;
      const std::int64_t consumed = m_in.pos() - mark;
      if (consumed == static_cast<std::int64_t>(length)) return SmfFault::None;
      if (consumed > static_cast<std::int64_t>(length)) return SmfFault::EventPastChunk;
    }
  }

 private:
  SmfFault readEvent() {
    SmfEvent ev;
    std::uint32_t delta;
    if (!m_in.varLen(delta)) return SmfFault::PastEnd;
    ev.delta = static_cast<std::int32_t>(delta);

    std::uint8_t b;
    // The byte is only looked at: below 0x80 it is the first data byte of an event with running
    // status and must stay inside the data range recorded below.
    if (!m_in.peek(b)) return SmfFault::PastEnd;
    if (b >= 0x80) {
      m_in.byte(b);
      m_running = b;
    } else if (!runningStatusUsable(m_running)) {
      return SmfFault::BadStatus;
    }
    ev.status = m_running;

    std::int64_t n = 0;
    if (SmfFault f = eventLength(ev.status, n); f != SmfFault::None) return f;
    // An event is stored only when all its data lies in the image, so later code can read the
    // bytes its kind promises, such as the velocity of a note-on.
    if (!m_in.has(n - 1)) return SmfFault::PastEnd;
    ev.dataOffset = static_cast<std::uint32_t>(m_in.pos());
    ev.dataLength = static_cast<std::uint32_t>(n - 1);
    m_in.seek(m_in.pos() + n - 1);
    m_track.push_back(ev);
    return SmfFault::None;
  }

  // Total length of the event, its status included.
  SmfFault eventLength(std::uint8_t status, std::int64_t& n) {
    const int kind = status >= 0xF0 ? status : (status & 0xF0);
    switch (kind) {
      case 0xF6: case 0xF8: case 0xFA: case 0xFB: case 0xFC: case 0xFE:
        n = 1;
        return SmfFault::None;
      case 0xC0: case 0xD0: case 0xF1: case 0xF3: case 0xF5:
        n = 2;
        return SmfFault::None;
      case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: case 0xF2:
        n = 3;
        return SmfFault::None;
      case 0xF0: case 0xF7:
      case 0xFF: {
        // The length is looked at without consuming it; for a meta event it follows
        // the type byte.
        const std::int64_t saved = m_in.pos();
        std::uint8_t type;
        if (kind == 0xFF && !m_in.byte(type)) return SmfFault::PastEnd;
        std::uint32_t v;
        const bool ok = m_in.varLen(v);
        m_in.seek(saved);
        if (!ok) return SmfFault::PastEnd;
        // A tempo event FF 51 03 tt tt tt gives 2 + 1 + 3 = 6; the data range set by readEvent
        // then has 5 bytes and starts at the type byte.
        n = (kind == 0xFF ? 2 : 1) + varLenSize(v) + static_cast<std::int64_t>(v);
        return SmfFault::None;
      }
      default:
        return SmfFault::BadStatus;  // 0xF4, 0xF9, 0xFD
    }
  }

  ImageReader& m_in;
  SmfTrackList& m_track;
  std::uint8_t m_running = 0;
};

SmfFault readHeader(ImageReader& in, std::uint32_t length, SmfFile& out) {
  const std::int64_t mark = in.pos();
  std::uint32_t format, tracks, division;
  if (!in.be(2, format) || !in.be(2, tracks) || !in.be(2, division)) return SmfFault::PastEnd;
  in.seek(mark + length);  // a longer header is allowed; its extra bytes are skipped
  out.format = static_cast<int>(format);
  out.trackCount = static_cast<int>(tracks);
  out.division = static_cast<int>(division);
  const bool shapeOk = (format == 0 && tracks == 1) || format == 1;
  // A division with its top bit set means SMPTE time code. Zero passes the test for 12; the grid
  // step of the clean refuses it once there is a note to place.
  if (!shapeOk || division >= 0x8000 || division % 12 != 0) return SmfFault::BadHeader;
  return SmfFault::None;
}

}  // namespace

SmfFault readSmf(std::string_view image, SmfFile& out) {
  out = SmfFile{};
  ImageReader in(image);
  bool headerRead = false;
  // A single trailing byte is not a chunk.
  while (in.pos() < in.size() - 1) {
    if (!in.has(8)) return SmfFault::PastEnd;
    const std::string_view type = in.take(4);
    in.seek(in.pos() + 4);
    std::uint32_t length = 0;
    // This cannot fail, because has(8) covered both the type and the length.
    in.be(4, length);
    if (type == "MThd") {
      // Only the first header counts; a later one is skipped by its length and changes nothing in
      // out.
      if (headerRead) {
        in.seek(in.pos() + length);
        continue;
      }
      headerRead = true;
      if (SmfFault f = readHeader(in, length, out); f != SmfFault::None) return f;
    } else if (type == "MTrk") {
      // trackCount is 0 until the header is read, so a track before it gives 1 > 0 and is refused.
      // Fewer tracks than announced are accepted.
      if (static_cast<int>(out.tracks.size()) + 1 > out.trackCount) return SmfFault::TrackBeyondCount;
      out.tracks.emplace_back();
      // Room for the events a chunk of this size mostly holds (three bytes each), never
      // more than the rest of the image can hold.
      out.tracks.back().reserve(std::min<std::int64_t>(length, in.size() - in.pos()) / 3);
      if (SmfFault f = TrackReader(in, out.tracks.back()).readChunk(length); f != SmfFault::None) return f;
    } else {
      return SmfFault::UnknownChunk;
    }
  }
  if (!headerRead) return SmfFault::NoHeader;
  if (out.tracks.empty()) return SmfFault::NoTrack;
  return SmfFault::None;
}

}  // namespace nt
