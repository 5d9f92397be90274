/*
 * Posts tick events with a running count to the GUI queue at a fixed rate per second. Create
 * builds the Native toolkit timer with the timer's source and a TickSchedule, and Begin starts the
 * schedule and fires tick 0 at once. Each Notify posts the count and rearms a one-shot with the
 * schedule's next delay.
 */
#include "platform/gui/gui_timer.h"

#include <wx/timer.h>

#include "platform/clock.h"
#include "platform/gui/gui_app.h"
#include "platform/gui/tick_schedule.h"

namespace platform::gui {

// A one-shot toolkit timer, started again for each tick at the time the
// schedule gives.
class GuiTimer::Native : public wxTimer {
 public:
  Native(const void* source, int rate) : source_(source), schedule_(rate) {}

  void Begin() {
    schedule_.Start(Millisecs());
    StartOnce(1);  // tick 0 is due now
  }

  void Notify() override {
    ++ticks_;
    // The queue merges ticks from one source, so a slow reader sees only the latest count.
    GuiApp::PostEvent({kEventTimerTick, source_, ticks_});
    StartOnce(schedule_.NextDelay(Millisecs()));
  }

  int Rate() const { return schedule_.Rate(); }
  int Ticks() const { return ticks_; }

 private:
  const void* source_;
  TickSchedule schedule_;
  int ticks_ = 0;
};

GuiTimerPtr GuiTimer::Create(int rate) {
  if (!GuiApp::Started() || rate < 1) return nullptr;
  GuiTimerPtr timer(new GuiTimer());
  timer->native_ = std::make_unique<Native>(timer->Source(), rate);
  timer->native_->Begin();
  return timer;
}

GuiTimer::~GuiTimer() { Stop(); }

int GuiTimer::Rate() const { return native_->Rate(); }
int GuiTimer::Ticks() const { return native_->Ticks(); }

void GuiTimer::Stop() {
  if (native_ && native_->IsRunning()) native_->Stop();
}

}  // namespace platform::gui
