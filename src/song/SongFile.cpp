#include "song/SongFile.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "base/LegacyText.h"
#include "song/NoteTokens.h"

namespace nt {

namespace {

constexpr int kNoteLineChars = 80;

// ---- lines ---------------------------------------------------------------------------

// A line ends with CR LF or a lone CR; a lone LF is an ordinary character.
std::vector<std::string_view> splitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t cr = bytes.find('\r', start);
    if (cr == std::string_view::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, cr - start));
    start = cr + 1;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lines are split before the conversion, so a broken double-byte character at the end
// of a line cannot swallow the line end.
std::string lineText(std::string_view raw) {
  return isAscii(raw) ? std::string(raw) : fromLegacy(raw);
}

// Only ASCII letters change, so positions in the copy match the original line.
std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// ---- numbers -------------------------------------------------------------------------

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The longest leading number of the text (sign, digits, fraction, exponent; blanks
// inside are skipped), rounded to the nearest integer with halves to even and clamped
// to the 32-bit range. Text without a leading number reads as 0. The value is worked
// out on its decimal digits, so no size of mantissa or exponent can overflow.
int readNumber(std::string_view s) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && isBlank(s[i])) ++i;
  };
  skipBlanks();
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::string digits;       // significant digits, leading zeros dropped
  long long pointAt = 0;    // the decimal point sits after this many of them
  bool sawDigit = false;
  auto takeDigit = [&](char c, bool beforePoint) {
    sawDigit = true;
    if (digits.empty() && c == '0') {
      if (!beforePoint) --pointAt;  // 0.05: the point moves left of the first digit
      return;
    }
    // Digits far beyond what can matter for rounding only need to say "not zero".
    if (digits.size() < 64)
      digits.push_back(c);
    else if (c != '0')
      digits.back() = digits.back() == '0' ? '1' : digits.back();
    if (beforePoint) ++pointAt;
  };
  for (skipBlanks(); i < s.size() && (isDigit(s[i]) || isBlank(s[i])); ++i)
    if (isDigit(s[i])) takeDigit(s[i], true);
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && (isDigit(s[i]) || isBlank(s[i])); ++i)
      if (isDigit(s[i])) takeDigit(s[i], false);
  }
  if (!sawDigit || digits.empty()) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    skipBlanks();
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      expNegative = s[i] == '-';
      ++i;
    }
    long long exponent = 0;
    for (; i < s.size() && (isDigit(s[i]) || isBlank(s[i])); ++i)
      if (isDigit(s[i])) exponent = std::min<long long>(exponent * 10 + (s[i] - '0'), 1000000);
    pointAt += expNegative ? -exponent : exponent;
  }

  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  if (pointAt > 10) return negative ? INT_MIN : INT_MAX;
  long long whole = 0;
  for (long long k = 0; k < pointAt; ++k)
    whole = whole * 10 + (k < static_cast<long long>(digits.size()) ? digits[static_cast<size_t>(k)] - '0' : 0);
  // Rounding: the first dropped digit and whether anything follows it.
  size_t first = pointAt < 0 ? 0 : static_cast<size_t>(pointAt);
  int roundDigit = 0;
  bool restNonZero = false;
  if (pointAt >= 0 && first < digits.size()) {
    roundDigit = digits[first] - '0';
    for (size_t k = first + 1; k < digits.size(); ++k)
      if (digits[k] != '0') restNonZero = true;
  }
  // pointAt < 0: the value is below 0.1 and rounds to 0.
  if (roundDigit > 5 || (roundDigit == 5 && (restNonZero || whole % 2 == 1))) ++whole;
  whole = std::min(whole, limit);
  return static_cast<int>(negative ? -whole : whole);
}

// ---- keys ----------------------------------------------------------------------------

// The value of the last occurrence of key in the upper-cased line: the rest of the line,
// leading spaces removed, cut after the first terminator. Names are taken from the
// original line at the same place, with the case of the file.
bool keyValue(const std::string& upper, const std::string& line, std::string_view key,
              bool isName, std::string& value) {
  size_t at = upper.rfind(key);
  if (at == std::string::npos) return false;
  size_t start = at + key.size();
  while (start < upper.size() && upper[start] == ' ') ++start;
  char terminator = isName ? ']' : ' ';
  size_t end = upper.find(terminator, start);
  end = end == std::string::npos ? upper.size() : end + 1;
  value = (isName ? line : upper).substr(start, end - start);
  return true;
}

void readName(const std::string& upper, const std::string& line, std::string_view key,
              std::string& field) {
  std::string v;
  if (!keyValue(upper, line, key, true, v) || v.empty()) return;
  if (v.front() == '[') v.erase(0, 1);
  if (!v.empty() && v.back() == ']') v.pop_back();
  field = v;
}

void readClamped(const std::string& upper, std::string_view key, int lo, int hi, int& field) {
  std::string v;
  if (keyValue(upper, upper, key, false, v)) field = std::clamp(readNumber(v), lo, hi);
}

int fitDenominator(int d) {
  if (d <= 0) return 4;
  if (d <= 2) return 2;
  if (d <= 4) return 4;
  if (d <= 8) return 8;
  if (d <= 16) return 16;
  return 4;
}

void readHeaderLine(Song& song, const std::string& line) {
  const std::string upper = upperAscii(line);
  readName(upper, line, "NAME:", song.Name);
  readClamped(upper, "SPEED:", 1, 4, song.Speed);
  std::string v;
  if (keyValue(upper, upper, "RHYTHM:", false, v)) {
    song.RhythmNumerator = std::clamp(readNumber(v), 1, 16);
    size_t slash = v.rfind('/');
    song.RhythmDenominator =
        fitDenominator(slash == std::string::npos ? 0 : readNumber(std::string_view(v).substr(slash + 1)));
  }
  readClamped(upper, "SHIFT:", -38, 38, song.Shift);
}

// Returns the index of the part the header names.
size_t readPartHeader(Song& song, const std::string& line) {
  int number = readNumber(std::string_view(line).substr(1));
  size_t index = static_cast<size_t>(std::clamp(number, 1, kPartCount) - 1);
  MelodyPart& part = song.Parts[index];
  const std::string upper = upperAscii(line);
  readClamped(upper, "W:", 0, 1, part.Wave);
  readClamped(upper, "V:", 0, 5, part.Volume);
  readName(upper, line, "N:", part.Name);
  readClamped(upper, "A:", 1, 3, part.Attack);
  readClamped(upper, "D:", 1, 127, part.Decay);
  readClamped(upper, "R:", 1, 3, part.Release);
  readClamped(upper, "S:", 1, 31, part.Sustain);
  return index;
}

// ---- tokens --------------------------------------------------------------------------

// Collects the characters of one note line into 8-character tokens.
class TokenReader {
 public:
  explicit TokenReader(std::string& out) : m_out(out) {}

  void feed(char c) {
    switch (c) {
      case '<':
        complete();
        --m_t.octave;
        break;
      case '>':
        complete();
        ++m_t.octave;
        break;
      case 'C': case 'D': case 'E': case 'F': case 'G': case 'A': case 'B': case 'R':
        complete();
        m_t.letter = c;
        break;
      case '#': case '!':
        m_t.accidental = c;
        break;
      case '.':
        m_t.dot = '.';
        break;
      case '=': case '|':
        m_t.mark = c;
        break;
      default:
        if (isDigit(c) && m_t.duration < 10) m_t.duration = m_t.duration * 10 + (c - '0');
        break;
    }
  }

  // Without a pending letter the values wait for the next one.
  void complete() {
    if (m_t.letter == 0) return;
    int octave = m_t.letter == 'R' ? 0 : m_t.octave;
    int d = m_t.duration;
    d = d <= 0 ? 4 : d <= 2 ? d : d <= 4 ? 4 : d <= 8 ? 8 : d <= 12 ? 12 : 16;
    char dot = d >= 12 ? ' ' : m_t.dot;
    m_out += octave == 4 ? "< " : octave == 6 ? "> " : octave == 7 ? ">>" : "  ";
    m_out += m_t.letter;
    m_out += m_t.accidental;
    if (d < 10) m_out += ' ';
    m_out += std::to_string(d);
    m_out += dot;
    m_out += m_t.mark;
    m_t = Pending{};
  }

 private:
  struct Pending {
    int octave = 5;
    char letter = 0;
    char accidental = ' ';
    int duration = 0;
    char dot = ' ';
    char mark = ' ';
  };
  std::string& m_out;
  Pending m_t;
};

void readNotesLine(std::string& notes, const std::string& line) {
  TokenReader reader(notes);
  for (char c : upperAscii(line)) reader.feed(c);
  reader.complete();
}

void resetToFileDefaults(Song& song) {
  song.Name = "NoName";
  song.Speed = 3;
  song.RhythmNumerator = 4;
  song.RhythmDenominator = 4;
  song.Shift = 0;
  for (MelodyPart& part : song.Parts) {
    part.Wave = 0;
    part.Volume = 2;
    part.Name.clear();
    part.Attack = 1;
    part.Decay = 127;
    part.Release = 1;
    part.Sustain = 1;
  }
}

// ---- writing -------------------------------------------------------------------------

std::string partHeader(int n, const MelodyPart& p) {
  return "@" + std::to_string(n) + " W:" + std::to_string(p.Wave) + " V:" + std::to_string(p.Volume) +
         " N:[" + p.Name + "] A:" + std::to_string(p.Attack) + " D:" + std::to_string(p.Decay) +
         " R:" + std::to_string(p.Release) + " S:" + std::to_string(p.Sustain);
}

}  // namespace

void readSongText(Song& song, std::string_view bytes) {
  resetToFileDefaults(song);
  enum class State { Header, Notes } state = State::Notes;
  size_t part = 0;
  for (std::string_view raw : splitLines(bytes)) {
    const std::string line = lineText(raw);
    char first = line.empty() ? '\0' : line.front();
    if (first == ';') {
      state = State::Notes;
      continue;
    }
    if (first == '{') state = State::Header;
    if (first == '}') state = State::Notes;
    if (first == '@') {
      part = readPartHeader(song, line);
      state = State::Notes;
      continue;
    }
    if (state == State::Header)
      readHeaderLine(song, line);
    else
      readNotesLine(song.Parts[part].Notes, line);
  }
}

std::string songText(const Song& song) {
  std::string text;
  auto line = [&](const std::string& s) {
    text += s;
    text += "\r\n";
  };
  line("{");
  line("Name:[" + song.Name + "]");
  line("Speed:" + std::to_string(song.Speed));
  line("Rhythm:" + std::to_string(song.RhythmNumerator) + "/" + std::to_string(song.RhythmDenominator));
  line("Shift:" + std::to_string(song.Shift));
  line("}");
  for (int n = 1; n <= kPartCount; ++n) {
    const MelodyPart& p = song.Parts[static_cast<size_t>(n - 1)];
    line(partHeader(n, p));
    const std::string laid = sLayoutBars(p.Notes, song.RhythmNumerator, song.RhythmDenominator);
    // L / 80 + 1 lines: the last one is short, and empty when L is a multiple of 80.
    for (size_t at = 0;; at += kNoteLineChars) {
      line(laid.substr(at, kNoteLineChars));
      if (laid.size() - at < static_cast<size_t>(kNoteLineChars)) break;
    }
  }
  return toLegacy(text);
}

ReadResult readSongFile(SongState& st, const std::string& path) {
  std::string bytes;
  ReadResult r = readUserFile(path, kMaxSongFileBytes, bytes);
  if (r.ok()) readSongText(st.song, bytes);
  return r;
}

int lReadSongFile(SongState& st, const std::string& path) { return readSongFile(st, path).ok() ? 0 : -1; }

WriteResult writeSongFile(SongState& st, const std::string& path) {
  WriteResult r = writeFileAtomically(path, songText(st.song));
  if (r.ok()) st.SongChanged = false;
  return r;
}

bool bWriteSongFile(SongState& st, const std::string& path) { return writeSongFile(st, path).ok(); }

}  // namespace nt
