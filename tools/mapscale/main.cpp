// mapscale: derives the 1024 and 512 map sets in ./../maps/ from its 2048 set.

#include <iostream>

#include "map_scale.h"
#include "platform/program_start.h"

int main() {
  platform::StartProgram();
  return RunMapScale("./../maps/", std::cout, std::cerr);
}
