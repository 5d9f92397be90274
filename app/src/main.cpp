// Orbiscape: the procedural planet generator's main program - a window with
// menus, toolbar, preset list and the rotating planet in a 3D canvas.

#include "app/startup.h"

int main() { return RunOrbiscape(); }
