#pragma once
// GuiTimer: posts a timer tick (source: the timer, data: the ticks so far)
// `rate` times per second on the toolkit's thread, paced by TickSchedule
// (exactly `rate` ticks per second; no burst after a busy spell). The
// queue keeps one pending tick per timer, so ticks never pile up.

#include <memory>

namespace platform::gui {

class GuiTimer;
using GuiTimerPtr = std::shared_ptr<GuiTimer>;

class GuiTimer {
 public:
  // A running timer; null when the toolkit does not run or rate < 1. It
  // stops when the last reference goes.
  static GuiTimerPtr Create(int rate);
  ~GuiTimer();
  GuiTimer(const GuiTimer&) = delete;
  GuiTimer& operator=(const GuiTimer&) = delete;

  const void* Source() const { return this; }
  int Rate() const;
  // Ticks posted so far.
  int Ticks() const;
  void Stop();

 private:
  GuiTimer() = default;
  class Native;
  std::unique_ptr<Native> native_;
};

}  // namespace platform::gui
