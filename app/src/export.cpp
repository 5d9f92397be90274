#include "app/export.h"

#include <sys/stat.h>

#include <cerrno>
#include <iostream>

#include "app/app_state.h"
#include "app/minimap.h"
#include "app/scene_control.h"
#include "engine/commands.h"
#include "engine/global.h"
#include "generator/byte_map.h"
#include "generator/option_switches.h"
#include "platform/draw2d.h"
#include "platform/files.h"
#include "platform/random.h"

namespace {

// Makes "output" if it is missing, not recursively. "" when it is there
// afterwards, or when something else has its name: each file written into
// that then says what is wrong with it. Otherwise the line that says why the
// folder could not be made, which is the one reason for every file.
std::string MakeOutputFolder() {
  if (::mkdir("output", 0777) == 0) return "";
  const int error = errno;
  struct stat st;
  if (error == EEXIST || ::lstat("output", &st) == 0) return "";
  return "ERROR: Cannot create output/: " + platform::SystemMessage(error);
}

std::string WriteFailure(const std::string& path, const std::string& reason) {
  return "ERROR: Cannot write " + path + ": " + reason;
}

// Says the line where the user looks: the status bar and standard error.
void Say(const std::string& line) {
  AppShell->SetStatusText(line);
  std::cerr << line << std::endl;
}

// Says that `path` was not written and why.
void ReportWriteFailure(const std::string& path, const std::string& reason) { Say(WriteFailure(path, reason)); }

// The last word of an export that wrote every map it had.
std::string ExportDoneText(int32_t saved) {
  return "Saved " + std::to_string(saved) + (saved == 1 ? " map" : " maps") + " to output/";
}

platform::PixmapPtr MapImage(const TPlanet& planet, int32_t index) {
  switch (index) {
    case 0: return BankToPixmap(planet.NoiseMap, planet.LOD, planet.LOD / 2, 0);
    case 1: return BankToPixmap(planet.HeightMap, planet.LOD, planet.LOD / 2, 0);
    case 2: return BankToPixmap(planet.EmbossMap, planet.LOD, planet.LOD / 2, 0);
    case 3: return BankToPixmap(planet.ClimateMap, planet.LOD, planet.LOD / 2, 0);
    case 4: return planet.ColorMap;
    case 5: return planet.NightMap;
    default: return planet.Ringmap;
  }
}

// Engine size, canvas shape, 2D resolution and camera viewport of the
// canvas pane.
void RestoreView() {
  TGlobal::width = AppShell->CanvasPaneClientWidth();
  TGlobal::height = AppShell->CanvasPaneClientHeight();
  AppShell->SetCanvasShape(0, 0, TGlobal::width, TGlobal::height);
  AppShell->MakeCanvasCurrent();
  platform::SetVirtualResolution(TGlobal::width, TGlobal::height);
  CameraViewport(MainCamera, 0, 0, TGlobal::width, TGlobal::height);
  AppShell->ShowCanvas();
}

}  // namespace

std::string FilePrefix(const TPlanet& planet) {
  return "output/" + planet.PlanetName + "_[" + std::to_string(planet.Seed) + "]_" + std::to_string(planet.LOD) + "_" +
         planet.Preset + "_";
}

std::string ScreenshotFileName(const TPlanet& planet, int32_t width, int32_t height, int32_t r, int32_t copy) {
  std::string name = FilePrefix(planet) + "Screenshot_" + std::to_string(width) + "x" + std::to_string(height) +
                     "_" + std::to_string(r);
  // Appended step by step: GCC 12 misreads "-" + s at -O3.
  if (copy > 0) {
    name += '-';
    name += std::to_string(copy + 1);
  }
  name += ".png";
  return name;
}

void ExportMaps() {
  const TPlanet& planet = *CurrentPlanet;
  if (const std::string no_folder = MakeOutputFolder(); !no_folder.empty()) {
    Say(no_folder);
    return;
  }
  const std::string prefix = FilePrefix(planet);
  std::string first_failure;
  int32_t saved = 0;
  for (int32_t i = 0; i < 7; ++i) {
    AppShell->SetStatusText(kExportMaps[i].status);
    const std::string path = prefix + kExportMaps[i].file;
    // A map that was never made has no file.
    const platform::PixmapPtr image = MapImage(planet, i);
    if (!image) continue;
    std::string reason;
    if (platform::SavePixmapPNG(*image, path, 0, &reason)) {
      ++saved;
    } else {
      ReportWriteFailure(path, reason);
      if (first_failure.empty()) first_failure = WriteFailure(path, reason);
    }
  }
  // The first failure is usually the cause of the rest (no output folder,
  // a full disk): it stays on the status bar rather than the last status.
  // Otherwise the last word says the export is done, and where it went.
  AppShell->SetStatusText(first_failure.empty() ? ExportDoneText(saved) : first_failure);
}

void TakeScreenshot() {
  TPlanet& planet = *CurrentPlanet;
  const int32_t w = ScreenshotWidth;
  const int32_t h = ScreenshotHeight;
  AppShell->HideCanvas();
  AppShell->SetCanvasShape(0, 0, w + 8, h + 8);
  // The shot may be larger than the screen: it is drawn into a frame of its
  // own, since a hidden window's pixels are not kept.
  if (!AppShell->MakeCanvasCurrent() || !AppShell->BeginOffscreen(w + 8, h + 8)) {
    // Named all the same: the random sequence goes on as after a shot.
    const std::string path = ScreenshotFileName(planet, w, h, platform::Rand(1, 9999));
    RestoreView();
    ReportWriteFailure(path, "no frame to render the picture into");
    return;
  }
  platform::SetVirtualResolution(640, 480);
  TGlobal::width = w + 8;
  TGlobal::height = h + 8;
  CameraViewport(MainCamera, 0, 0, w + 8, h + 8);
  ShowMinimap(false);
  UpdateCamera(planet);
  UpdateWorld(1.0f);
  RenderWorld();
  AppShell->FlipCanvas();
  if (GetOption(8) == 0) ShowMinimap(true);
  std::string failure = MakeOutputFolder();
  // One number per shot, whatever names are taken and even with no folder
  // to put it in: the next planets' maps come from the same sequence.
  const int32_t r = platform::Rand(1, 9999);
  const auto name = [&](int copy) { return ScreenshotFileName(planet, w, h, r, copy); };
  std::string path = name(0);
  if (failure.empty()) {
    // A picture of the screen is opaque: the frame's alpha (less than 1
    // where clouds were blended in) is left out of the file.
    const platform::PixmapPtr frame = platform::GrabPixmap(0, 0, w, h);
    const platform::PixmapPtr shot = frame ? frame->Convert(platform::kFormatRGB888) : nullptr;
    std::string reason = "the frame could not be read back";
    // An earlier shot (of this run or another) with the same number keeps
    // its file: this one takes the next free copy's name.
    if (!shot || !platform::SaveNewPixmapPNG(*shot, name, kScreenshotCopies, &path, 0, &reason)) {
      failure = WriteFailure(path, reason);
    }
  }
  AppShell->EndOffscreen();
  RestoreView();
  if (failure.empty()) {
    AppShell->SetStatusText("Saved " + path);
  } else {
    Say(failure);
  }
}
