/*
 * Turns ringtone text into tunes, and a tune into a score. readRtttl gathers lines into bodies,
 * cuts a body at its first two colons and lets a TuneReader fill one tune from the two pieces
 * behind the name. Settings have to be read before notes, because a note starts from the tune's
 * current duration and octave. The first error ends the reading, and the tunes read so far are
 * thrown away, so a caller gets the whole text or a message. scoreOfTune then lays the notes end
 * to end as exact times.
 */
#include "notation/Rtttl.h"

#include <algorithm>
#include <cctype>

namespace nt {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Quotes input in a message: at most 24 bytes, with control characters as "?", so that a long or
// binary item cannot spoil the text.
std::string shown(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 24)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  if (s.size() > 24) out += "...";
  return out;
}

bool validDuration(int d) { return d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 32; }

// Digits at pos, read into value (at most 4); false when there are none.
bool digits(std::string_view s, size_t& pos, int& value) {
  const size_t start = pos;
  value = 0;
  // The limit of four digits keeps value at 9999 or less. A fifth digit stays unread at pos, so
  // "12345" yields 1234 and the callers find a rest they refuse.
  while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && pos - start < 4)
    value = value * 10 + (s[pos++] - '0');
  return pos > start;
}

// Calls each for every item of a comma-separated list, trimmed, empty ones left out;
// stops at the first it refuses.
template <typename Each>
bool forEachItem(std::string_view text, Each each) {
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string_view item = trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // Going one past the size ends the loop after the last item. A text that ends in a comma gives
    // one more, empty item, which is skipped like the middle one of "8c,,d".
    start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    if (!item.empty() && !each(item)) return false;
  }
  return true;
}

// Works on the caller's tune and message by reference, so both must outlive it. After a refusal
// the tune may be half filled; readRtttl does not keep it.
class TuneReader {
 public:
  TuneReader(RtttlTune& tune, std::string& message) : m_tune(tune), m_message(message) {}

  bool settings(std::string_view text) {
    return forEachItem(text, [&](std::string_view item) { return setting(item); });
  }

  bool notes(std::string_view text) {
    return forEachItem(text, [&](std::string_view item) {
      if (m_tune.notes.size() >= RtttlLimits::kMaxNotes)
        return bad("more than " + std::to_string(RtttlLimits::kMaxNotes) + " notes");
      return note(item);
    });
  }

 private:
  bool setting(std::string_view item) {
    const size_t eq = item.find('=');
    const std::string_view name = eq == std::string_view::npos ? std::string_view() : trim(item.substr(0, eq));
    // Returning here also covers an item without "=", so eq is a real position when the value is
    // cut out below.
    if (name.empty()) return bad("the setting '" + shown(item) + "' is not key=value");
    // The first letter alone decides, so "dur=8" sets the duration just as "d=8" does.
    const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    const std::string_view value = trim(item.substr(eq + 1));
    size_t pos = 0;
    int v = 0;
    // True only when the digits reach the end of the value: an empty one, "8x" and "12345" all
    // fail.
    const bool number = digits(value, pos, v) && pos == value.size();
    if (key == 'd') {
      if (!number || !validDuration(v)) return bad("d=" + shown(value) + " is not a duration (1, 2, 4, 8, 16 or 32)");
      m_tune.duration = v;
    } else if (key == 'o') {
      if (!number || v > 9) return bad("o=" + shown(value) + " is not an octave (0 to 9)");
      m_tune.octave = v;
    } else if (key == 'b') {
      if (!number || v < 1 || v > 1000) return bad("b=" + shown(value) + " is not a tempo (1 to 1000 beats a minute)");
      m_tune.beats = v;
    }
    // Other settings (loops, styles) do not change the notes.
    return true;
  }

  // Returns false so that a check can store its message and refuse in one statement; that false
  // also stops forEachItem.
  bool bad(const std::string& what) {
    m_message = what;
    return false;
  }

  bool note(std::string_view item) {
    RtttlNote n;
    n.duration = m_tune.duration;
    n.octave = m_tune.octave;
    size_t pos = 0;
    int v = 0;
    auto skipSpaces = [&] {
      while (pos < item.size() && std::isspace(static_cast<unsigned char>(item[pos]))) ++pos;
    };
    if (digits(item, pos, v)) {
      if (!validDuration(v)) return bad("the note '" + shown(item) + "' has no duration 1, 2, 4, 8, 16 or 32");
      n.duration = v;
    }
    skipSpaces();
    static constexpr std::pair<char, int> kLetters[] = {{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5}, {'g', 7},
                                                        {'a', 9}, {'b', 11}, {'h', 11}, {'p', -1}};
    // An item that ends before its letter, such as "8", gives 0 here, which is not in the table
    // and is refused.
    const char letter = pos < item.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(item[pos]))) : 0;
    bool known = false;
    // "h" gives the same semitone as "b", and "p" gives the -1 that marks a pause.
    for (auto [c, s] : kLetters)
      if (c == letter) known = true, n.semitone = s;
    if (!known) return bad("the note '" + shown(item) + "' has no letter c, d, e, f, g, a, b or p");
    ++pos;
    skipSpaces();
    if (pos < item.size() && item[pos] == '#') {
      if (n.semitone < 0) return bad("the pause '" + shown(item) + "' has a sharp");
      // Gives e# the semitone 5, the same as f; b# reaches 12 for now and is folded back at the
      // end.
      ++n.semitone;
      ++pos;
    }
    skipSpaces();
    // The dot may stand before or after the octave. Both places set the same flag, so "c.5" and
    // "c5." read alike.
    if (pos < item.size() && item[pos] == '.') n.dotted = true, ++pos;
    skipSpaces();
    if (digits(item, pos, v)) {
      if (v > 9) return bad("the note '" + shown(item) + "' has no octave 0 to 9");
      n.octave = v;
    }
    skipSpaces();
    if (pos < item.size() && item[pos] == '.') n.dotted = true, ++pos;
    skipSpaces();
    if (pos != item.size()) return bad("the note '" + shown(item) + "' is not [duration] letter [#] [.] [octave]");
    // Has to come after the octave digits, which would overwrite the raised octave: b#5 ends as
    // semitone 0 of octave 6.
    if (n.semitone == 12) n.semitone = 0, ++n.octave;  // b# is the c above
    m_tune.notes.push_back(n);
    return true;
  }

  RtttlTune& m_tune;
  std::string& m_message;
};

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

RtttlReadResult readRtttl(std::string_view text) {
  RtttlReadResult r;
  if (text.size() > RtttlLimits::kMaxBytes) {
    r.message = "the file is larger than " + std::to_string(RtttlLimits::kMaxBytes >> 10) + " KiB";
    return r;
  }
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first tune's name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The tune's text as it stands: names keep their case, letters do not matter.
  std::vector<std::pair<std::string, int>> bodies;  // a tune's whole text and its first line
  const auto lines = linesOf(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = trim(lines[i]);
    if (line.empty()) continue;
    // The comma keeps the last note of one line apart from the first of the next; if the line
    // already ended in one, the empty item is skipped. A first line without a colon starts a body
    // of its own and is refused below.
    if (line.find(':') == std::string_view::npos && !bodies.empty())
      bodies.back().first += "," + std::string(line);
    else
      bodies.push_back({std::string(line), static_cast<int>(i + 1)});
  }
  if (bodies.empty()) {
    r.message = "the file holds no tune";
    return r;
  }
  if (bodies.size() > RtttlLimits::kMaxTunes) {
    r.message = "the file holds more than " + std::to_string(RtttlLimits::kMaxTunes) + " tunes";
    return r;
  }
  for (const auto& [body, lineNo] : bodies) {
    const std::string where = "line " + std::to_string(lineNo);
    const size_t a = body.find(':');
    const size_t b = a == std::string::npos ? std::string::npos : body.find(':', a + 1);
    if (b == std::string::npos) {
      r.message = where + " is not a tune (name:settings:notes)";
      r.tunes.clear();
      return r;
    }
    RtttlTune tune;
    tune.name = std::string(trim(std::string_view(body).substr(0, a)));
    TuneReader reader(tune, r.message);
    // The order matters: the settings set the defaults the notes copy, and when they are refused
    // the notes are not read at all.
    if (!reader.settings(std::string_view(body).substr(a + 1, b - a - 1)) ||
        !reader.notes(std::string_view(body).substr(b + 1))) {
      r.message = where + (tune.name.empty() ? "" : " ('" + shown(tune.name) + "')") + ": " + r.message;
      r.tunes.clear();
      return r;
    }
    r.tunes.push_back(std::move(tune));
  }
  r.ok = true;
  return r;
}

bool looksLikeRtttl(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // find_first_of gives npos when there is no line break, and min turns that into the whole
  // length.
  const size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
  const std::string_view line = bytes.substr(0, end);
  const size_t a = line.find(':');
  if (a == std::string_view::npos) return false;
  const size_t b = line.find(':', a + 1);
  if (b == std::string_view::npos) return false;
  for (char c : line)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
  const std::string_view settings = trim(line.substr(a + 1, b - a - 1));
  return settings.empty() || settings.find('=') != std::string_view::npos;
}

// Not meant for a pause: its semitone of -1 would give the b of the octave below, so scoreOfTune
// checks for pauses first.
int rtttlKey(const RtttlNote& note) { return 12 * note.octave + note.semitone; }

// Each sound starts where the one before it ended, which leaves the notes in the ascending order a
// ScorePart needs. The time signature keeps its default of 4/4 and there is no pick-up.
Score scoreOfTune(const RtttlTune& tune) {
  Score s;
  s.title = tune.name;
  s.tempo = tune.beats;
  ScorePart part;
  part.id = "P1";
  ScoreTime t;
  for (const RtttlNote& n : tune.notes) {
    // A value of 1/d of a whole note is 4/d quarters; a dot adds half of it.
    const ScoreTime length = *ScoreTime::of(n.dotted ? 6 : 4, n.duration);
    // When the sum does not fit a ScoreTime, the note gets no length and the time stands still.
    const ScoreTime end = t.plus(length).value_or(t);
    if (n.semitone < 0) {
      part.restEdges.push_back(t);
      part.restEdges.push_back(end);
    } else {
      part.notes.push_back(ScoreNote{t, end, rtttlKey(n), 0, {}});
    }
    t = end;
  }
  std::sort(part.restEdges.begin(), part.restEdges.end());
  part.restEdges.erase(std::unique(part.restEdges.begin(), part.restEdges.end()), part.restEdges.end());
  s.length = t;
  s.parts.push_back(std::move(part));
  return s;
}

}  // namespace nt
