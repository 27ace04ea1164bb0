#include "notation/MusicXmlWriter.h"

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <span>
#include <sstream>
#include <vector>

#include "midi/export/SongToMidi.h"
#include "notation/TokenKey.h"
#include "song/NoteTokens.h"

namespace nt {

namespace {

constexpr int kDivisions = 12;  // ticks of a quarter

struct NoteType {
  int ticks;
  const char* type;
  bool dotted;
};
constexpr NoteType kTypes[] = {{72, "whole", true},   {48, "whole", false}, {36, "half", true},
                               {24, "half", false},   {18, "quarter", true}, {12, "quarter", false},
                               {9, "eighth", true},   {6, "eighth", false},  {4, "eighth", false},
                               {3, "16th", false}};
// The pieces of a triplet eighth that a bar line cuts, under the same 3:2.
constexpr NoteType kTripletPieces[] = {{4, "eighth", false}, {3, "16th", true}, {2, "16th", false}, {1, "32nd", false}};

bool sounds(std::string_view t) { return t[2] != 'R'; }
bool triplet(std::string_view t) { return t.substr(4, 2) == "12"; }

class PartWriter {
 public:
  PartWriter(pugi::xml_node part, int barTicks) : m_part(part), m_barTicks(barTicks) {}

  // tokens: the melody laid out and filled up with rests to the song's end.
  void write(std::string_view tokens, bool first, const Song& song) {
    std::vector<std::string_view> list;
    for (size_t i = 0; i + 8 <= tokens.size(); i += 8) list.push_back(tokens.substr(i, 8));
    std::int64_t pos = 0;
    int opened = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      // A token the bar line cuts (the layout keeps a triplet eighth whole, also in bars
      // shorter than its group) goes on tied in the next measure, so that every measure
      // of every part lasts the bar.
      const int ticks = tokenTicks(list[i]);
      int done = 0;
      do {
        while (pos >= opened * std::int64_t{m_barTicks}) openMeasure(++opened, first, song);
        const int piece = static_cast<int>(std::min<std::int64_t>(ticks - done, opened * std::int64_t{m_barTicks} - pos));
        note(list, i, Piece{piece, done == 0, done + piece >= ticks});
        done += piece;
        pos += piece;
      } while (done < ticks);
    }
  }

 private:
  void openMeasure(int number, bool first, const Song& song) {
    m_measure = m_part.append_child("measure");
    m_measure.append_attribute("number") = number;
    m_accidentals.clear();
    m_tripletRun = 0;
    if (number != 1) return;
    pugi::xml_node a = m_measure.append_child("attributes");
    a.append_child("divisions").text() = kDivisions;
    a.append_child("key").append_child("fifths").text() = 0;
    pugi::xml_node time = a.append_child("time");
    time.append_child("beats").text() = song.rhythmNumerator;
    time.append_child("beat-type").text() = song.rhythmDenominator;
    pugi::xml_node clef = a.append_child("clef");
    clef.append_child("sign").text() = "G";
    clef.append_child("line").text() = 2;
    if (!first) return;
    const double tempo = tempoOfSpeed(song.speed);
    std::ostringstream text;
    text << tempo;
    pugi::xml_node d = m_measure.append_child("direction");
    d.append_attribute("placement") = "above";
    pugi::xml_node m = d.append_child("direction-type").append_child("metronome");
    m.append_child("beat-unit").text() = "quarter";
    m.append_child("per-minute").text() = text.str().c_str();
    d.append_child("sound").append_attribute("tempo") = text.str().c_str();
  }

  static bool tiedOn(const std::vector<std::string_view>& list, size_t i) {
    const std::string_view t = list[i];
    return sounds(t) && (t[7] == '=' || t[7] == '|') && i + 1 < list.size() && sounds(list[i + 1]);
  }

  // What of a token one <note> writes: all of it, or one of the pieces a bar line cuts.
  struct Piece {
    int ticks;
    bool first, last;
  };

  void note(const std::vector<std::string_view>& list, size_t i, Piece piece) {
    const std::string_view t = list[i];
    const int ticks = piece.ticks;
    pugi::xml_node n = m_measure.append_child("note");
    const bool from = piece.first ? i > 0 && tiedOn(list, i - 1) : sounds(t);
    const bool to = piece.last ? tiedOn(list, i) : sounds(t);
    const bool tieFrom = from && (!piece.first || list[i - 1].substr(0, 4) == t.substr(0, 4));
    const bool tieTo = to && (!piece.last || list[i + 1].substr(0, 4) == t.substr(0, 4));
    if (sounds(t)) {
      // The import's key 60 (the MIDI export's middle C) is MusicXML's C4.
      const int key = tokenKey(t);
      pugi::xml_node p = n.append_child("pitch");
      p.append_child("step").text() = std::string(1, t[2]).c_str();
      if (t[3] == '#') p.append_child("alter").text() = 1;
      p.append_child("octave").text() = key / 12 - 1;
    } else {
      n.append_child("rest");
    }
    n.append_child("duration").text() = ticks;
    if (tieFrom) n.append_child("tie").append_attribute("type") = "stop";
    if (tieTo) n.append_child("tie").append_attribute("type") = "start";
    n.append_child("voice").text() = 1;
    const bool whole = piece.first && piece.last;
    for (const NoteType& type : triplet(t) && !whole ? std::span<const NoteType>(kTripletPieces) : std::span<const NoteType>(kTypes))
      if (type.ticks == ticks) {
        n.append_child("type").text() = type.type;
        if (type.dotted) n.append_child("dot");
        break;
      }
    if (sounds(t)) accidental(n, t);
    // A bracket stays inside its measure: a cut triplet eighth closes its group before
    // the bar line (the group ends with it) and its pieces after the bar line have none.
    const char* tuplet = piece.first ? tupletOf(list, i) : nullptr;
    notations(n, t, tuplet, tieFrom, tieTo, from && !tieFrom, to && !tieTo);
  }

  // Without a key signature a sharp is shown once a bar, and a natural after it.
  void accidental(pugi::xml_node n, std::string_view t) {
    const std::string place = std::string(t.substr(0, 3));
    const bool sharp = t[3] == '#';
    const auto it = m_accidentals.find(place);
    const bool wasSharp = it != m_accidentals.end() && it->second;
    if (sharp != wasSharp) n.append_child("accidental").text() = sharp ? "sharp" : "natural";
    m_accidentals[place] = sharp;
  }

  // The bracket a triplet eighth opens or closes ("single" for a group of one), or none.
  const char* tupletOf(const std::vector<std::string_view>& list, size_t i) {
    if (!triplet(list[i])) return nullptr;
    // Groups of three from the start of a run in a bar, as the song completes them.
    const bool nextTriplet = i + 1 < list.size() && triplet(list[i + 1]) && !barEndsBy(list, i);
    const char* tuplet = nullptr;
    if (m_tripletRun % 3 == 0) tuplet = "start";
    if (m_tripletRun % 3 == 2 || !nextTriplet) tuplet = tuplet ? "single" : "stop";
    m_tripletRun = nextTriplet ? m_tripletRun + 1 : 0;
    return tuplet;
  }

  void notations(pugi::xml_node n, std::string_view t, const char* tuplet, bool tieFrom, bool tieTo, bool slurFrom,
                 bool slurTo) {
    if (triplet(t)) {
      pugi::xml_node tm = n.append_child("time-modification");
      tm.append_child("actual-notes").text() = 3;
      tm.append_child("normal-notes").text() = 2;
    }
    if (!tieFrom && !tieTo && !slurFrom && !slurTo && !tuplet) return;
    pugi::xml_node no = n.append_child("notations");
    if (tieFrom) no.append_child("tied").append_attribute("type") = "stop";
    if (tieTo) no.append_child("tied").append_attribute("type") = "start";
    // A tie to another pitch is a slur in notation.
    if (slurFrom) no.append_child("slur").append_attribute("type") = "stop";
    if (slurTo) no.append_child("slur").append_attribute("type") = "start";
    if (tuplet && std::string_view(tuplet) != "single") {
      pugi::xml_node tu = no.append_child("tuplet");
      tu.append_attribute("type") = tuplet;
      if (std::string_view(tuplet) == "start") tu.append_attribute("bracket") = "yes";
    }
  }

  // True when a bar line falls after the start of token i, up to its end.
  bool barEndsBy(const std::vector<std::string_view>& list, size_t i) const {
    std::int64_t start = 0;
    for (size_t k = 0; k < i; ++k) start += tokenTicks(list[k]);
    return (start + tokenTicks(list[i])) / m_barTicks != start / m_barTicks;
  }

  pugi::xml_node m_part;
  pugi::xml_node m_measure;
  int m_barTicks;
  std::map<std::string, bool> m_accidentals;
  int m_tripletRun = 0;
};

std::int64_t ticksOf(std::string_view notes) {
  std::int64_t t = 0;
  for (size_t i = 0; i + 8 <= notes.size(); i += 8) t += tokenTicks(notes.substr(i, 8));
  return t;
}

bool hasNote(std::string_view notes) {
  for (size_t i = 0; i + 8 <= notes.size(); i += 8)
    if (notes[i + 2] != 'R' && notes[i + 3] != '!') return true;
  return false;
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

MusicXmlWriteResult writeMusicXml(const Song& song) {
  MusicXmlWriteResult r;
  const int barTicks = ticksPerBar(song.rhythmNumerator, song.rhythmDenominator);
  std::vector<std::pair<int, std::string>> parts;  // melody, laid out
  std::int64_t end = 0;
  for (int m = 0; m < kPartCount; ++m) {
    const std::string& notes = song.parts[static_cast<size_t>(m)].notes;
    if (!hasNote(notes)) continue;
    parts.push_back({m, layoutBars(notes, song.rhythmNumerator, song.rhythmDenominator)});
    end = std::max(end, ticksOf(parts.back().second));
  }
  if (parts.empty()) {
    r.message = "the song has no notes";
    return r;
  }
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  doc.append_child(pugi::node_doctype)
      .set_value("score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                 "\"http://www.musicxml.org/dtds/partwise.dtd\"");
  pugi::xml_node score = doc.append_child("score-partwise");
  score.append_attribute("version") = "4.0";
  score.append_child("work").append_child("work-title").text() = song.name.c_str();
  score.append_child("identification").append_child("encoding").append_child("software").text() = "Ninetone";
  pugi::xml_node list = score.append_child("part-list");
  for (const auto& [m, laid] : parts) {
    pugi::xml_node sp = list.append_child("score-part");
    sp.append_attribute("id") = ("P" + std::to_string(m + 1)).c_str();
    // A melody that was never named shows as "Melody N" and reads back unnamed.
    const std::string& name = song.parts[static_cast<size_t>(m)].name;
    sp.append_child("part-name").text() = name == "NoName" ? "" : name.c_str();
    if (name == "NoName")
      sp.append_child("part-name-display").append_child("display-text").text() =
          ("Melody " + std::to_string(m + 1)).c_str();
  }
  bool first = true;
  for (const auto& [m, laid] : parts) {
    pugi::xml_node part = score.append_child("part");
    part.append_attribute("id") = ("P" + std::to_string(m + 1)).c_str();
    // Every part lasts as long as the longest, so that all have the same bars.
    const std::int64_t length = ticksOf(laid);
    std::string tokens = laid;
    if (length < end) {
      const int intoBar = static_cast<int>(length % barTicks);
      tokens += restRun(static_cast<int>(end - length), barTicks, barTicks - intoBar, 0);
    }
    PartWriter(part, barTicks).write(tokens, first, song);
    first = false;
  }
  StringWriter w;
  doc.save(w, "  ", pugi::format_default, pugi::encoding_utf8);
  r.xml = std::move(w.out);
  r.ok = true;
  return r;
}

}  // namespace nt
