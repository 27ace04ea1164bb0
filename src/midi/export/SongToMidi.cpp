#include "midi/export/SongToMidi.h"

#include <algorithm>
#include <cmath>

#include "base/AtomicFile.h"
#include "midi/MidiValue.h"

namespace nt {

namespace {

constexpr int kTicksPerQuarter = 480;
constexpr int kWholeTicks = 4 * kTicksPerQuarter;
constexpr std::uint8_t kVelocity = 100;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view field(std::string_view token, size_t from, size_t count) {
  if (from >= token.size()) return {};
  return trimmed(token.substr(from, count));
}

// The leading integer of a text (0 when there is none), held within +-99999.
int leadingInt(std::string_view s) {
  s = trimmed(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    value = std::min(99999, value * 10 + (c - '0'));
  }
  return negative ? -value : value;
}

// The integer nearest to n / 10, halves to the even neighbour.
long tenthRounded(long n) {
  long q = n / 10, r = n % 10;
  if (r > 5 || (r == 5 && (q % 2) != 0)) ++q;
  return q;
}

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void appendChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  appendBigEndian32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// Reads the song text line by line and gathers each part's notes into its track bytes.
class SongTextReader {
 public:
  void readLine(std::string_view line);
  void finish() {
    if (m_part > 0) flush();
  }

  std::string name;
  double tempo = 125.0;
  int numerator = 4;
  int denominator = 4;
  std::array<std::vector<std::uint8_t>, kPartCount> tracks;

 private:
  void readToken(std::string_view token);
  void flush();

  int m_part = 0;  // 1..9 once a part line has been read
  // The pending note: its pitch (0 = none), ticks sounding (ties included), ticks of
  // rest after it, whether the last token tied into the next, whether the next token
  // is the part's first.
  int m_pitch = 0;
  long m_sound = 0;
  long m_rest = 0;
  bool m_tie = false;
  bool m_first = false;
};

void SongTextReader::readLine(std::string_view line) {
  const size_t colon = line.find(':');
  const std::string_view key = colon == std::string_view::npos ? std::string_view() : line.substr(0, colon + 1);
  if (!line.empty() && line.front() == '@') {
    const int n = line.size() > 1 ? line[1] - '0' : 0;
    if (n < 1 || n > kPartCount) return;  // not a part line the writer makes
    if (m_part > 0) flush();
    m_part = n;
    m_first = true;
    return;
  }
  if (m_part > 0) {
    for (size_t at = 0; at < line.size(); at += 8) readToken(line.substr(at, 8));
    return;
  }
  if (key == "Name:") {
    const size_t open = line.find('[', colon);
    if (open == std::string_view::npos) return;
    const size_t close = line.find(']', open + 1);
    name = std::string(trimmed(line.substr(open + 1, close == std::string_view::npos ? line.npos : close - open - 1)));
  } else if (key == "Speed:") {
    const int speed = leadingInt(line.substr(colon + 1));
    if (speed >= 1 && speed <= 4) tempo = tempoOfSpeed(speed);
  } else if (key == "Rhythm:") {
    const std::string_view value = line.substr(colon + 1);
    const size_t slash = value.find('/');
    if (slash == std::string_view::npos) return;
    const int num = leadingInt(value.substr(0, slash)), den = leadingInt(value.substr(slash + 1));
    if (num >= 1) numerator = std::min(num, 255);  // one byte in the time signature
    if (den >= 1) denominator = den;
  }
}

void SongTextReader::readToken(std::string_view token) {
  const std::string_view octave = field(token, 0, 2), note = field(token, 2, 2), duration = field(token, 4, 2),
                         dot = field(token, 6, 1), mark = field(token, 7, 1);
  const int durationNo = leadingInt(duration);
  if (note.empty() || durationNo <= 0) return;  // blank padding, not a token

  const char letter = note.front();
  const bool isRest = letter == 'R';
  int pitch = 0;
  switch (letter) {
    case 'C': pitch = 60; break;
    case 'D': pitch = 62; break;
    case 'E': pitch = 64; break;
    case 'F': pitch = 65; break;
    case 'G': pitch = 67; break;
    case 'A': pitch = 69; break;
    case 'B': pitch = 71; break;
    default: break;
  }
  if (pitch != 0) {
    if (note.size() == 2 && letter != 'E' && letter != 'B') pitch += 1;
    if (octave == "<") pitch -= 12;
    else if (octave == ">") pitch += 12;
    else if (octave == ">>") pitch += 24;
  }
  const bool tiesOn = !isRest && (mark == "=" || mark == "|");

  double ticks = std::nearbyint(static_cast<double>(kWholeTicks) / durationNo);
  if (dot == ".") ticks = std::nearbyint(ticks * 1.5);
  const long t = static_cast<long>(ticks);

  if (m_first) {
    if (isRest) m_rest = t;
    else m_sound = t;
  } else if (m_tie) {
    m_sound += t;
  } else if (isRest) {
    m_rest += t;
  } else {
    if (m_pitch != 0 || m_rest > 0) flush();
    m_sound = t;
  }
  if (pitch != 0) m_pitch = pitch;
  m_tie = tiesOn;
  m_first = false;
}

void SongTextReader::flush() {
  auto& out = tracks[static_cast<size_t>(m_part - 1)];
  const auto status = static_cast<std::uint8_t>(0x90 + m_part - 1);
  const auto key = static_cast<std::uint8_t>(std::clamp(m_pitch, 0, 127));
  if (m_sound > 0) {
    const long off = tenthRounded(9 * m_sound);
    out.insert(out.end(), {status, key, kVelocity});
    appendVarLen(out, static_cast<std::uint32_t>(off));
    out.insert(out.end(), {status, key, 0});
    appendVarLen(out, static_cast<std::uint32_t>(tenthRounded(m_sound) + m_rest));
  } else {
    // A data byte under the running status of the program change: it carries the
    // delay of rests that open a part.
    out.push_back(0x00);
    appendVarLen(out, static_cast<std::uint32_t>(m_rest));
  }
  m_pitch = 0;
  m_sound = 0;
  m_rest = 0;
  m_tie = false;
}

std::uint8_t powerOfTwo(int denominator) {
  std::uint8_t p = 0;
  while (p < 7 && (1 << (p + 1)) <= denominator) ++p;
  return p;
}

std::vector<std::uint8_t> conductorTrack(const SongTextReader& song) {
  std::vector<std::uint8_t> body{0x00, 0xFF, 0x03};
  appendVarLen(body, static_cast<std::uint32_t>(song.name.size()));
  body.insert(body.end(), song.name.begin(), song.name.end());
  const auto usPerQuarter = static_cast<std::uint32_t>(std::llround(60000000.0 / song.tempo));
  body.insert(body.end(), {0x00, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(usPerQuarter >> 16),
                           static_cast<std::uint8_t>(usPerQuarter >> 8), static_cast<std::uint8_t>(usPerQuarter)});
  body.insert(body.end(), {0x00, 0xFF, 0x58, 0x04, static_cast<std::uint8_t>(song.numerator),
                           powerOfTwo(song.denominator), 0x18, 0x08});
  body.insert(body.end(), {0x00, 0xFF, 0x59, 0x02, 0x00, 0x00});
  body.insert(body.end(), {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  return body;
}

std::vector<std::uint8_t> partTrack(const SongTextReader& song, int k, int volumeLevel) {
  const auto ch = static_cast<std::uint8_t>(k - 1);
  const auto volume = static_cast<std::uint8_t>(25 * std::clamp(volumeLevel, 0, 5));
  const auto cc = static_cast<std::uint8_t>(0xB0 | ch);
  std::vector<std::uint8_t> body{0x00, cc, 0x07, volume, 0x00, cc, 0x0A, 0x40, 0x00, cc, 0x0B, 0x7F,
                                 0x00, static_cast<std::uint8_t>(0xC0 | ch), 0x00};
  // The parts start one bar of numerator quarters after the conductor's settings.
  appendVarLen(body, static_cast<std::uint32_t>(song.numerator * kTicksPerQuarter));
  const auto& notes = song.tracks[static_cast<size_t>(k - 1)];
  body.insert(body.end(), notes.begin(), notes.end());
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  return body;
}

}  // namespace

double tempoOfSpeed(int speed) { return 250.0 / std::pow(2.0, 4 - std::clamp(speed, 1, 4)); }

std::vector<std::uint8_t> midiFromSongText(std::string_view songText,
                                           const std::array<int, kPartCount>& volumeLevels) {
  SongTextReader song;
  size_t at = 0;
  while (at < songText.size()) {
    size_t end = songText.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = songText.size();
    song.readLine(songText.substr(at, end - at));
    at = end;
    if (at < songText.size() && songText[at] == '\r') ++at;
    if (at < songText.size() && songText[at] == '\n') ++at;
  }
  song.finish();

  std::vector<std::vector<std::uint8_t>> parts;
  for (int k = 1; k <= kPartCount; ++k)
    if (!song.tracks[static_cast<size_t>(k - 1)].empty())
      parts.push_back(partTrack(song, k, volumeLevels[static_cast<size_t>(k - 1)]));

  const auto trackCount = static_cast<std::uint8_t>(1 + parts.size());
  std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, trackCount, 0x01, 0xE0};
  appendChunk(file, "MTrk", conductorTrack(song));
  for (const auto& p : parts) appendChunk(file, "MTrk", p);
  return file;
}

ConvertResult convertSongToMidi(const std::string& songTextPath, const std::string& midiPath,
                                const std::array<int, kPartCount>& volumeLevels) {
  std::string text;
  if (!readWholeFile(songTextPath, text)) return {ConvertStatus::CannotReadSong, songTextPath + ": cannot be read"};
  const std::vector<std::uint8_t> bytes = midiFromSongText(text, volumeLevels);
  const WriteResult w =
      writeFileAtomically(midiPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!w.ok()) return {ConvertStatus::CannotWriteMidi, w.detail, w.problem};
  return {ConvertStatus::Ok, {}, FileProblem::None, w.otherNames};
}

}  // namespace nt
