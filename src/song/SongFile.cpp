#include "song/SongFile.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "base/LegacyText.h"
#include "song/NoteTokens.h"
#include "song/SongName.h"

namespace nt {

namespace {

constexpr int kNoteLineChars = 80;

// ---- lines ---------------------------------------------------------------------------

// A line ends with CR LF, a lone CR or a lone LF, so files made on any system read
// the same. CP932 never uses these bytes inside a character.
std::vector<std::string_view> splitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Files are CP932. One that starts with a UTF-8 byte order mark, or that is UTF-8 and
// cannot be CP932, is UTF-8. Text valid in both is taken as CP932, so every file the
// writer made reads back as it was.
bool isUtf8File(std::string_view& bytes) {
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    bytes.remove_prefix(kUtf8Mark.size());
    return true;
  }
  return !isAscii(bytes) && isValidUtf8(bytes) && !isValidLegacy(bytes);
}

// Lines are split before the conversion, so a broken double-byte character at the end
// of a line cannot swallow the line end.
std::string lineText(std::string_view raw, bool utf8) {
  return (utf8 || isAscii(raw)) ? std::string(raw) : fromLegacy(raw);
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

// The value of a key at `at` in the upper-cased line: the rest of the line, leading
// spaces removed, cut after the first terminator ("]" for names, a space for numbers).
size_t valueEnd(const std::string& upper, size_t start, bool isName) {
  size_t end = upper.find(isName ? ']' : ' ', start);
  return end == std::string::npos ? upper.size() : end + 1;
}

size_t valueStart(const std::string& upper, size_t at, std::string_view key) {
  size_t start = at + key.size();
  while (start < upper.size() && upper[start] == ' ') ++start;
  return start;
}

// A line with its name taken out: every name key and its value up to the closing "]"
// (or the line end) is blanked in the copy that the other keys are looked for in, so a
// name holding "V:5" or "SPEED:" never sets a value. The name is the last such value.
struct NamedLine {
  std::string keys;  // upper-cased, names blanked
  bool hasName = false;
  std::string name;  // as in the file, brackets still on
};

NamedLine takeName(const std::string& line, std::string_view nameKey) {
  NamedLine out;
  out.keys = upperAscii(line);
  const std::string upper = out.keys;
  for (size_t at = upper.find(nameKey); at != std::string::npos; at = upper.find(nameKey, at)) {
    const size_t start = valueStart(upper, at, nameKey);
    const size_t end = valueEnd(upper, start, true);
    out.hasName = true;
    out.name = line.substr(start, end - start);
    out.keys.replace(at, end - at, end - at, '\x7f');
    at = end;
  }
  return out;
}

// The value of the last occurrence of a number key.
bool keyValue(const std::string& keys, std::string_view key, std::string& value) {
  size_t at = keys.rfind(key);
  if (at == std::string::npos) return false;
  const size_t start = valueStart(keys, at, key);
  value = keys.substr(start, valueEnd(keys, start, false) - start);
  return true;
}

// A name value: one "[" at its start and one "]" at its end are removed; an empty value
// leaves the name as it was.
void readName(const NamedLine& named, std::string& field) {
  if (!named.hasName || named.name.empty()) return;
  std::string v = named.name;
  if (v.front() == '[') v.erase(0, 1);
  if (!v.empty() && v.back() == ']') v.pop_back();
  field = cleanName(v);
}

void readClamped(const std::string& keys, std::string_view key, int lo, int hi, int& field) {
  std::string v;
  if (keyValue(keys, key, v)) field = std::clamp(readNumber(v), lo, hi);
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
  const NamedLine named = takeName(line, "NAME:");
  const std::string& upper = named.keys;
  readName(named, song.name);
  readClamped(upper, "SPEED:", 1, 4, song.speed);
  std::string v;
  if (keyValue(upper, "RHYTHM:", v)) {
    song.rhythmNumerator = std::clamp(readNumber(v), 1, 16);
    size_t slash = v.rfind('/');
    song.rhythmDenominator =
        fitDenominator(slash == std::string::npos ? 0 : readNumber(std::string_view(v).substr(slash + 1)));
  }
  readClamped(upper, "SHIFT:", -kMaxShift, kMaxShift, song.shift);
}

// Returns the index of the part the header names.
size_t readPartHeader(Song& song, const std::string& line) {
  int number = readNumber(std::string_view(line).substr(1));
  size_t index = static_cast<size_t>(std::clamp(number, 1, kPartCount) - 1);
  MelodyPart& part = song.parts[index];
  const NamedLine named = takeName(line, "N:");
  const std::string& upper = named.keys;
  readClamped(upper, "W:", 0, 1, part.wave);
  readClamped(upper, "V:", 0, 5, part.volume);
  readName(named, part.name);
  readClamped(upper, "A:", kAttackRange.minimum, kAttackRange.maximum, part.attack);
  readClamped(upper, "D:", kDecayRange.minimum, kDecayRange.maximum, part.decay);
  readClamped(upper, "R:", kReleaseRange.minimum, kReleaseRange.maximum, part.release);
  readClamped(upper, "S:", kSustainRange.minimum, kSustainRange.maximum, part.sustain);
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
    NoteToken token;
    token.octaveNumber = static_cast<std::int8_t>(std::clamp(octave, 0, 9));  // any other than 4..7 is "  "
    token.note = m_t.letter;
    token.sharp = m_t.accidental;
    token.duration = static_cast<std::int8_t>(d);
    token.dot = dot;
    token.mark = m_t.mark;
    m_out += token.text();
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
  song.name = "NoName";
  song.speed = 3;
  song.rhythmNumerator = 4;
  song.rhythmDenominator = 4;
  song.shift = 0;
  for (MelodyPart& part : song.parts) {
    part.wave = 0;
    part.volume = 2;
    part.name.clear();
    part.attack = kDefaultEnvelope.attack;
    part.decay = kDefaultEnvelope.decay;
    part.release = kDefaultEnvelope.release;
    part.sustain = kDefaultEnvelope.sustain;
  }
}

// ---- writing -------------------------------------------------------------------------

std::string partHeader(int n, const MelodyPart& p) {
  return "@" + std::to_string(n) + " W:" + std::to_string(p.wave) + " V:" + std::to_string(p.volume) +
         " N:[" + cleanName(p.name) + "] A:" + std::to_string(p.attack) + " D:" + std::to_string(p.decay) +
         " R:" + std::to_string(p.release) + " S:" + std::to_string(p.sustain);
}

}  // namespace

void readSongText(Song& song, std::string_view bytes) {
  resetToFileDefaults(song);
  enum class State { Header, Notes } state = State::Notes;
  size_t part = 0;
  const bool utf8 = isUtf8File(bytes);
  for (std::string_view raw : splitLines(bytes)) {
    const std::string line = lineText(raw, utf8);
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
      readNotesLine(song.parts[part].notes, line);
  }
}

namespace {

std::string songHeaderLines(const Song& song) {
  std::string text;
  for (const std::string& s : {std::string("{"), "Name:[" + cleanName(song.name) + "]",
                               "Speed:" + std::to_string(song.speed),
                               "Rhythm:" + std::to_string(song.rhythmNumerator) + "/" +
                                   std::to_string(song.rhythmDenominator),
                               "Shift:" + std::to_string(song.shift), std::string("}")})
    text += s + "\r\n";
  return text;
}

}  // namespace

size_t songTextBytes(const Song& song, size_t limit) {
  std::string heads = songHeaderLines(song);
  for (int n = 1; n <= kPartCount; ++n) heads += partHeader(n, song.parts[static_cast<size_t>(n - 1)]) + "\r\n";
  size_t total = toLegacy(heads).size();
  // Note lines are ASCII: as many bytes in the code page as characters.
  for (const MelodyPart& p : song.parts) {
    if (total > limit) break;
    const size_t laid = laidOutBytes(p.notes, song.rhythmNumerator, song.rhythmDenominator, limit - total);
    total += laid + 2 * (laid / kNoteLineChars + 1);
  }
  return total;
}

std::string songText(const Song& song) {
  std::string text = songHeaderLines(song);
  auto line = [&](const std::string& s) {
    text += s;
    text += "\r\n";
  };
  for (int n = 1; n <= kPartCount; ++n) {
    const MelodyPart& p = song.parts[static_cast<size_t>(n - 1)];
    line(partHeader(n, p));
    const std::string laid = layoutBars(p.notes, song.rhythmNumerator, song.rhythmDenominator);
    // L / 80 + 1 lines: the last one is short, and empty when L is a multiple of 80.
    for (size_t at = 0;; at += kNoteLineChars) {
      line(laid.substr(at, kNoteLineChars));
      if (laid.size() - at < static_cast<size_t>(kNoteLineChars)) break;
    }
  }
  return toLegacy(text);
}

bool isSongText(std::string_view bytes) { return bytes.find('\0') == std::string_view::npos; }

ReadResult readSongBytes(const std::string& path, std::string& bytes) {
  ReadResult r = readUserFile(path, kMaxSongFileBytes, bytes);
  if (r.ok() && !isSongText(bytes)) {
    bytes.clear();
    return {ReadStatus::WrongKind, describeProblem(FileProblem::NotASong), FileProblem::NotASong};
  }
  return r;
}

ReadResult readSongFile(SongState& st, const std::string& path) {
  std::string bytes;
  ReadResult r = readSongBytes(path, bytes);
  if (r.ok()) readSongText(st.song, bytes);
  return r;
}

WriteResult writeSongFile(SongState& st, const std::string& path) {
  // A file Open would refuse is not written, nor laid out in memory to find that out.
  if (const size_t bytes = songTextBytes(st.song, kMaxSongFileBytes); bytes > kMaxSongFileBytes)
    return WriteResult{WriteStatus::TooLarge,
                       "the song file would be larger than " + std::to_string(kMaxSongFileBytes >> 20) +
                           " MiB, more than Open reads",
                       FileProblem::TooLarge};
  WriteResult r = writeFileAtomically(path, songText(st.song));
  if (r.ok()) st.songChanged = false;
  return r;
}

}  // namespace nt
