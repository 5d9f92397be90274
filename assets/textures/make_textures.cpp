// make_textures: the texture data set of the build. Writes every texture
// that the presets and the programs load into <textures folder>/<family>/,
// the same bytes on every run.
//
// Usage: make_textures <textures folder> [--preview <folder>] [name fragment ...]
// With name fragments only the textures whose file names contain one of
// them are made (for a quick look at one family). With --preview every JPEG
// is also read back and saved as PNG in that folder, to look at.

#include <chrono>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "texture_jobs.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Wanted(const std::string& file, const std::vector<std::string>& fragments) {
  if (fragments.empty()) return true;
  for (const std::string& f : fragments) {
    if (file.find(f) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_textures <textures folder> [name fragment ...]\n";
    return 2;
  }
  const std::string base = std::string(argv[1]) + "/";
  std::string preview;
  int first = 2;
  if (argc >= 4 && std::string(argv[2]) == "--preview") {
    preview = std::string(argv[3]) + "/";
    first = 4;
    if (!platform::CreateDir(preview)) {
      std::cerr << "ERROR: Cannot create " << preview << "\n";
      return 1;
    }
  }
  const std::vector<std::string> fragments(argv + first, argv + argc);
  const auto start = std::chrono::steady_clock::now();

  std::vector<TextureJob> jobs;
  for (auto family : {MaskJobs, DetailJobs, CloudJobs, RingJobs, GlowJobs, SkyJobs}) {
    for (TextureJob& job : family()) jobs.push_back(std::move(job));
  }

  // Each texture is computed on all threads; its file is compressed and
  // written on a thread of its own while the next one is computed.
  std::vector<std::future<bool>> writes;
  for (const TextureJob& job : jobs) {
    if (!Wanted(job.file, fragments)) continue;
    const std::string path = base + job.file;
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!platform::CreateDir(folder)) {
      std::cerr << "ERROR: Cannot create " << folder << "\n";
      return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    platform::PixmapPtr image = job.make().ToPixmap();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    std::cerr << job.file << " " << ms.count() << " ms\n";
    writes.push_back(std::async(std::launch::async, [image, path, file = job.file, preview] {
      const bool saved =
          image && (EndsWith(file, ".jpg") ? SaveJpeg(*image, path, 92) : platform::SavePixmapPNG(*image, path, 6));
      if (!saved) {
        std::cerr << "ERROR: Cannot write " << path << "\n";
        return false;
      }
      if (!preview.empty() && EndsWith(file, ".jpg")) {
        const platform::PixmapPtr back = platform::LoadPixmap(path);
        const std::string name = file.substr(file.rfind('/') + 1);
        if (!back || !platform::SavePixmapPNG(*back, preview + name.substr(0, name.size() - 4) + ".png")) {
          std::cerr << "ERROR: Cannot read back " << path << "\n";
          return false;
        }
      }
      return true;
    }));
  }
  bool ok = true;
  for (std::future<bool>& w : writes) ok = w.get() && ok;
  if (!ok) return 1;

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::cout << "Textures made in " << elapsed.count() << " ms\n";
  return 0;
}
