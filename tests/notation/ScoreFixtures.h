#pragma once

#include <array>
#include <string>
#include <vector>

#include "midi/import/NotePicker.h"
#include "notation/MusicXmlReader.h"
#include "notation/ScoreImport.h"
#include "song/NoteTokens.h"
#include "song/SongState.h"

namespace nt::test {

// A partwise score around the measures of its parts: each entry of parts is one part's
// measures (the <measure> elements), named Part 1, Part 2, ...
inline std::string scoreXml(const std::vector<std::string>& parts, const std::string& head = "") {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">" + head + "<part-list>";
  for (size_t i = 0; i < parts.size(); ++i)
    xml += "<score-part id=\"P" + std::to_string(i + 1) + "\"><part-name>Part " + std::to_string(i + 1) +
           "</part-name></score-part>";
  xml += "</part-list>";
  for (size_t i = 0; i < parts.size(); ++i) xml += "<part id=\"P" + std::to_string(i + 1) + "\">" + parts[i] + "</part>";
  return xml + "</score-partwise>\n";
}

// Measures from their contents, numbered from 1; the first opens with the attributes.
inline std::string measures(const std::vector<std::string>& contents, const std::string& attributes =
                                "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>") {
  std::string out;
  for (size_t i = 0; i < contents.size(); ++i)
    out += "<measure number=\"" + std::to_string(i + 1) + "\">" + (i == 0 ? attributes : "") + contents[i] + "</measure>";
  return out;
}

// <note> of a pitch ("C5", "F#4", "Bb3") or "R" for a rest, lasting duration divisions;
// extra goes inside it (ties, voice, chord, ...).
inline std::string note(const std::string& pitch, int duration, const std::string& extra = "") {
  std::string head;
  if (pitch == "R") {
    head = "<rest/>";
  } else {
    const char step = pitch[0];
    int alter = 0;
    size_t i = 1;
    if (pitch[i] == '#') alter = 1, ++i;
    else if (pitch[i] == 'b') alter = -1, ++i;
    head = std::string("<pitch><step>") + step + "</step>" +
           (alter ? "<alter>" + std::to_string(alter) + "</alter>" : "") + "<octave>" + pitch.substr(i) + "</octave></pitch>";
  }
  const bool chord = extra.find("<chord/>") != std::string::npos;
  std::string rest = extra;
  if (chord) rest.erase(rest.find("<chord/>"), 8);
  return "<note>" + std::string(chord ? "<chord/>" : "") + head + "<duration>" + std::to_string(duration) +
         "</duration>" + rest + "</note>";
}

// Keeps the three highest pitches of a chord, whatever the automatic choice is.
class TopThreePicker : public NotePicker {
 public:
  int asked = 0;
  void selectNotes(NoteCandidates& candidates, const ChordPlace&) override {
    ++asked;
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& c : candidates)
      if (const auto k = pickerKeyOf(c)) shown.push_back({pitchOf(c), c.substr(0, 4)});
    std::sort(shown.begin(), shown.end(), std::greater<>());
    std::vector<PickerKey> chosen;
    for (size_t i = 0; i < shown.size() && chosen.size() < 3; ++i) chosen.push_back(*pickerKeyOf(shown[i].second));
    keepChosen(candidates, chosen);
  }

 private:
  static int pitchOf(const std::string& c) { return pitchIndexOf(c + "    ", 0).index; }
};

struct Imported {
  ScoreReadResult read;
  ScoreImportResult result;
  SongState st;
  // Melody m (1-9) as the song file shows it, laid out for the rhythm.
  std::string melody(int m) const {
    const Song& s = st.song;
    return layoutBars(s.parts[static_cast<size_t>(m - 1)].notes, s.rhythmNumerator, s.rhythmDenominator);
  }
};

inline Imported importXml(const std::string& xml, std::array<int, 3> rows = {0, kNoPart, kNoPart},
                          NotePicker* picker = nullptr, bool fitOctaves = false) {
  Imported im;
  newSong(im.st, 2);
  im.read = readScore(xml);
  if (!im.read.ok()) return im;
  AutoNotePicker automatic;
  ScorePartChoice choice;
  choice.rows = rows;
  choice.fitOctaves = fitOctaves;
  im.result = importScore(im.read.score, choice, picker ? *picker : automatic, im.st.song);
  return im;
}

// Songs in which the score round trip once found a fault: notes in melodies 1, 4 and 7.
struct FoundSong {
  const char* what;
  Song song;
};
inline std::vector<FoundSong> songsOnceFoundWrong() {
  struct Case {
    const char* what;
    int numerator, denominator;
    std::array<const char*, 3> rows;
  };
  const Case cases[] = {
      {"a song shorter than one bar is not a pick-up", 12, 8, {"> D# 8. >>C# 4. >>G#16    G# 4  > D# 4  ", "", ""}},
      {"a triplet over the bar lines of a short bar keeps the other parts in their bars",
       3, 16, {"> C 12  > C 12  > C 12  > D  8.  ", "  E  8.   F  8.   G  8.   A 16  ", "  R  8    C 16 =  C  4  "}},
      {"the same in bars of a sixteenth", 1, 16, {"  R 16  > E 12  > E 12  > E 12    G  8  ", "> B  8    G# 4  ", ""}},
  };
  std::vector<FoundSong> out;
  for (const Case& c : cases) {
    SongState st;
    newSong(st, 2);
    st.song.rhythmNumerator = c.numerator;
    st.song.rhythmDenominator = c.denominator;
    for (size_t r = 0; r < 3; ++r) st.song.parts[3 * r].notes = c.rows[r];
    out.push_back({c.what, st.song});
  }
  return out;
}

}  // namespace nt::test
