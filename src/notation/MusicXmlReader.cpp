/*
 * Turns MusicXML bytes into a Score of played notes, with times held as exact fractions of a
 * quarter. A zip container is unpacked first, and both forms then pass the size, entity and depth
 * checks before the tree is walked. Reading has two stages: PartReader turns the elements of one
 * part into WrittenMeasures, whose times start at zero in each measure, then ScoreAssembler lines
 * up the measures of all parts, plays out the repeats and adds each played measure's start.
 * Helpers stop by throwing ReadError, which readScoreXml turns into a result with a status and
 * message.
 */
#include "notation/MusicXmlReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <pugixml.hpp>

#include "notation/MxlArchive.h"
#include "notation/RepeatUnfolder.h"

namespace nt {

namespace {

// A note as written in one measure, its time counted from the measure's start.
struct WrittenNote {
  ScoreTime offset;
  ScoreTime length;
  // Otherwise a semitone number in which C4 is 60, with the part's transposition already added.
  int key = -1;  // -1 for a rest
  // Staff times 100 plus voice, so voice 1 of staff 2 is 201 and stays apart from voice 1 of staff
  // 1.
  int voice = 0;
  bool tieStart = false;
  bool tieStop = false;
};

struct WrittenMeasure {
  ScoreTime length;  // how far its content reaches
  std::vector<WrittenNote> notes;
  // ScoreAssembler takes these from the first part alone; marks in the other parts have no effect
  // on the play order.
  MeasureRepeats repeats;
  std::optional<ScoreTime> bar;  // the bar length of a time signature given here
  int beats = 0, beatType = 0;
  std::optional<double> tempo;   // the first tempo given in it
  // Counted from the measure's start, and meaningful only when tempo is set.
  ScoreTime tempoAt;
  bool implicit = false;         // implicit="yes": not counted, as a pick-up's measure
};

struct WrittenPart {
  ScorePart info;
  std::vector<WrittenMeasure> measures;
};

// Why reading stopped: the status and the words for the user.
struct Fault {
  ScoreReadStatus status;
  std::string message;
};

// Carries a Fault from any depth of the reading helpers up to the catch in readScoreXml, so the
// helpers need not hand errors back through each return value.
class ReadError {
 public:
  explicit ReadError(Fault f) : fault(std::move(f)) {}
  Fault fault;
};

constexpr const char* kTooFine = "the times of the score are too long or too fine to count";

// Times the reader passes on leave room for the song's ticks and a pick-up's silence.
bool countable(ScoreTime t) { return t.num() <= (std::int64_t{1} << 40) && t.num() >= -(std::int64_t{1} << 40); }

[[noreturn]] void fail(ScoreReadStatus s, std::string message) { throw ReadError(Fault{s, std::move(message)}); }

std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// A shortened copy of a value for a message: outside text is shown on one line, capped.
std::string shown(std::string_view s) {
  std::string out;
  // Control characters become '?', so a line break inside an attribute or text can't split the
  // message.
  for (char c : s.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  if (s.size() > 40) out += "...";
  return out;
}

// "12", "1.5", "+3": a non-negative decimal as an exact fraction.
std::optional<ScoreTime> decimal(std::string_view text) {
  const std::string s = trimmed(text);
  size_t i = 0;
  if (i < s.size() && s[i] == '+') ++i;
  // The value is kept as num/den, and each digit after the point multiplies both by ten: "1.5"
  // goes from 1/1 to 15/10. No floating point is involved, so durations add up exactly.
  std::int64_t num = 0, den = 1;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    digits = true;
    // Tested before the multiplication, so num and den stop growing well inside 64 bits. Extra
    // decimals are dropped at the cost of precision, while a whole part this large is no usable
    // value and gives nullopt.
    if (num > (std::int64_t{1} << 40) || den > (std::int64_t{1} << 20)) {
      if (point) continue;  // further decimals beyond what any score needs
      return std::nullopt;
    }
    num = num * 10 + (c - '0');
    if (point) den *= 10;
  }
  // Text without a digit, such as "", "+" or ".", is no number rather than zero.
  if (!digits) return std::nullopt;
  return ScoreTime::of(num, den);
}

std::optional<int> integer(std::string_view text) {
  const std::string s = trimmed(text);
  // Nine characters hold at most 999999999, which fits an int, so the loop below can't overflow.
  if (s.empty() || s.size() > 9) return std::nullopt;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return s[0] == '-' ? -v : v;
}

std::optional<double> number(std::string_view text) {
  const std::string s = trimmed(text);
  if (s.empty() || s.size() > 32) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole text must be used up: "120 bpm" gives nullopt, not 120. Infinity and NaN are refused
  // too, so callers may compare and round the value freely.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The document's own entity declarations are refused: they are never expanded, and a
// score has no use for them.
bool declaresEntities(std::string_view xml) {
  const size_t doctype = xml.find("<!DOCTYPE");
  if (doctype == std::string_view::npos) return false;
  // A '[' before the first '>' opens the declaration's internal subset, where entities are
  // declared. A plain DOCTYPE that just names an external DTD meets '>' first and passes.
  const size_t open = xml.find_first_of("[>", doctype);
  if (open == std::string_view::npos || xml[open] != '[') return false;
  return xml.find("<!ENTITY", open) != std::string_view::npos;
}

// Walks with a stack of its own instead of recursion, so deep nesting costs heap and not call
// stack. It gives up one level past the limit, which is all the caller needs to know. The node
// passed in counts as depth 0.
int depthOf(const pugi::xml_node& root) {
  int deepest = 0;
  std::vector<std::pair<pugi::xml_node, int>> stack{{root, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    if (deepest > ScoreLimits::kMaxDepth) return deepest;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) stack.push_back({c, depth + 1});
  }
  return deepest;
}

// Reads one part, measure by measure in document order. Divisions and transposition last from one
// measure to the next until replaced, so a part needs its own reader and its measures must come in
// order; the time cursor starts again at zero in each measure.
class PartReader {
 public:
  PartReader(WrittenPart& part, std::string where) : m_part(part), m_where(std::move(where)) {}

  // measure holds the number and implicit attributes, content the elements to read. They are the
  // same node in a partwise score, and a measure and the <part> inside it in a timewise one.
  void measure(const pugi::xml_node& measure, const pugi::xml_node& content) {
    WrittenMeasure m;
    // Points at the local measure while the handlers below run. It is cleared once the measure has
    // been moved into the part, so handlers may run only from within this method.
    m_measure = &m;
    m_label = m_where + ", measure " + shown(measure.attribute("number").value());
    m.implicit = std::string_view(measure.attribute("implicit").value()) == "yes";
    m_cursor = ScoreTime();
    m_lastStart = ScoreTime();
    // Order matters: notes, backups and forwards move the cursor, and divisions given midway count
    // for the durations after them.
    for (const pugi::xml_node& e : content.children()) element(e);
    m_part.measures.push_back(std::move(m));
    m_measure = nullptr;
  }

 private:
  void element(const pugi::xml_node& e) {
    const std::string_view name = e.name();
    if (name == "attributes")
      attributes(e);
    else if (name == "note")
      note(e);
    else if (name == "backup")
      move(e, false);
    else if (name == "forward")
      move(e, true);
    else if (name == "barline")
      barline(e);
    else if (name == "direction")
      direction(e);
    else if (name == "sound")
      sound(e);
  }

  [[noreturn]] void bad(const std::string& what) const { fail(ScoreReadStatus::Malformed, m_label + ": " + what); }

  ScoreTime add(ScoreTime a, ScoreTime b) const {
    auto r = a.plus(b);
    if (!r || !countable(*r)) fail(ScoreReadStatus::Refused, m_label + ": " + kTooFine);
    return *r;
  }

  ScoreTime lengthOf(const pugi::xml_node& e) const {
    const pugi::xml_node d = e.child("duration");
    if (!d) return ScoreTime();
    const auto v = decimal(d.text().get());
    if (!v) bad("a <duration> that is not a positive number: '" + shown(d.text().get()) + "'");
    // Duration over divisions gives quarters: 18 with 12 divisions is 18/12, a dotted quarter. The
    // division is done on the fractions' parts, and attributes() refuses divisions of zero, which
    // would be the divisor here.
    const auto q = ScoreTime::of(v->num() * m_divisions.den(), v->den() * m_divisions.num());
    if (!q || !countable(*q)) fail(ScoreReadStatus::Refused, m_label + ": " + kTooFine);
    // ScoreTime counts quarters, so 64 whole notes are 256.
    if (*q > ScoreTime::whole(4 * 64)) bad("a <duration> longer than 64 whole notes");
    return *q;
  }

  void attributes(const pugi::xml_node& e) {
    if (const pugi::xml_node d = e.child("divisions")) {
      const auto v = decimal(d.text().get());
      if (!v || v->num() == 0 || *v > ScoreTime::whole(1000000))
        bad("<divisions> must be a positive number up to 1000000, not '" + shown(d.text().get()) + "'");
      m_divisions = *v;
    }
    if (const pugi::xml_node s = e.child("staves")) {
      const auto v = integer(s.text().get());
      // The count only grows, so a later <attributes> with fewer staves doesn't lower it. A
      // missing, unreadable or too large number leaves it as it was.
      if (v && *v > m_part.info.staves && *v <= 64) m_part.info.staves = *v;
    }
    if (const pugi::xml_node t = e.child("transpose")) {
      // Both parts add up in semitones: chromatic -2 with octave-change -1 gives -14. A missing
      // child counts as 0, and the sum replaces the former transposition for the notes that
      // follow.
      m_transpose = integer(t.child("chromatic").text().get()).value_or(0) +
                    12 * integer(t.child("octave-change").text().get()).value_or(0);
      if (m_transpose < -96 || m_transpose > 96) bad("a <transpose> of more than eight octaves");
    }
    if (const pugi::xml_node t = e.child("time"); t && t.child("beats")) time(t);
  }

  void time(const pugi::xml_node& t) {
    // "3+2" beats count as five; several signatures at once take the first.
    int beats = 0;
    const std::string text = t.child("beats").text().get();
    size_t start = 0;
    // For "3+2" the first round reads "3" and moves start to 2, the second reads "2" and ends with
    // 5 beats. Using <= lets the empty piece after a trailing '+' be looked at too, so "3+" is
    // refused instead of read as 3.
    while (start <= text.size()) {
      const size_t plus = text.find('+', start);
      const auto v = integer(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
      if (!v || *v < 1 || *v > 1000) bad("a time signature of '" + shown(text) + "' beats");
      beats += *v;
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
    const auto type = integer(t.child("beat-type").text().get());
    if (!type || *type < 1 || *type > 1024) bad("a time signature whose <beat-type> is not a number from 1 to 1024");
    m_measure->beats = beats;
    m_measure->beatType = *type;
    // The bar in quarters: 6/8 gives 24/8, which is 3.
    m_measure->bar = ScoreTime::of(4 * std::int64_t{beats}, *type);
  }

  static int stepOf(std::string_view s) {
    static constexpr std::pair<char, int> kSteps[] = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    for (auto [c, v] : kSteps)
      if (s.size() == 1 && s[0] == c) return v;
    return -1;
  }

  int keyOf(const pugi::xml_node& pitch) const {
    const int step = stepOf(trimmed(pitch.child("step").text().get()));
    const auto octave = integer(pitch.child("octave").text().get());
    if (step < 0 || !octave || *octave < 0 || *octave > 9) bad("a <pitch> without a step A-G and an octave 0-9");
    // A missing or unreadable <alter> means a natural step.
    const double alter = number(pitch.child("alter").text().get()).value_or(0.0);
    if (alter < -3 || alter > 3) bad("an <alter> beyond three semitones");
    // F sharp in octave 3 under a transposition of -2 gives 12 * 4 + 5 + 1 - 2 = 52. Quarter tones
    // go to the nearest semitone, and lround takes halves away from zero, so 0.5 becomes 1 and
    // -0.5 becomes -1.
    return 12 * (*octave + 1) + step + static_cast<int>(std::lround(alter)) + m_transpose;
  }

  void ties(const pugi::xml_node& e, WrittenNote& n) const {
    for (const pugi::xml_node& t : e.children("tie")) {
      const std::string_view type = t.attribute("type").value();
      n.tieStart |= type == "start";
      n.tieStop |= type == "stop";
    }
    // One <tie> is enough to make the <tied> marks below count for nothing, even if its type is
    // unknown.
    if (e.child("tie")) return;
    // Without sound ties the notation's ties count.
    for (const pugi::xml_node& t : e.child("notations").children("tied")) {
      const std::string_view type = t.attribute("type").value();
      n.tieStart |= type == "start" || type == "continue";
      // "continue" both ends the tie from the note before and starts one to the next, so it sets
      // both flags.
      n.tieStop |= type == "stop" || type == "continue";
    }
  }

  void note(const pugi::xml_node& e) {
    // Grace notes are counted and skipped before their length is asked for, so they neither sound
    // nor move the cursor.
    if (e.child("grace")) {
      ++m_part.info.graceNotes;
      return;
    }
    WrittenNote n;
    n.length = lengthOf(e);
    // A <chord> note sounds with the note before it, so it starts where that one started and not
    // at the cursor, which already stands at that note's end.
    n.offset = e.child("chord") ? m_lastStart : m_cursor;
    const int voice = integer(e.child("voice").text().get()).value_or(1);
    const int staff = integer(e.child("staff").text().get()).value_or(1);
    // Both numbers are held to 0-99, so the voice can't spill into the staff's hundreds.
    n.voice = std::clamp(staff, 0, 99) * 100 + std::clamp(voice, 0, 99);
    if (const pugi::xml_node p = e.child("pitch")) {
      n.key = keyOf(p);
    } else if (e.child("unpitched")) {
      ++m_part.info.unpitchedNotes;
    } else if (!e.child("rest")) {
      bad("a <note> with neither <pitch>, <unpitched> nor <rest>");
    }
    if (e.child("cue")) {
      ++m_part.info.cueNotes;
      // A cue note loses its key so that it isn't played, but its length still counts below.
      n.key = -1;
    }
    ties(e, n);
    m_lastStart = n.offset;
    m_cursor = add(n.offset, n.length);
    reach(m_cursor);
    // Unpitched and cue notes have moved the cursor by now, so the notes after them stay in place,
    // but they aren't stored. Rests are stored, since playedPart needs their edges.
    if (n.key >= 0 || e.child("rest")) m_measure->notes.push_back(n);
  }

  // A forward at the end of a measure lengthens it, as the gap belongs to its time. A backup moves
  // just the cursor and leaves the length reached so far, so a second voice can be laid over the
  // first.
  void move(const pugi::xml_node& e, bool forward) {
    const ScoreTime d = lengthOf(e);
    if (forward) {
      m_cursor = add(m_cursor, d);
      reach(m_cursor);
    } else {
      // A backup past the measure's start goes back to its start.
      m_cursor = d > m_cursor ? ScoreTime() : *m_cursor.minus(d);
    }
  }

  void reach(ScoreTime t) {
    if (t > m_measure->length) m_measure->length = t;
  }

  void barline(const pugi::xml_node& e) {
    MeasureRepeats& r = m_measure->repeats;
    const bool left = std::string_view(e.attribute("location").value()) == "left";
    if (const pugi::xml_node rep = e.child("repeat")) {
      const std::string_view dir = rep.attribute("direction").value();
      if (dir == "forward") r.forward = true;
      if (dir == "backward") {
        const int times = integer(rep.attribute("times").value()).value_or(2);
        // A backward repeat without a readable times attribute plays its section twice; other
        // values are held between 1 and kMaxRepeatTimes.
        r.backwardTimes = std::clamp(times, 1, ScoreLimits::kMaxRepeatTimes);
      }
    }
    if (const pugi::xml_node end = e.child("ending")) {
      const std::string_view type = end.attribute("type").value();
      if (type == "start" || left) {
        if (type == "start") {
          r.endingStart = true;
          r.endingNumbers = endingNumbers(end.attribute("number").value());
        }
      }
      if (type == "stop" || type == "discontinue") r.endingStop = true;
    }
  }

  // Any character that is no digit separates numbers, so "1, 2" gives 1 and 2. The comma added to
  // the text closes the last number, and v is -1 while no digit is pending, which keeps runs of
  // separators from adding zeros. Text without digits gives an empty list.
  static std::vector<int> endingNumbers(std::string_view text) {
    std::vector<int> numbers;
    int v = -1;
    for (char c : std::string(text) + ",") {
      if (c >= '0' && c <= '9') {
        v = (v < 0 ? 0 : v) * 10 + (c - '0');
        // Held at 1000 after each digit, so a long run of digits can't overflow the int.
        if (v > 1000) v = 1000;
      } else if (v >= 0) {
        numbers.push_back(v);
        v = -1;
      }
    }
    return numbers;
  }

  void direction(const pugi::xml_node& e) {
    // The <sound> goes first because the first tempo set wins: it states quarters per minute
    // outright, while the metronome mark has to be converted.
    if (const pugi::xml_node s = e.child("sound")) sound(s);
    if (m_measure->tempo) return;
    const pugi::xml_node metronome = e.child("direction-type").child("metronome");
    const auto perMinute = number(metronome.child("per-minute").text().get());
    if (!perMinute || *perMinute <= 0) return;
    static constexpr std::pair<std::string_view, double> kUnits[] = {
        {"whole", 4}, {"half", 2}, {"quarter", 1}, {"eighth", 0.5}, {"16th", 0.25}};
    const std::string unit = trimmed(metronome.child("beat-unit").text().get());
    // A dotted quarter at 80 gives 80 * 1 * 1.5 = 120 quarters per minute. A beat unit missing
    // from the table sets no tempo.
    for (auto [u, quarters] : kUnits)
      if (unit == u) setTempo(*perMinute * quarters * (metronome.child("beat-unit-dot") ? 1.5 : 1.0));
  }

  void sound(const pugi::xml_node& s) {
    if (m_measure->tempo) return;
    if (const auto t = number(s.attribute("tempo").value()); t && *t > 0) setTempo(*t);
  }

  void setTempo(double quartersPerMinute) {
    if (quartersPerMinute > 0 && quartersPerMinute < 100000) {
      m_measure->tempo = quartersPerMinute;
      // The cursor at this moment is the tempo's place in the measure, so the mark belongs to the
      // note that follows it in the text.
      m_measure->tempoAt = m_cursor;
    }
  }

  WrittenPart& m_part;
  std::string m_where;
  std::string m_label;
  WrittenMeasure* m_measure = nullptr;
  // One division per quarter holds until the part gives its own.
  ScoreTime m_divisions = ScoreTime::whole(1);
  ScoreTime m_cursor;
  // Start of the latest note that took time, kept for the <chord> notes after it.
  ScoreTime m_lastStart;
  int m_transpose = 0;
};

// The nodes are handles into the pugixml document, so an entry is valid only as long as that
// document lives.
struct PartEntry {
  std::string id;
  pugi::xml_node scorePart;
  std::vector<std::pair<pugi::xml_node, pugi::xml_node>> measures;  // measure, its content
};

// Brings both layouts into one form: a list of measures for each part, in the order of the part
// list. Content is matched by id, and a part that is listed but has no content stays in the result
// with no measures.
std::vector<PartEntry> partEntries(const pugi::xml_node& root, bool timewise) {
  std::vector<PartEntry> parts;
  std::map<std::string, size_t> byId;
  for (const pugi::xml_node& sp : root.child("part-list").children("score-part")) {
    const std::string id = sp.attribute("id").value();
    // Of two list entries with the same id the first stays, and content under that id goes to it.
    if (byId.count(id)) continue;
    if (parts.size() >= static_cast<size_t>(ScoreLimits::kMaxParts))
      fail(ScoreReadStatus::Refused, "the score has more than " + std::to_string(ScoreLimits::kMaxParts) + " parts");
    byId[id] = parts.size();
    parts.push_back({id, sp, {}});
  }
  auto take = [&](const std::string& id, pugi::xml_node measure, pugi::xml_node content) {
    const auto it = byId.find(id);
    if (it == byId.end()) return;  // a part the part list does not name
    auto& list = parts[it->second].measures;
    if (list.size() >= static_cast<size_t>(ScoreLimits::kMaxMeasures))
      fail(ScoreReadStatus::Refused, "a part has more than " + std::to_string(ScoreLimits::kMaxMeasures) + " measures");
    list.push_back({measure, content});
  };
  if (timewise) {
    for (const pugi::xml_node& m : root.children("measure"))
      for (const pugi::xml_node& p : m.children("part")) take(p.attribute("id").value(), m, p);
  } else {
    for (const pugi::xml_node& p : root.children("part"))
      for (const pugi::xml_node& m : p.children("measure")) take(p.attribute("id").value(), m, m);
  }
  return parts;
}

void describe(const PartEntry& e, ScorePart& info) {
  info.id = e.id;
  info.name = trimmed(e.scorePart.child("part-name").text().get());
  info.instrument = trimmed(e.scorePart.child("score-instrument").child("instrument-name").text().get());
  // MusicXML counts programs from 1 to 128 and the score from 0 to 127. Without a valid number the
  // field keeps its default.
  if (const auto p = integer(e.scorePart.child("midi-instrument").child("midi-program").text().get());
      p && *p >= 1 && *p <= 128)
    info.midiProgram = *p - 1;
}

std::string titleOf(const pugi::xml_node& root) {
  std::string t = trimmed(root.child("work").child("work-title").text().get());
  if (t.empty()) t = trimmed(root.child("movement-title").text().get());
  return t;
}

// Joins each tied chain into one note, remembering where its written notes meet.
std::vector<ScoreNote> joinTies(std::vector<std::pair<ScoreNote, WrittenNote>> notes) {
  // A chain can only be continued after its earlier note has been seen, so notes go in order of
  // start. The sort is stable, so notes starting together keep the order they were written in.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const auto& a, const auto& b) { return a.first.start < b.first.start; });
  std::vector<ScoreNote> out;
  // Equal times must have the same num and den to be found here, so the lookup relies on ScoreTime
  // keeping its fractions in one form.
  std::map<std::pair<int, std::pair<std::int64_t, std::int64_t>>, size_t> open;  // key, end -> chain
  for (auto& [note, written] : notes) {
    const auto where = std::make_pair(note.key, std::make_pair(note.start.num(), note.start.den()));
    // A tied note continues a chain of the same key that ends exactly where it starts. For key 60
    // from 3 to 4 tied to 60 from 4 to 6, the entry (60, 4) is found and one note from 3 to 6
    // remains, with a tie at 4. A stop without such a chain starts a note of its own.
    auto it = written.tieStop ? open.find(where) : open.end();
    size_t chain;
    if (it != open.end()) {
      chain = it->second;
      open.erase(it);
      out[chain].ties.push_back(note.start);
      out[chain].end = note.end;
    } else {
      chain = out.size();
      out.push_back(note);
    }
    // Filed under the chain's new end, so a chain of three or more notes is found again at each
    // joint.
    if (written.tieStart) open[{note.key, {out[chain].end.num(), out[chain].end.den()}}] = chain;
  }
  // Notes that start together are put from the highest key down.
  std::stable_sort(out.begin(), out.end(), [](const ScoreNote& a, const ScoreNote& b) {
    return a.start != b.start ? a.start < b.start : a.key > b.key;
  });
  return out;
}

// Puts the parts on one timeline. It takes information out of the parts it refers to, so assemble
// can run just once on them.
class ScoreAssembler {
 public:
  explicit ScoreAssembler(std::vector<WrittenPart>& parts) : m_parts(parts) {}

  Score assemble(std::string title) {
    Score s;
    s.title = std::move(title);
    size_t count = 0;
    for (const auto& p : m_parts) count = std::max(count, p.measures.size());
    std::vector<MeasureRepeats> repeats(count);
    std::vector<ScoreTime> lengths(count);
    for (size_t i = 0; i < count; ++i)
      for (const auto& p : m_parts) {
        if (i >= p.measures.size()) continue;
        const WrittenMeasure& m = p.measures[i];
        // One part decides the repeats, so all parts play the same measures in the same order.
        if (&p == &m_parts.front()) repeats[i] = m.repeats;
        // A measure lasts as long as its longest content in any part. A part that wrote less is
        // silent for the remainder, and all parts meet again at the next measure.
        if (m.length > lengths[i]) lengths[i] = m.length;
      }
    const auto order = playOrder(repeats, ScoreLimits::kMaxMeasuresPlayed);
    if (!order)
      fail(ScoreReadStatus::Refused,
           "the repeats play more than " + std::to_string(ScoreLimits::kMaxMeasuresPlayed) + " measures");
    firstSignature(s, lengths);
    std::vector<ScoreTime> starts;
    ScoreTime t;
    for (int i : *order) {
      starts.push_back(t);
      // starts[k] belongs to the k-th measure played, not the k-th written: with lengths 4 and 3
      // and the order 0, 1, 0, 1 the starts are 0, 4, 7 and 11, and the score lasts 14.
      t = sum(t, lengths[static_cast<size_t>(i)]);
    }
    s.length = t;
    s.measuresPlayed = static_cast<int>(order->size());
    for (auto& p : m_parts) s.parts.push_back(playedPart(p, *order, starts));
    // playedPart has moved out each part's info by now, but the measures are still there to be
    // searched.
    s.tempo = firstTempo(*order, starts);
    return s;
  }

 private:
  static ScoreTime sum(ScoreTime a, ScoreTime b) {
    auto r = a.plus(b);
    if (!r || !countable(*r)) fail(ScoreReadStatus::Refused, kTooFine);
    return *r;
  }

  void firstSignature(Score& s, const std::vector<ScoreTime>& lengths) const {
    for (const auto& p : m_parts)
      for (const auto& m : p.measures)
        if (m.bar) {
          s.beats = m.beats;
          s.beatType = m.beatType;
          // Only a signature in the part's first measure can show that measure to be short. With
          // 4/4 and a first measure of one quarter, the pick-up is 1.
          if (&m == &p.measures.front() && isPickup(lengths, *m.bar)) s.pickup = lengths[0];
          return;
        }
    // Without a time signature the first bar is 4/4.
    if (isPickup(lengths, ScoreTime::whole(4))) s.pickup = lengths[0];
  }

  // A pick-up is a short first measure that says so (implicit) or that more measures
  // follow. A score of one short measure is simply short: its last bar, not a pick-up.
  bool isPickup(const std::vector<ScoreTime>& lengths, ScoreTime bar) const {
    if (lengths.empty() || !(lengths[0] < bar) || !(lengths[0] > ScoreTime())) return false;
    if (lengths.size() > 1) return true;
    for (const auto& p : m_parts)
      if (!p.measures.empty() && p.measures.front().implicit) return true;
    return false;
  }

  std::optional<double> firstTempo(const std::vector<int>& order, const std::vector<ScoreTime>& starts) const {
    std::optional<double> tempo;
    std::optional<ScoreTime> at;
    for (const auto& p : m_parts)
      for (size_t k = 0; k < order.size(); ++k) {
        const auto i = static_cast<size_t>(order[k]);
        if (i >= p.measures.size() || !p.measures[i].tempo) continue;
        const ScoreTime when = sum(starts[k], p.measures[i].tempoAt);
        // The search in each part ends at its first played tempo, and the earliest of these wins.
        // With equal times the earlier part's tempo stays.
        if (!at || when < *at) tempo = p.measures[i].tempo, at = when;
        break;
      }
    return tempo;
  }

  ScorePart playedPart(WrittenPart& p, const std::vector<int>& order, const std::vector<ScoreTime>& starts) {
    std::vector<std::pair<ScoreNote, WrittenNote>> notes;
    std::vector<ScoreTime> rests;
    for (size_t k = 0; k < order.size(); ++k) {
      const auto i = static_cast<size_t>(order[k]);
      // A part with fewer measures than the others is silent here, while the time still runs on.
      if (i >= p.measures.size()) continue;
      for (const WrittenNote& w : p.measures[i].notes) {
        const ScoreTime start = sum(starts[k], w.offset);
        const ScoreTime end = sum(start, w.length);
        if (w.key < 0) {
          rests.push_back(start);
          rests.push_back(end);
          continue;
        }
        // A note without length can't sound, so it is left out before it counts against the limit.
        if (!(end > start)) continue;
        // Counted over all parts and before ties are joined, so each tied piece counts, and again
        // for each time a repeat plays it.
        m_notes += 1;
        if (m_notes > ScoreLimits::kMaxNotes)
          fail(ScoreReadStatus::Refused, "the score plays more than " + std::to_string(ScoreLimits::kMaxNotes) + " notes");
        notes.push_back({ScoreNote{start, end, w.key, w.voice, {}}, w});
      }
    }
    ScorePart part = std::move(p.info);
    part.notes = joinTies(std::move(notes));
    std::sort(rests.begin(), rests.end());
    // A rest that begins where another ends shares that edge, so it is kept once.
    rests.erase(std::unique(rests.begin(), rests.end()), rests.end());
    part.restEdges = std::move(rests);
    return part;
  }

  std::vector<WrittenPart>& m_parts;
  std::size_t m_notes = 0;
};

Score readDocument(const pugi::xml_node& root, bool timewise) {
  std::vector<PartEntry> entries = partEntries(root, timewise);
  if (entries.empty()) fail(ScoreReadStatus::NotAScore, "the score has no parts");
  // Sized in full beforehand, because each PartReader holds a reference to its element.
  std::vector<WrittenPart> parts(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    describe(entries[i], parts[i].info);
    std::string where = "part " + std::to_string(i + 1);
    if (!parts[i].info.name.empty()) where += " (" + shown(parts[i].info.name) + ")";
    PartReader reader(parts[i], where);
    for (const auto& [measure, content] : entries[i].measures) reader.measure(measure, content);
  }
  return ScoreAssembler(parts).assemble(titleOf(root));
}

ScoreReadResult refusal(ScoreReadStatus s, std::string message) {
  ScoreReadResult r;
  r.status = s;
  r.message = std::move(message);
  return r;
}

}  // namespace

ScoreReadResult readScoreXml(std::string_view xml) {
  if (xml.size() > ScoreLimits::kMaxXmlBytes)
    return refusal(ScoreReadStatus::Refused,
                   "the score is larger than " + std::to_string(ScoreLimits::kMaxXmlBytes >> 20) + " MiB");
  // Each element needs at least one '<', so this count bounds the tree's size before any memory
  // goes into building it. Closing tags and comments count as well.
  if (static_cast<size_t>(std::count(xml.begin(), xml.end(), '<')) > ScoreLimits::kMaxElements)
    return refusal(ScoreReadStatus::Refused, "the score has more elements than the reader takes");
  if (declaresEntities(xml))
    return refusal(ScoreReadStatus::Refused, "the file declares entities of its own, which are not read");
  pugi::xml_document doc;
  // The document type is skipped, not read: entities stay unexpanded and nothing is fetched.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype);
  if (!parsed)
    return refusal(ScoreReadStatus::Malformed, std::string("the file is not well-formed XML (") +
                                                   parsed.description() + " at byte " +
                                                   std::to_string(parsed.offset) + ")");
  if (depthOf(doc) > ScoreLimits::kMaxDepth)
    return refusal(ScoreReadStatus::Refused, "the XML is nested deeper than any score");
  // The nodes and the name below point into doc, which therefore has to outlive readDocument; the
  // finished Score holds no nodes.
  const pugi::xml_node root = doc.document_element();
  const std::string_view name = root.name();
  if (name != "score-partwise" && name != "score-timewise")
    return refusal(ScoreReadStatus::NotAScore,
                   "the XML is not a MusicXML score (its root is <" + shown(root.name()) + ">)");
  try {
    ScoreReadResult r;
    r.score = readDocument(root, name == "score-timewise");
    return r;
  } catch (const ReadError& e) {
    return refusal(e.fault.status, e.fault.message);
  } catch (const std::bad_alloc&) {
    return refusal(ScoreReadStatus::Refused, "the score needs more memory than it may take");
  }
}

ScoreReadResult readScore(std::string_view bytes) {
  // Unpacked text goes through readScoreXml as well, so the limits on size, elements and depth
  // hold for both forms. mxl owns the text and lives until the reading is done.
  if (!looksLikeZip(bytes)) return readScoreXml(bytes);
  const MxlResult mxl = extractMxlScore(bytes);
  if (!mxl.ok) return refusal(ScoreReadStatus::Damaged, mxl.message);
  return readScoreXml(mxl.xml);
}

}  // namespace nt
