// The GUI event queue: order, capacity, one pending event per source for
// ticks, moves and sizes, every click and hot key kept, a held key's
// repeats merged, what ends the program never dropped, and the blocking
// wait.

#include "platform/gui/event_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/gui/held_keys.h"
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
  EXPECT_FALSE(queue.Post({gui::kEventMenuAction, nullptr, 5}));
  EXPECT_FALSE(queue.Post({gui::kEventGadgetAction, kToolbarSource, 3}));  // nothing of its kind pending
  EXPECT_TRUE(queue.Post({gui::kEventTimerTick, kTimerSource, 99}));       // overwrite: no new place needed
  EXPECT_EQ(queue.Size(), 256);
  const auto events = Drain(queue);
  EXPECT_EQ(events.front(), (gui::Event{gui::kEventTimerTick, kTimerSource, 99}));
  EXPECT_EQ(events.back(), (gui::Event{gui::kEventGadgetPaint, nullptr, 255}));
}

TEST(EventQueue, AFullQueueStillTakesWhatEndsTheProgramOnceEach) {
  gui::EventQueue queue;
  for (int i = 0; i < gui::EventQueue::kCapacity; ++i) {
    ASSERT_TRUE(queue.Post({gui::kEventGadgetAction, kToolbarSource, 0}));
  }
  const gui::Event close{gui::kEventWindowClose, kToolbarSource, 0};
  const gui::Event terminate{gui::kEventAppTerminate, nullptr, 0};
  const gui::Event esc{gui::kEventMenuAction, kTimerSource, 1};
  EXPECT_TRUE(queue.Post(close));
  EXPECT_TRUE(queue.Post(terminate));
  EXPECT_TRUE(queue.Post(esc, gui::Posting::kKept));
  EXPECT_EQ(queue.Size(), 259);
  // Given again while they wait, each stands for its repeat: the queue
  // outgrows its capacity by no more than the events that end the program.
  EXPECT_TRUE(queue.Post(close));
  EXPECT_TRUE(queue.Post(esc, gui::Posting::kKept));
  EXPECT_TRUE(queue.Post(esc, gui::Posting::kRepeat));
  EXPECT_FALSE(queue.Post({gui::kEventMenuAction, kTimerSource, 2}));  // anything else is still dropped
  EXPECT_EQ(queue.Size(), 259);
  const auto events = Drain(queue);
  EXPECT_EQ(std::vector<gui::Event>(events.end() - 3, events.end()), (std::vector<gui::Event>{close, terminate, esc}));
}

TEST(EventQueue, ARepeatMergesIntoTheSameEventWhileItWaitsAndANewPressDoesNot) {
  gui::EventQueue queue;
  const gui::Event space{gui::kEventGadgetAction, kToolbarSource, 0};
  const gui::Event w{gui::kEventGadgetAction, kToolbarSource, 4};
  const gui::Event tick{gui::kEventTimerTick, kTimerSource, 0};
  queue.Post(space);
  queue.Post(tick);
  queue.Post(w);
  // Repeats of SPACE behind the tick and W: merged where SPACE waits.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(queue.Post(space, gui::Posting::kRepeat));
  // A repeat of a key whose action does not wait, and a second press of W
  // (a toggle pressed twice), are queued.
  const gui::Event t{gui::kEventGadgetAction, kToolbarSource, 20};
  queue.Post(t, gui::Posting::kRepeat);
  queue.Post(w);
  EXPECT_EQ(Drain(queue), (std::vector<gui::Event>{space, tick, w, t, w}));
  // Once taken, the held key's next repeat queues its action again.
  queue.Post(space, gui::Posting::kRepeat);
  queue.Post(space, gui::Posting::kRepeat);
  EXPECT_EQ(Drain(queue), (std::vector<gui::Event>{space}));
}

// A user holds SPACE while each new planet takes `rebuild_ms` to build,
// then lets go and presses Esc at once. The toolkit hands over the key
// presses the X server sent meanwhile (a repeat every 40 ms after 660 ms)
// and a timer tick each time the loop waits. Returns the items of the
// toolbar actions the loop ran after the release, up to the Esc.
std::vector<int> ActionsAfterAHold(int hold_ms, int rebuild_ms) {
  const int toolbar = 0, exit_item = 0;
  gui::HotKeyTable table;
  table.Set(32, 0, {gui::kEventGadgetAction, &toolbar, 0});
  table.Set(gui::kKeyEscape, 0, {gui::kEventMenuAction, &exit_item, 1});
  const gui::OpenMenus menus;
  gui::HeldKeys held;
  gui::EventQueue queue;
  std::vector<int> presses;  // times at which the server sends a press of SPACE
  for (int t = 0; t < hold_ms; t += (t == 0 ? 660 : 40)) presses.push_back(t);
  size_t delivered = 0;
  bool released = false;
  std::vector<int> after_release;
  for (int now = 0;;) {
    while (delivered < presses.size() && presses[delivered] <= now) {
      gui::PostHotKey(32, 0, false, menus, table, held, queue);
      ++delivered;
    }
    if (!released && now >= hold_ms) {
      held.Release(32);
      gui::PostHotKey(gui::kKeyEscape, 0, false, menus, table, held, queue);
      released = true;
    }
    queue.Post({gui::kEventTimerTick, &table, 0});
    gui::Event e;
    EXPECT_TRUE(queue.Poll(&e));
    if (e.id == gui::kEventMenuAction) return after_release;
    if (e.id == gui::kEventGadgetAction) {
      if (released) after_release.push_back(e.data);
      now += rebuild_ms;
    } else {
      now += 16;  // a frame
    }
    if (now > 10 * 60 * 1000) {
      ADD_FAILURE() << "the Esc never came";
      return after_release;
    }
  }
}

TEST(EventQueue, AHeldKeyLeavesAtMostOneActionAfterItsReleaseAndEscComesNext) {
  for (const int rebuild_ms : {60, 200, 500, 1500}) {
    SCOPED_TRACE(rebuild_ms);
    EXPECT_LE(ActionsAfterAHold(6000, rebuild_ms).size(), 1u);
    EXPECT_LE(ActionsAfterAHold(60000, rebuild_ms).size(), 1u) << "a hold long enough to fill the queue";
  }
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
