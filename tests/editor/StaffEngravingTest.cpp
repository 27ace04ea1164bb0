#include <gtest/gtest.h>

#include <ostream>

#include "editor/ScoreGeometry.h"
#include "editor/StaffEngraving.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"
#include "EditorFixture.h"
#include "EngravingChecks.h"

namespace nt {

// Readable failures: every planned element prints as its fields.
std::ostream& operator<<(std::ostream& o, const PlannedHead& h) {
  return o << "head{" << h.token << " v" << h.voice << " " << h.x << "," << h.y << " shape " << int(h.shape) << "}";
}
std::ostream& operator<<(std::ostream& o, const PlannedStem& s) {
  return o << "stem{" << s.token << " v" << s.voice << " x" << s.x << " " << s.top << ".." << s.bottom << "}";
}
std::ostream& operator<<(std::ostream& o, const PlannedFlag& f) {
  return o << "flag{" << f.token << " " << f.x << "," << f.y << " x" << f.count << (f.up ? " up" : " down") << "}";
}
std::ostream& operator<<(std::ostream& o, const PlannedBeam& b) {
  return o << "beam{v" << b.voice << " " << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2 << "}";
}
std::ostream& operator<<(std::ostream& o, const PlannedDot& d) {
  return o << "dot{" << d.token << " " << d.x << "," << d.y << "}";
}
std::ostream& operator<<(std::ostream& o, const PlannedTie& t) {
  return o << "tie{" << t.token << " " << t.x1 << ".." << t.x2 << " y" << t.y << " h" << t.height
           << (t.above ? " above" : " below") << "}";
}
std::ostream& operator<<(std::ostream& o, const PlannedTuplet& t) {
  return o << "tuplet{v" << t.voice << " " << t.x1 << ".." << t.x2 << " y" << t.y << (t.above ? " above" : " below") << "}";
}
std::ostream& operator<<(std::ostream& o, const PlannedLedger& l) {
  return o << "ledger{" << l.token << " " << l.x1 << ".." << l.x2 << " y" << l.y << "}";
}
std::ostream& operator<<(std::ostream& o, const PlannedSign& s) {
  return o << "sign{" << s.token << " " << s.x << "," << s.y << (s.kind == SignKind::Sharp ? " sharp" : " natural") << "}";
}

}  // namespace nt

using namespace nt;
using namespace nt::test;
using V = std::vector<int>;

namespace {

// A token from "C5 8", "G5 8.", "C5 16#", "D6 1=" or "R 4": letter and octave, duration,
// then dot, sharp and tie marks.
StaffToken token(const std::string& spec, Tick at, int voice = 0) {
  StaffToken t;
  t.voice = voice;
  t.at = at;
  const size_t space = spec.find(' ');
  const std::string pitch = spec.substr(0, space), rest = spec.substr(space + 1);
  t.rest = pitch[0] == 'R';
  t.line = t.rest ? 0 : nStaffNoteTop(pitch[0], pitch[1] - '0') + 27;
  t.duration = std::stoi(rest);
  t.dotted = rest.find('.') != std::string::npos;
  t.sharp = rest.find('#') != std::string::npos;
  t.tied = rest.find('=') != std::string::npos;
  const int plain = 48 / t.duration;
  t.ticks = t.dotted ? (plain == 3 ? 4 : plain * 3 / 2) : plain;
  return t;
}

// One voice after another from tick 0, triplets numbered along their runs, seen as the
// editor shows a part (heads 8 pixels a tick from x 110).
StaffInput staff(const std::vector<std::vector<std::string>>& voices, Rhythm rhythm = {4, 4}) {
  StaffInput in;
  in.beats = BeatPattern::of(rhythm.numerator, rhythm.denominator);
  for (size_t v = 0; v < voices.size(); ++v) {
    Tick at = 0;
    int run = 0;
    for (const std::string& spec : voices[v]) {
      StaffToken t = token(spec, at, int(v));
      t.triplet = t.duration == 12 ? run++ % 3 + 1 : (run = 0);
      in.tokens.push_back(t);
      at += t.ticks;
    }
  }
  return in;
}

StaffInput voices(const std::vector<std::vector<std::string>>& parts, std::array<StemRule, 3> rules) {
  StaffInput in = staff(parts);
  in.rules = rules;
  return in;
}

template <class T>
std::vector<T> ofToken(const std::vector<T>& all, int token) {
  std::vector<T> out;
  for (const T& e : all)
    if (e.token == token) out.push_back(e);
  return out;
}

}  // namespace

TEST(BeatPattern, BeatsOfTheRhythms) {
  struct Case {
    Rhythm rhythm;
    V beats;
  };
  const Case cases[] = {
      {{4, 4}, {12, 12, 12, 12}}, {{3, 4}, {12, 12, 12}}, {{2, 2}, {24, 24}},      {{6, 8}, {18, 18}},
      {{9, 8}, {18, 18, 18}},     {{12, 8}, {18, 18, 18, 18}}, {{3, 8}, {18}}, {{5, 8}, {12, 18}},
      {{7, 8}, {12, 12, 18}},     {{2, 8}, {12}},              {{1, 8}, {6}},  {{6, 16}, {9, 9}},
      {{4, 16}, {6, 6}},          {{3, 16}, {9}},
  };
  for (const Case& c : cases) {
    const BeatPattern p = BeatPattern::of(c.rhythm.numerator, c.rhythm.denominator);
    EXPECT_EQ(p.beats, c.beats) << c.rhythm.numerator << "/" << c.rhythm.denominator;
  }
  // Every rhythm the layout knows: the beats fill the bar the layout makes, and every
  // tick of two bars lies in the beat found for it.
  for (int num = 1; num <= 16; ++num)
    for (int den : {2, 4, 8, 16}) {
      const BeatPattern p = BeatPattern::of(num, den);
      int sum = 0;
      for (int b : p.beats) sum += b;
      ASSERT_EQ(sum, ticksPerBar(num, den));
      ASSERT_EQ(p.barTicks, sum);
      for (Tick t = 0; t < 2 * sum; ++t) {
        const auto [from, to] = p.beatAt(t);
        ASSERT_TRUE(from <= t && t < to) << num << "/" << den << " tick " << t;
        ASSERT_EQ(from / sum, t / sum);  // never across a bar line
      }
    }
}

TEST(StaffEngraving, StemsDownFromTheMiddleLineUp) {
  // E5 on the bottom line and A5 below the middle: up, in the head's right column;
  // B5 on the middle line and C6 above it: down, in its left column.
  const EngravingPlan p = engraveStaff(staff({{"E5 4", "B5 4", "A5 4", "C6 4"}}));
  EXPECT_EQ(p.stems, (std::vector<PlannedStem>{{0, 0, 114, 84, 112}, {1, 0, 201, 96, 124},
                                               {2, 0, 306, 72, 100}, {3, 0, 393, 92, 120}}));
  // Far above the staff a stem reaches down to the middle line.
  EXPECT_EQ(engraveStaff(staff({{"A7 4"}})).stems, (std::vector<PlannedStem>{{0, 0, 105, 44, 96}}));
}

TEST(StaffEngraving, EighthsAreBeamedWithinEachBeat) {
  // 4/4: pairs by the quarter beat, each pair's stems by its farthest note, the beam
  // slanted after the melody (a space at most).
  const EngravingPlan p = engraveStaff(staff({{"C5 8", "D5 8", "E5 8", "F5 8", "C6 8", "D6 8", "A5 8", "C5 8"}}));
  EXPECT_EQ(p.beams, (std::vector<PlannedBeam>{{0, 114, 90, 162, 88}, {0, 210, 82, 258, 80},
                                               {0, 297, 117, 345, 115}, {0, 402, 72, 450, 80}}));
  EXPECT_TRUE(p.flags.empty());
  // 6/8: threes by the dotted quarter.
  const EngravingPlan six = engraveStaff(staff({{"C5 8", "D5 8", "E5 8", "C6 8", "D6 8", "E6 8"}}, {6, 8}));
  EXPECT_EQ(six.beams, (std::vector<PlannedBeam>{{0, 114, 88, 210, 84}, {0, 249, 117, 345, 113}}));
  // A rest breaks the beam and a lone eighth keeps its flag; a sixteenth, an eighth
  // and a sixteenth are one beam, an eighth across the beat keeps its flag.
  const EngravingPlan broken = engraveStaff(staff({{"C5 8", "R 8", "C5 16", "D5 8", "E5 8", "F5 16"}}));
  EXPECT_EQ(broken.beams, (std::vector<PlannedBeam>{{0, 210, 90, 234, 88}, {0, 210, 96, 217, 95}}));
  EXPECT_EQ(broken.flags, (std::vector<PlannedFlag>{{0, 0, 114, 92, 1, true}, {4, 0, 282, 84, 1, true},
                                                    {5, 0, 330, 80, 2, true}}));
}

TEST(StaffEngraving, SixteenthsTakeASecondBeamOrAPartOfOne) {
  // A dotted eighth and a sixteenth: the sixteenth's short beam points back at it; a
  // sixteenth before a dotted eighth points on.
  const EngravingPlan p = engraveStaff(staff({{"G5 8.", "A5 16", "C6 16", "B5 8.", "C5 16", "D5 16", "E5 16", "F5 16"}}));
  EXPECT_EQ(p.beams, (std::vector<PlannedBeam>{{0, 114, 74, 186, 72},
                                               {0, 179, 78, 186, 78},
                                               {0, 201, 119, 225, 121},
                                               {0, 201, 113, 208, 114},
                                               {0, 306, 86, 378, 80},
                                               {0, 306, 92, 378, 86}}));
}

TEST(StaffEngraving, OneNumberInABracketPerTripletGroup) {
  const EngravingPlan p = engraveStaff(staff({{"C5 12", "D5 12", "E5 12", "C6 12", "R 12", "E6 12"}}));
  EXPECT_EQ(p.tuplets, (std::vector<PlannedTuplet>{{0, 105, 179, 77, true}, {0, 201, 275, 127, false}}));
  EXPECT_EQ(p.beams, (std::vector<PlannedBeam>{{0, 114, 88, 178, 84}}));
  // Triplets are beamed within their own group, also where it straddles a beat (6/8).
  const EngravingPlan six =
      engraveStaff(staff({{"C5 4", "D5 12", "E5 12", "F5 12", "G5 8", "C5 8", "C5 8", "C5 8"}}, {6, 8}));
  ASSERT_EQ(six.tuplets.size(), 1u);
  EXPECT_EQ(six.beams.front(), (PlannedBeam{0, 210, 84, 274, 80}));
}

TEST(StaffEngraving, DotsInTheSpaceBesideTheHeadAndClearOfTheFlag) {
  // G5 on a line: its dot in the space above, moved right of its flag; A5 in a space
  // keeps its row; a beamed dotted note has no flag to avoid; C6 with its stem down.
  const EngravingPlan p =
      engraveStaff(staff({{"G5 8.", "R 16", "A5 4.", "G5 8", "G5 16.", "A5 16.", "C6 8.", "R 16"}}));
  EXPECT_EQ(p.dots, (std::vector<PlannedDot>{{0, 0, 124, 100}, {2, 0, 214, 100}, {4, 0, 406, 100},
                                             {5, 0, 438, 100}, {6, 0, 470, 92}}));
}

TEST(StaffEngraving, TiesFromBeforeTheViewStartAfterTheClef) {
  StaffInput in = staff({{"C5 2=", "C5 4", "D5 4"}});
  in.view.first = 12;  // the half note is out of view
  const EngravingPlan p = engraveStaff(in);
  EXPECT_EQ(p.ties, (std::vector<PlannedTie>{{0, 0, 64, 201, 125, 5, false}}));
  EXPECT_TRUE(ofToken(p.heads, 0).empty());
  // A tie to a note out of view on the right runs off the edge; above for a stem down.
  in = staff({{"E6 4=", "E6 4"}});
  in.view.shown = 4;
  EXPECT_EQ(engraveStaff(in).ties, (std::vector<PlannedTie>{{0, 0, 115, 900, 79, 5, true}}));
}

TEST(StaffEngraving, LedgerLinesPerNoteAtSixteenthSpacing) {
  const EngravingPlan p = engraveStaff(staff({{"A4 16", "C5 16#", "A4 16", "A6 16", "B6 16", "C7 16#", "A7 16", "A4 16"}}));
  // A4 stops short of the sharp of C#5 on both its lines; C#5's own line starts at its
  // head, right of its sharp; no two neighbours' lines meet.
  EXPECT_EQ(ofToken(p.ledgers, 0), (std::vector<PlannedLedger>{{0, 102, 117, 120}, {0, 102, 117, 128}}));
  EXPECT_EQ(ofToken(p.ledgers, 1), (std::vector<PlannedLedger>{{1, 129, 142, 120}}));
  EXPECT_EQ(ofToken(p.ledgers, 4), (std::vector<PlannedLedger>{{4, 198, 213, 72}}));
  EXPECT_EQ(p.signs, (std::vector<PlannedSign>{{1, 0, 127, 120, SignKind::Sharp}, {5, 0, 223, 64, SignKind::Sharp}}));
  // The second group (A7 far above, A4 below) has its stems down, kept in the picture.
  EXPECT_EQ(ofToken(p.stems, 7), (std::vector<PlannedStem>{{7, 0, 273, 128, 148}}));
  EXPECT_TRUE(engravingFaults(staff({{"A4 16", "C5 16#", "A4 16", "A6 16", "B6 16", "C7 16#", "A7 16", "A4 16"}}), p).empty());
}

TEST(StaffEngraving, VoicesShareTheStaffWithoutCrossing) {
  // Upper voice up, lower down; a second between them sets the lower head beside.
  const EngravingPlan two = engraveStaff(voices({{"C6 4", "E5 4"}, {"A5 4", "D5 4"}},
                                                {StemRule::Up, StemRule::Down, StemRule::ByStaff}));
  EXPECT_EQ(two.heads, (std::vector<PlannedHead>{{0, 0, 110, 92, HeadShape::Black}, {1, 0, 206, 112, HeadShape::Black},
                                                 {2, 1, 110, 100, HeadShape::Black}, {3, 1, 217, 116, HeadShape::Black}}));
  EXPECT_EQ(two.stems, (std::vector<PlannedStem>{{0, 0, 114, 64, 92}, {1, 0, 210, 84, 112},
                                                 {2, 1, 105, 100, 128}, {3, 1, 212, 116, 144}}));
  // A middle voice whose stem would cross the upper voice's head, and turned the lower
  // one's, is set beside.
  const EngravingPlan three = engraveStaff(voices({{"E6 4"}, {"G5 4"}, {"C5 4"}},
                                                  {StemRule::Up, StemRule::Free, StemRule::Down}));
  EXPECT_EQ(ofToken(three.heads, 1), (std::vector<PlannedHead>{{1, 1, 121, 104, HeadShape::Black}}));
  EXPECT_EQ(ofToken(three.stems, 1), (std::vector<PlannedStem>{{1, 1, 125, 76, 104}}));
  // Where the way down is free the middle voice turns instead.
  const EngravingPlan turned = engraveStaff(voices({{"E6 8", "F6 8"}, {"F5 8", "G5 8"}, {"R 4"}},
                                                   {StemRule::Up, StemRule::Free, StemRule::Down}));
  EXPECT_EQ(ofToken(turned.stems, 2), (std::vector<PlannedStem>{{2, 1, 105, 108, 136}}));
  for (const StaffInput& in : {voices({{"C6 4", "E5 4"}, {"A5 4", "D5 4"}}, {StemRule::Up, StemRule::Down, StemRule::ByStaff}),
                               voices({{"E5 8"}, {"D5 8"}, {"C5 8"}}, {StemRule::Up, StemRule::Free, StemRule::Down})})
    EXPECT_EQ(engravingFaults(in, engraveStaff(in)), std::vector<std::string>{});
}

TEST(StaffEngraving, ATieOverABarGoesRoundOtherVoicesHeads) {
  // The upper voice holds D6 over the bar while the lower voice climbs to E6 above it:
  // the tie rises over E6's head instead of running through it.
  StaffInput in = voices({{"D6 1=", "D6 4"}, {"G5 4", "C6 4", "F6 4", "A5 4", "G5 4"}},
                         {StemRule::Up, StemRule::Down, StemRule::ByStaff});
  const EngravingPlan p = engraveStaff(in);
  ASSERT_EQ(p.ties.size(), 1u);
  EXPECT_TRUE(p.ties[0].above);
  EXPECT_GT(p.ties[0].height, 5);
  EXPECT_EQ(engravingFaults(in, p), std::vector<std::string>{});
}

// ---- the editor's staff --------------------------------------------------------

class EditorEngraving : public EditorFixture {
 protected:
  StaffInput shownStaff() const {
    return score::staffInput(m.grid(), m.topCell(), s().endCell, st.edit.editRhythm.numerator, st.edit.editRhythm.denominator);
  }
};

TEST_F(EditorEngraving, TheGridIsReadAsTheScoreShowsIt) {
  // A sharp and its natural, triplets numbered by the grid, a split note's tie.
  open(layoutBars(join({"  F# 8  ", "  F  8  ", "  C 12  ", "  D 12  ", "  E 12  ", "  G  4  ", "> C  2. "}), 4, 4));
  const StaffInput in = shownStaff();
  ASSERT_EQ(in.tokens.size(), 8u);  // the dotted half is split at the bar line
  EXPECT_TRUE(in.tokens[0].sharp);
  EXPECT_TRUE(in.tokens[1].natural);
  EXPECT_EQ(in.tokens[3].triplet, 2);
  EXPECT_TRUE(in.tokens[6].tied);
  EXPECT_EQ(in.tokens[6].ticks, 12);
  EXPECT_EQ(in.tokens[7].ticks, 24);  // the last token lasts to the end of the melody
  const EngravingPlan p = engraveStaff(in);
  EXPECT_EQ(p.beams.size(), 2u);   // the eighths' pair and the triplet group
  EXPECT_EQ(p.tuplets.size(), 1u);
  EXPECT_EQ(p.ties.size(), 1u);
  EXPECT_EQ(p.signs[1].kind, SignKind::Natural);
}

TEST_F(EditorEngraving, RandomMelodiesReadLikePrintAtEveryScroll) {
  RandomMusic random(23);
  const NoteMix mix = engravingMix(MelodyValues::All);
  const Rhythm rhythms[] = {{4, 4}, {3, 4}, {6, 8}, {2, 2}, {5, 8}, {12, 8}, {7, 16}};
  for (int round = 0; round < 40; ++round) {
    const Rhythm r = rhythms[round % 7];
    const std::string melody = layoutBars(random.notes(60, mix), r.numerator, r.denominator);
    open(melody, r.numerator, r.denominator);
    for (int step = 0; step * 12 < s().endCell; step += 3) {
      m.scrollTo(step);
      const StaffInput in = shownStaff();
      const EngravingPlan plan = engraveStaff(in);
      ASSERT_EQ(plan, engraveStaff(in));  // the same plan every time
      const std::vector<std::string> faults = engravingFaults(in, plan);
      ASSERT_TRUE(faults.empty()) << faults.front() << "\nmelody " << melody << "\nat step " << step;
    }
  }
}
