#include "midi/export/SongToMidi.h"

#include <algorithm>
#include <cmath>

#include "base/LegacyText.h"
#include "midi/MidiWriter.h"
#include "song/NoteToken.h"
#include "song/NoteTokens.h"
#include "song/SongName.h"

namespace nt {

namespace {

constexpr int kTicksPerQuarter = 480;
// Ticks of a whole note, 1920; a token's duration number divides it.
constexpr int kWholeTicks = 4 * kTicksPerQuarter;
constexpr std::uint8_t kVelocity = 100;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The song's settings as its file states them, and each part's notes gathered into
// its track's bytes.
class MidiSong {
 public:
  explicit MidiSong(const Song& song);

  std::string name;  // legacy code page
  double tempo = 125.0;
  int numerator = 4;
  int denominator = 4;
  std::array<std::vector<std::uint8_t>, kPartCount> tracks;

 private:
  void readPart(int n, std::string_view laidOutNotes);
  void readToken(std::string_view token);
  void flush();

  int m_part = 0;  // 1..9 while a part is read
  // The pending note: its pitch (0 = none), ticks sounding (ties included), ticks of
  // rest after it, whether the last token tied into the next, whether the next token
  // is the part's first.
  int m_pitch = 0;
  long m_sound = 0;
  long m_rest = 0;
  bool m_tie = false;
  bool m_first = false;
};

MidiSong::MidiSong(const Song& song) {
  // The name and the settings as the song file holds them: its writer's name in the
  // legacy code page without the spaces around it, a speed outside 1..4 as none, the
  // numerator within one byte of the time signature.
  name = std::string(trimmed(toLegacy(cleanName(song.name))));
  if (song.speed >= 1 && song.speed <= 4) tempo = tempoOfSpeed(song.speed);
  if (song.rhythmNumerator >= 1) numerator = std::min(song.rhythmNumerator, 255);
  if (song.rhythmDenominator >= 1) denominator = song.rhythmDenominator;
  for (int n = 1; n <= kPartCount; ++n)
    readPart(n, layoutBars(song.parts[static_cast<size_t>(n - 1)].notes, song.rhythmNumerator, song.rhythmDenominator));
}

void MidiSong::readPart(int n, std::string_view notes) {
  m_part = n;
  m_first = true;
  for (size_t at = 0; at < notes.size(); at += kTokenSize) readToken(notes.substr(at, kTokenSize));
  flush();
}

// The MIDI key of a note: its pitch above A3 (57), outside the phone's range too. A
// sharp on E or B is not written, as the export has always done.
int midiKeyOf(const NoteToken& note) {
  if (std::string_view("CDEFGAB").find(note.note) == std::string_view::npos) return 0;
  NoteToken plain = note;
  if (note.note == 'E' || note.note == 'B') plain.sharp = ' ';
  return 57 + plain.unclampedPitch(0);
}

void MidiSong::readToken(std::string_view text) {
  const NoteToken token = NoteToken::parse(text);
  if (token.note == ' ' || token.duration == 0) return;  // blank padding, not a token
  const bool isRest = token.isRest();
  const int pitch = isRest ? 0 : midiKeyOf(token);
  const bool tiesOn = !isRest && (token.mark == '=' || token.mark == '|');
  // 1920 / duration is even for every duration: a dot adds exactly half.
  const long whole = kWholeTicks / token.duration;
  const long t = token.dot == '.' ? whole * 3 / 2 : whole;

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

void MidiSong::flush() {
  auto& out = tracks[static_cast<size_t>(m_part - 1)];
  const auto status = static_cast<std::uint8_t>(0x90 + m_part - 1);
  const auto key = static_cast<std::uint8_t>(std::clamp(m_pitch, 0, 127));
  if (m_sound > 0) {
    const long off = roundHalfEven(9 * m_sound, 10);
    out.insert(out.end(), {status, key, kVelocity});
    appendVarLen(out, static_cast<std::uint32_t>(off));
    out.insert(out.end(), {status, key, 0});
    appendVarLen(out, static_cast<std::uint32_t>(roundHalfEven(m_sound, 10) + m_rest));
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

// The time signature stores its denominator as an exponent: 4 gives 2, and 6 is rounded down to 2
// as well. The result stops at 7.
std::uint8_t powerOfTwo(int denominator) {
  std::uint8_t p = 0;
  while (p < 7 && (1 << (p + 1)) <= denominator) ++p;
  return p;
}

std::vector<std::uint8_t> conductorTrack(const MidiSong& song) {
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

std::vector<std::uint8_t> partTrack(const MidiSong& song, int k, int volumeLevel) {
  const auto ch = static_cast<std::uint8_t>(k - 1);
  const auto volume = static_cast<std::uint8_t>(25 * std::clamp(volumeLevel, 0, 5));
  const auto cc = static_cast<std::uint8_t>(0xB0 | ch);
  std::vector<std::uint8_t> body{0x00, cc, 0x07, volume, 0x00, cc, 0x0A, 0x40, 0x00, cc, 0x0B, 0x7F,
                                 0x00, static_cast<std::uint8_t>(0xC0 | ch), 0x00};
  // The parts start after a lead-in of numerator quarters, whole bars of the rhythm. In
  // halves that would be half a bar, which would put every note off its bar in the file:
  // there the lead-in is the whole bar.
  const int leadIn = song.numerator * kTicksPerQuarter * (song.denominator == 2 ? 2 : 1);
  appendVarLen(body, static_cast<std::uint32_t>(leadIn));
  const auto& notes = song.tracks[static_cast<size_t>(k - 1)];
  body.insert(body.end(), notes.begin(), notes.end());
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  return body;
}

}  // namespace

// Speed 3 gives 125, the same as the reader's default; speeds outside 1..4 are clamped.
double tempoOfSpeed(int speed) { return 250.0 / std::pow(2.0, 4 - std::clamp(speed, 1, 4)); }

std::vector<std::uint8_t> midiFromSong(const Song& source, const std::array<int, kPartCount>& volumeLevels) {
  const MidiSong song(source);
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

WriteResult writeMidiFile(const Song& song, const std::array<int, kPartCount>& volumeLevels,
                          const std::string& midiPath) {
  const std::vector<std::uint8_t> bytes = midiFromSong(song, volumeLevels);
  return writeFileAtomically(midiPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace nt
