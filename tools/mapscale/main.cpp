// mapscale: derives the 1024 and 512 map sets in ./../maps/ from its 2048 set.

#include <iostream>

#include "map_scale.h"
#include "platform/files.h"

int main() {
  platform::ChangeToExecutableDir();
  return RunMapScale("./../maps/", std::cout, std::cerr);
}
