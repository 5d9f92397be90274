// Writes the main program's icon strips, icons/toolbar.png and
// icons/menu.png, into the folder given as the only argument.

#include <cstdio>
#include <string>

#include "icon_sets.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons <icons folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!platform::CreateDir(folder)) {
    std::fprintf(stderr, "make_icons: cannot make %s\n", folder.c_str());
    return 1;
  }
  const struct {
    const char* name;
    platform::PixmapPtr strip;
  } files[] = {{"toolbar.png", MakeToolbarIcons()}, {"menu.png", MakeMenuIcons()}};
  for (const auto& file : files) {
    const std::string path = folder + "/" + file.name;
    if (!file.strip || !platform::SavePixmapPNG(*file.strip, path, 9)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
