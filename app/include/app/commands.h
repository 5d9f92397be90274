#pragma once
// The event loop and the commands of the main program: the toolbar items
// (clicks and hot keys), the menu items, the preset list, the display
// switches and the toolbar's pressed states.

#include <cstdint>

#include "generator/planet.h"
#include "platform/gui/event_queue.h"

// What the loop does after an event.
enum class TLoopStep { kContinue, kEnd };

// Switches 0 to 13 to 0, then switch 14 (view mode) to 1; switch 15 stays.
void ResetOptions();

// Presses or releases the toolbar's toggle items to match the switches and
// the planet's LOD (items 4, 5, 7, 8, 9, 10, 12 to 20 by their switch;
// 22 to 24 by the LOD 2048, 1024, 512 - another LOD leaves them as they
// are). Items 0 to 3, 6, 11 and 21 are never touched.
void UpdateToolbarStates(const TPlanet& planet);

// The command of toolbar item `item` on CurrentPlanet (nothing for items 6,
// 11, 21 and numbers outside 0..24); does not refresh the pressed states.
void RunToolbarCommand(int32_t item);

// The command of the menu item with the tag: kEnd for "Exit" (1); 2 the
// About box; 3..8 choose the screenshot size and post the screenshot (a
// toolbar action with item 3); 1000..1023 select that preset in the list
// and load it. Other tags do nothing.
TLoopStep RunMenuCommand(int32_t tag);

// Handles one event of the loop (see the loop's table of events): kEnd for
// window close, application terminate and "Exit".
TLoopStep HandleEvent(const platform::gui::Event& event);

// The loop: focus to the canvas, wait for an event, handle it; until an
// event ends the program or no event can come any more. Returns the exit
// code, 0.
int RunEventLoop();
