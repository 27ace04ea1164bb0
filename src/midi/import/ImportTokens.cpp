/*
 * Spells a length as 8-character tokens by greedy division: buildRun goes down a table from the
 * longest value to the shortest, takes as many of each as fit and passes the remainder on. The run
 * functions choose the table and the measure, and noteRun also unties the last token. A remainder
 * below a sixteenth is dropped, so TokenRun::units can be less than the length asked for.
 */
#include "midi/import/ImportTokens.h"

#include "song/NoteToken.h"

#include <array>

namespace nt {

namespace {

struct Row {
  std::int64_t size;      // ticks (tables N, R) or units (table U)
  std::string_view text;  // for table N the part after the head
  int units;
  int tokens;
  bool triplet;
};

// Rows must stay longest first for the greedy division, and size is 40 times units in each. The
// text fills the four characters after a four-character head.
constexpr std::array<Row, 11> kNoteRows = {{
    {2880, " 1.=", 72, 1, false},
    {1920, " 1 =", 48, 1, false},
    {1440, " 2.=", 36, 1, false},
    {960, " 2 =", 24, 1, false},
    {720, " 4.=", 18, 1, false},
    {480, " 4 =", 12, 1, false},
    {360, " 8.=", 9, 1, false},
    {320, "12 =", 8, 2, true},
    {240, " 8 =", 6, 1, false},
    {160, "12 =", 4, 1, true},
    {120, "16 =", 3, 1, false},
}};

constexpr std::array<Row, 8> kRestRows = {{
    {1920, "  R  1  ", 48, 1, false},
    {960, "  R  2  ", 24, 1, false},
    {480, "  R  4  ", 12, 1, false},
    {360, "  R  8    R 16  ", 9, 2, false},
    {320, "  R 12    R 12  ", 8, 2, true},
    {240, "  R  8  ", 6, 1, false},
    {160, "  R 12  ", 4, 1, true},
    {120, "  R 16  ", 3, 1, false},
}};

template <size_t N>
bool buildRun(const std::array<Row, N>& rows, bool useUnits, std::int64_t value, std::int64_t stop,
              std::string_view head, bool afterTriplet, std::int64_t maxTokens, TokenRun& out) {
  out = TokenRun{};
  // Count first: a huge length must not be built just to be refused.
  std::array<std::int64_t, N> uses{};
  std::int64_t left = value;
  // 640 ticks give one 480 and one 160; 400 ticks give one 360 and lose the last 40.
  for (size_t r = 0; r < N && left >= stop; ++r) {
    const std::int64_t size = useUnits ? rows[r].units : rows[r].size;
    uses[r] = left / size;
    left %= size;
    out.tokens += uses[r] * rows[r].tokens;
    out.units += uses[r] * rows[r].units;
  }
  if (out.tokens > maxTokens) {
    out = TokenRun{};
    return false;
  }
  for (size_t r = 0; r < N; ++r) {
    // A note row repeats head and length for each of its tokens; a rest row's text
    // already holds all of its tokens.
    std::string piece;
    if (head.empty()) {
      piece = rows[r].text;
    } else {
      for (int t = 0; t < rows[r].tokens; ++t) {
        piece += head;
        piece += rows[r].text;
      }
    }
    for (std::int64_t u = 0; u < uses[r]; ++u) {
      // For 640 ticks after a triplet token, the 160 piece lands in front of the quarter.
      if (afterTriplet && rows[r].triplet)
        out.text.insert(0, piece);
      else
        out.text += piece;
    }
  }
  return true;
}

}  // namespace

// The result is never empty, which matters because buildRun takes an empty head to mean a rest
// table.
std::string noteHeadOfKey(int key) {
  const std::string head = noteHead(key - kMidiKeyOfLowestPitch);
  return head.empty() ? std::string("  R ") : head;
}

int tokenUnits(std::string_view token) { return NoteToken::parse(token).ticks(); }

bool isTripletToken(std::string_view token) { return token.size() >= 6 && token.substr(4, 2) == "12"; }

std::string_view tokenAt(std::string_view text, std::int64_t i) {
  // Dividing the size instead of multiplying i keeps a huge index from overflowing; an incomplete
  // last token is not counted.
  if (i < 0 || static_cast<std::uint64_t>(i) >= text.size() / 8) return {};
  return text.substr(static_cast<size_t>(i) * 8, 8);
}

bool noteRun(std::int64_t ticks, std::string_view head, bool afterTriplet, std::int64_t maxTokens, TokenRun& out) {
  if (!buildRun(kNoteRows, false, ticks, 120, head, afterTriplet, maxTokens, out)) return false;
  if (!out.text.empty()) out.text.back() = ' ';  // only the note's last piece is untied
  return true;
}

bool restRunTicks(std::int64_t ticks, bool afterTriplet, std::int64_t maxTokens, TokenRun& out) {
  return buildRun(kRestRows, false, ticks, 120, "", afterTriplet, maxTokens, out);
}

bool restRunUnits(std::int64_t units, bool afterTriplet, std::int64_t maxTokens, TokenRun& out) {
  return buildRun(kRestRows, true, units, 3, "", afterTriplet, maxTokens, out);
}

// Same division as buildRun without text or limit, so it matches the units of a restRunTicks run
// that fits: 400 ticks give 9.
std::int64_t restUnitsForTicks(std::int64_t ticks) {
  std::int64_t units = 0;
  for (const Row& r : kRestRows) {
    if (ticks < 120) break;
    units += (ticks / r.size) * r.units;
    ticks %= r.size;
  }
  return units;
}

}  // namespace nt
