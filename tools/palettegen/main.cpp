// palettegen: turns the palette of planet.png beside the program into the
// palette entry lines of planet_palette.txt, prints them and waits for a key.

#include <iostream>

#include "console_key.h"
#include "palette_extract.h"
#include "platform/program_start.h"

int main() {
  platform::StartProgram();
  const int status = RunPaletteGen("", std::cout, std::cerr);
  WaitConsoleKey();
  return status;
}
