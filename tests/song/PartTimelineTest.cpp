#include "song/PartTimeline.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "song/NoteTokens.h"
#include "tests/RandomMusic.h"

namespace nt {
namespace {

// The laid-out note string written back from its timeline is the string itself, less
// the tokens that take no time; and every tick holds the token that starts there, as
// the lengths before it say, and nothing where none starts.
TEST(PartTimelineTest, TheTimelineHoldsEveryTokenWhereItStarts) {
  // Tokens of any fields, now and then one whose duration no token has.
  test::RandomMusic music(20261224);
  for (int round = 0; round < 2000; ++round) {
    const int numerator = music.between(1, 16);
    const int denominator = 2 << music.between(0, 3);
    const std::string laid = layoutBars(music.anyTokens(music.between(0, 59)), numerator, denominator);
    PartTimeline tl;
    buildTimeline(laid, tl);

    std::map<Tick, std::string> starts;
    std::string timed;
    Tick end = 0;
    for (size_t at = 0; at + kTokenSize <= laid.size(); at += kTokenSize) {
      const std::string token = laid.substr(at, kTokenSize);
      if (tokenTicks(token) == 0) continue;
      starts[end] = token;
      timed += token;
      end += tokenTicks(token);
    }
    ASSERT_EQ(tl.length, end) << laid;
    EXPECT_EQ(notesFromTimeline(tl), timed) << laid;
    for (Tick t = -1; t <= end + 1; ++t) {
      const NoteToken* cell = tl.at(t);
      const auto it = starts.find(t);
      ASSERT_EQ(cell != nullptr, it != starts.end()) << laid << " at " << t;
      if (!cell) continue;
      EXPECT_EQ(cell->note, it->second[2]);
      EXPECT_EQ(cell->duration, durationOf(it->second));
      EXPECT_EQ(cell->mark, it->second[7]);
    }
  }
}

// What the phone's loader does: tokens put anywhere, replaced, removed, cut from a tick.
TEST(PartTimelineTest, PlacingAndErasingKeepTheTokensInOrder) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    PartTimeline tl;
    std::map<Tick, NoteToken> model;
    for (int op = 0; op < 100; ++op) {
      const Tick tick = static_cast<Tick>(random() % 50);
      if (random() % 8 == 0) {
        tl.eraseFrom(tick);
        model.erase(model.lower_bound(tick), model.end());
        continue;
      }
      NoteToken cell;
      cell.note = "CDR"[random() % 3];
      cell.duration = static_cast<std::int8_t>(random() % 5 == 0 ? 0 : 4);
      tl.place(tick, cell);
      if (cell.empty())
        model.erase(tick);
      else
        model[tick] = cell;
    }
    ASSERT_EQ(tl.tokens().size(), model.size());
    auto it = model.begin();
    for (const TimelineToken& token : tl.tokens()) {
      EXPECT_EQ(token.at, it->first);
      EXPECT_EQ(token.cell, it->second);
      EXPECT_EQ(tl.cell(token.at), it->second);
      ++it;
    }
  }
}

}  // namespace
}  // namespace nt
