#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/DragAutoScroller.h"

namespace nt {
namespace {

struct FakeBar : DragScrollBar {
  int v = 0, lo = 0, hi = 2773, small = 1;
  int value() const override { return v; }
  void setValue(int value) override { v = value; }
  int minimum() const override { return lo; }
  int maximum() const override { return hi; }
  int smallChange() const override { return small; }
};

struct FakeArea : DragArea {
  double innerWidth() const override { return 900; }
  double innerHeight() const override { return 192; }
};

// Each wait runs the next scripted event (a nested move or the release); with the
// script used up the mouse stays where it is.
struct ScriptedPump : DragEventPump {
  std::vector<std::function<void()>> events;
  int waits = 0;
  void waitProcessingEvents(int milliseconds) override {
    EXPECT_EQ(milliseconds, 100);
    if (waits < static_cast<int>(events.size())) events[static_cast<size_t>(waits)]();
    ++waits;
    ASSERT_LT(waits, 10000) << "the scroll loop does not end";
  }
};

class DragAutoScrollerTest : public ::testing::Test {
 protected:
  FakeBar bar;
  FakeArea area;
  ScriptedPump pump;
  DragAutoScroller drag{pump};

  void start(int value, double x = 400) {
    bar.v = value;
    drag.startDrag(x, 100);
    drag.setTarget(&area, &bar, nullptr, 9, 1);
  }
};

TEST_F(DragAutoScrollerTest, MovesAwayFromTheEdgesScrollNothing) {
  start(10);
  drag.startDrag(400, 100);  // bars known now: the start value is taken
  for (double x : {90.0, 450.0, 890.0}) {
    drag.drag(x, 0);  // y at the top edge: there is no vertical bar
    EXPECT_EQ(drag.hStep(), 0) << x;
    EXPECT_EQ(drag.vStep(), 0) << x;
  }
  EXPECT_EQ(bar.v, 10);
  EXPECT_EQ(pump.waits, 0);
  EXPECT_EQ(drag.startX(), 400);
  EXPECT_EQ(drag.startH(), 10);
}

TEST_F(DragAutoScrollerTest, AtTheMinimumTheLeftZoneEndsTheLoopAtOnce) {
  start(0);
  drag.drag(89, 100);
  EXPECT_EQ(bar.v, 0);
  EXPECT_EQ(drag.hStep(), 0);
  EXPECT_EQ(pump.waits, 0);
}

TEST_F(DragAutoScrollerTest, ReleaseStopsTheScrollingAfterTheCurrentWait) {
  start(5);
  pump.events = {[] {}, [] {}, [this] { drag.endDrag(895, 100); }};
  drag.drag(891, 100);
  EXPECT_EQ(bar.v, 8);  // three steps right, one per wait
  EXPECT_EQ(pump.waits, 3);
  EXPECT_EQ(drag.endX(), 895);
  EXPECT_EQ(drag.endH(), 8);
  EXPECT_FALSE(drag.busy());
}

TEST_F(DragAutoScrollerTest, NestedMovesChangeTheDirectionOfTheRunningLoop) {
  start(20);
  int nested = 0;
  pump.events = {[&] {
                   drag.drag(50, 100);  // into the left zone: runs in the outer loop
                   ++nested;
                 },
                 [] {}, [&] { drag.drag(400, 100); }};
  drag.drag(900, 100);
  // +1, then -1 twice; the move to the middle ends the loop.
  EXPECT_EQ(bar.v, 19);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(pump.waits, 3);
}

TEST_F(DragAutoScrollerTest, ScrollingStopsAtTheMaximum) {
  bar.hi = 12;
  start(10);
  drag.drag(899, 100);
  EXPECT_EQ(bar.v, 12);
  EXPECT_EQ(drag.hStep(), 0);
  EXPECT_EQ(pump.waits, 2);
}

TEST_F(DragAutoScrollerTest, AVerticalBarScrollsAtTheTopAndBottomZones) {
  FakeBar vertical;
  vertical.v = 3;
  drag.setTarget(&area, nullptr, &vertical, 9, 1);
  drag.startDrag(400, 100);
  pump.events = {[this] { drag.endDrag(400, 191); }};
  drag.drag(400, 191);
  EXPECT_EQ(vertical.v, 4);
  EXPECT_EQ(drag.endV(), 4);
  EXPECT_EQ(drag.startV(), 3);
}

TEST(DragMngRelease, AReleasedManagerHasNoTargetAndZeroPositions) {
  struct NoPump : DragEventPump {
    void waitProcessingEvents(int) override { FAIL() << "no scrolling expected"; }
  } pump;
  FakeBar bar;
  FakeArea area;
  DragAutoScroller drag(pump);
  drag.setTarget(&area, &bar, nullptr, 9, 1);
  drag.startDrag(100, 50);
  drag.release();
  drag.drag(899, 50);
  EXPECT_EQ(bar.v, 0);
  EXPECT_EQ(drag.startX(), 0);
  EXPECT_EQ(drag.startY(), 0);
}

}  // namespace
}  // namespace nt
