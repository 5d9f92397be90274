// The GUI event queue: order, capacity, one pending event per source for
// ticks, moves and sizes, every click and hot key kept, and the blocking
// wait.

#include "platform/gui/event_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/gui/hot_keys.h"

namespace gui = platform::gui;

namespace {

// Two distinct sources.
const int kToolbar = 0, kTimer = 0;
const void* const kToolbarSource = &kToolbar;
const void* const kTimerSource = &kTimer;

std::vector<gui::Event> Drain(gui::EventQueue& queue) {
  std::vector<gui::Event> events;
  gui::Event e;
  while (queue.Poll(&e)) events.push_back(e);
  return events;
}

TEST(EventQueue, HandsEventsOutInTheOrderPosted) {
  gui::EventQueue queue;
  const gui::Event a{gui::kEventGadgetPaint, kToolbarSource, 0};
  const gui::Event b{gui::kEventMenuAction, nullptr, 1005};
  const gui::Event c{gui::kEventWindowClose, nullptr, 0};
  for (const auto& e : {a, b, c}) EXPECT_TRUE(queue.Post(e));
  EXPECT_EQ(queue.Size(), 3);
  EXPECT_EQ(Drain(queue), (std::vector<gui::Event>{a, b, c}));
  EXPECT_EQ(queue.Size(), 0);
}

TEST(EventQueue, KeepsOnePendingTickMoveAndSizePerSourceWithTheNewestData) {
  // For each coalescing id: a second event of the same source overwrites the
  // first's data in its place (between the two others), a third of another
  // source is queued on its own.
  for (const int id : {gui::kEventTimerTick, gui::kEventWindowMove, gui::kEventWindowSize}) {
    SCOPED_TRACE(id);
    gui::EventQueue queue;
    const gui::Event first_other{gui::kEventGadgetPaint, nullptr, 0};
    queue.Post(first_other);
    queue.Post({id, kToolbarSource, 4});
    const gui::Event between{gui::kEventMenuAction, nullptr, 2};
    queue.Post(between);
    queue.Post({id, kToolbarSource, 7});   // overwrites 4
    queue.Post({id, kTimerSource, 9});     // another source: its own place
    queue.Post({id, kToolbarSource, 12});  // overwrites 7
    EXPECT_EQ(Drain(queue),
              (std::vector<gui::Event>{first_other, {id, kToolbarSource, 12}, between, {id, kTimerSource, 9}}));
  }
}

TEST(EventQueue, KeepsEveryClickAndHotKeyInTheOrderGiven) {
  // W then Q within one frame, and T pressed twice, while the loop is busy:
  // each is a toolbar action of its own and all of them run.
  gui::HotKeyTable keys;
  const std::pair<int, int> key_items[] = {{87, 4}, {81, 5}, {84, 20}};  // W, Q, T
  for (const auto& [key, item] : key_items) keys.Set(key, 0, {gui::kEventGadgetAction, kToolbarSource, item});
  gui::EventQueue queue;
  queue.Post({gui::kEventTimerTick, kTimerSource, 0});
  for (const int key : {87, 81, 84, 84}) {
    ASSERT_NE(keys.Find(key, 0), nullptr);
    EXPECT_TRUE(queue.Post(*keys.Find(key, 0)));
  }
  queue.Post({gui::kEventTimerTick, kTimerSource, 1});  // merges into the first tick
  EXPECT_EQ(Drain(queue), (std::vector<gui::Event>{{gui::kEventTimerTick, kTimerSource, 1},
                                                   {gui::kEventGadgetAction, kToolbarSource, 4},
                                                   {gui::kEventGadgetAction, kToolbarSource, 5},
                                                   {gui::kEventGadgetAction, kToolbarSource, 20},
                                                   {gui::kEventGadgetAction, kToolbarSource, 20}}));
}

TEST(EventQueue, QueuesEveryEventOfTheOtherIdsAndOnlyPendingOnesCoalesce) {
  gui::EventQueue queue;
  // Paints, selects and menu actions pile up even from one source.
  for (int i = 0; i < 3; ++i) queue.Post({gui::kEventGadgetSelect, kToolbarSource, i});
  EXPECT_EQ(queue.Size(), 3);
  Drain(queue);
  // Once the pending tick has been taken, the next one is queued anew.
  queue.Post({gui::kEventTimerTick, kTimerSource, 1});
  gui::Event taken;
  ASSERT_TRUE(queue.Poll(&taken));
  queue.Post({gui::kEventTimerTick, kTimerSource, 2});
  ASSERT_TRUE(queue.Poll(&taken));
  EXPECT_EQ(taken.data, 2);
}

TEST(EventQueue, DropsEventsBeyond256ButStillOverwritesPendingOnes) {
  gui::EventQueue queue;
  queue.Post({gui::kEventTimerTick, kTimerSource, 1});
  for (int i = 1; i < gui::EventQueue::kCapacity; ++i) {
    ASSERT_TRUE(queue.Post({gui::kEventGadgetPaint, nullptr, i}));
  }
  EXPECT_EQ(queue.Size(), 256);
  EXPECT_FALSE(queue.Post({gui::kEventWindowClose, nullptr, 0}));
  EXPECT_FALSE(queue.Post({gui::kEventGadgetAction, kToolbarSource, 3}));  // nothing of its kind pending
  EXPECT_TRUE(queue.Post({gui::kEventTimerTick, kTimerSource, 99}));       // overwrite: no new place needed
  EXPECT_EQ(queue.Size(), 256);
  const auto events = Drain(queue);
  EXPECT_EQ(events.front(), (gui::Event{gui::kEventTimerTick, kTimerSource, 99}));
  EXPECT_EQ(events.back(), (gui::Event{gui::kEventGadgetPaint, nullptr, 255}));
}

TEST(EventQueue, WaitReturnsFalseWhenNothingComesAndLeavesTheEventAlone) {
  gui::EventQueue queue;
  gui::Event e{7, nullptr, 8};
  EXPECT_FALSE(queue.Wait(&e, 0));
  EXPECT_FALSE(queue.Wait(&e, 5));
  EXPECT_EQ(e, (gui::Event{7, nullptr, 8}));
  queue.Post({gui::kEventAppTerminate, nullptr, 0});
  queue.Clear();
  EXPECT_FALSE(queue.Poll(&e));
}

TEST(EventQueue, BlockingWaitWakesForAnEventPostedByAnotherThread) {
  gui::EventQueue queue;
  std::thread poster([&queue] { queue.Post({gui::kEventTimerTick, kTimerSource, 42}); });
  gui::Event e;
  EXPECT_TRUE(queue.Wait(&e, -1));  // without limit: returns only with the event
  poster.join();
  EXPECT_EQ(e, (gui::Event{gui::kEventTimerTick, kTimerSource, 42}));

  std::thread late([&queue] { queue.Post({gui::kEventWindowClose, nullptr, 0}); });
  EXPECT_TRUE(queue.Wait(&e, 60000));  // a limit far beyond the post
  late.join();
  EXPECT_EQ(e.id, gui::kEventWindowClose);
}

}  // namespace
