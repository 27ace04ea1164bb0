#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "song/PartTimeline.h"

namespace nt {

// The engraving of one staff as data: where each head, stem, flag, beam, dot, tie,
// triplet number, sign and ledger line goes, in pixels of the score. The editor and
// the overview both draw from it, and it is tested without pixels. Staff lines are at
// y 80, 88, 96, 104, 112; a head's line is the row of its centre.
namespace engraving {

constexpr int kMiddleLine = 96;
constexpr int kStaffTop = 80;
constexpr int kStaffBottom = 112;
constexpr int kStemLength = 28;     // three and a half spaces, head to stem end
constexpr int kBeamThickness = 4;   // half a space
constexpr int kBeamPitch = 6;       // from one beam to the next
constexpr int kHeadReach = 5;       // black and half heads cover columns x-5 .. x+5
constexpr int kWholeReach = 8;      // a whole head x-8 .. x+8
constexpr int kHeadRows = 4;        // a head covers rows y-4 .. y+4
constexpr int kStemUpDx = 4;        // an up stem stands in the head's right column
constexpr int kStemDownDx = -5;     // a down stem in its left one
constexpr int kLedgerReach = 3;     // ledger lines stand out on both sides of the head
constexpr int kSignRows = 11;       // a sharp or natural covers rows y-11 .. y+11
constexpr int kSharpWidth = 9;
constexpr int kNaturalWidth = 6;
constexpr int kSignGap = 2;         // between a sign and its head
constexpr int kRestTop = 84;        // what a rest covers of the staff
constexpr int kRestBottom = 108;
constexpr int kTupletHalfHeight = 4;  // the triplet "3" covers rows y-4 .. y+4

}  // namespace engraving

// The beats of a bar, by which eighths and shorter notes are beamed: quarters in x/4,
// halves in x/2, dotted quarters in 3/8, 6/8, 9/8 and 12/8, pairs of eighths with a
// closing three in 5/8 and 7/8 (the same a step shorter in x/16).
struct BeatPattern {
  int barTicks = 48;
  std::vector<int> beats{12, 12, 12, 12};  // their lengths, summing to barTicks

  // For a rhythm as the bar layout reads it (numerator 1..16; denominators 2, 4, 8, 16).
  static BeatPattern of(int numerator, int denominator);
  // The beat that holds tick t: its first tick and the tick after its last.
  std::pair<Tick, Tick> beatAt(Tick t) const;
};

// How a voice's stems go: by the note's place on the staff (one voice on a staff), up
// (the upper voice of several), down (the lower voice), or free (a middle voice: by the
// staff, turned or set aside where its stem would cross another voice's head).
enum class StemRule : std::int8_t { ByStaff, Up, Down, Free };

// One token of a voice, as the engraver reads it.
struct StaffToken {
  int voice = 0;        // 0..2
  Tick at = 0;          // the tick where it starts
  int ticks = 0;        // its length in ticks
  int duration = 4;     // 1, 2, 4, 8, 12 (triplet eighth) or 16
  bool dotted = false;
  bool rest = false;    // rests and filler rests
  int line = 0;         // a note's head line (y); unused for rests
  bool sharp = false;
  bool natural = false;
  bool tied = false;    // tied to its voice's next token
  int triplet = 0;      // 1, 2, 3 inside a triplet group; 0 outside
};

// Which ticks the score shows and where.
struct StaffView {
  Tick first = 0;       // the first tick shown
  int shown = 97;       // ticks first .. first + shown - 1 are shown
  int headX = 110;      // the head centre of tick first
  int tickWidth = 8;
  int clipLeft = 64;    // ties from before the view start here, after clef and time
  int clipRight = 900;  // and ties to after it end here
  int stemCeiling = 2;  // stems and beams stay within these rows
  int stemFloor = 148;
};

struct StaffInput {
  std::vector<StaffToken> tokens;  // each voice's tokens in time order
  std::array<StemRule, 3> rules{StemRule::ByStaff, StemRule::ByStaff, StemRule::ByStaff};
  BeatPattern beats;
  StaffView view;
};

enum class HeadShape : std::int8_t { Whole, Half, Black };
enum class SignKind : std::int8_t { Sharp, Natural };

// Elements name their token by its index in StaffInput::tokens.
struct PlannedHead {
  int token, voice;
  int x, y;  // centre column and row
  HeadShape shape;
  bool operator==(const PlannedHead&) const = default;
};

// Rows top .. bottom of column x.
struct PlannedStem {
  int token, voice;
  int x, top, bottom;
  bool operator==(const PlannedStem&) const = default;
};

// Flags hang from the stem end: an up stem's top row, or the row below a down stem.
struct PlannedFlag {
  int token, voice;
  int x, y;  // the stem's column and end
  int count;  // 1 or 2
  bool up;
  bool operator==(const PlannedFlag&) const = default;
};

// A beam from column x1 to column x2 (both included); its top edge runs from y1 to y2
// and it is kBeamThickness rows thick.
struct PlannedBeam {
  int voice;
  int x1, y1, x2, y2;
  bool operator==(const PlannedBeam&) const = default;
};

struct PlannedDot {
  int token, voice;
  int x, y;  // the centre pixel
  bool operator==(const PlannedDot&) const = default;
};

// A tie between the ends (x1, y) and (x2, y), bowing height pixels above or below.
struct PlannedTie {
  int token, voice;
  int x1, x2, y;
  int height;
  bool above;
  bool operator==(const PlannedTie&) const = default;
};

// One "3" over (or under) a triplet group, centred at ((x1 + x2) / 2, y), in a bracket
// from x1 to x2 at row y, its hooks toward the notes.
struct PlannedTuplet {
  int voice;
  int x1, x2, y;
  bool above;
  bool operator==(const PlannedTuplet&) const = default;
};

// Columns x1 .. x2 of row y.
struct PlannedLedger {
  int token;
  int x1, x2, y;
  bool operator==(const PlannedLedger&) const = default;
};

// A sign whose right column is x, centred on row y.
struct PlannedSign {
  int token, voice;
  int x, y;
  SignKind kind;
  bool operator==(const PlannedSign&) const = default;
};

struct EngravingPlan {
  std::vector<PlannedHead> heads;
  std::vector<PlannedStem> stems;
  std::vector<PlannedFlag> flags;
  std::vector<PlannedBeam> beams;
  std::vector<PlannedDot> dots;
  std::vector<PlannedTie> ties;
  std::vector<PlannedTuplet> tuplets;
  std::vector<PlannedLedger> ledgers;
  std::vector<PlannedSign> signs;
  bool operator==(const EngravingPlan&) const = default;
};

EngravingPlan engraveStaff(const StaffInput& input);

// How far a tie bows at column x (0 at its ends, its height in the middle), and how
// thick it is there; the painter draws it with these and the tests check it with them.
double tieOffsetAt(const PlannedTie& tie, double x);
double tieThicknessAt(const PlannedTie& tie, double x);

// The columns and rows a sign covers.
struct SignBox {
  int x1, x2, y1, y2;
};
SignBox signBox(const PlannedSign& sign);

}  // namespace nt
