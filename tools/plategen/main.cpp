// plategen: makes the plate height map plate5.raw beside the program, with
// its progress and a half-size preview in a 1024 x 512 window, then waits
// for a key (or for the window to be closed).

#include <iostream>
#include <string>

#include "generator/byte_map.h"
#include "generator/noise.h"
#include "plate_map.h"
#include "platform/draw2d.h"
#include "platform/error_report.h"
#include "platform/graphics_window.h"
#include "platform/program_start.h"
#include "platform/text.h"

namespace {

constexpr int32_t kMapWidth = 2048;
constexpr int32_t kPlateNumber = 5;  // the file's number and the noise seed
constexpr int32_t kNoiseScale = 1024;
constexpr int32_t kOctaves = 5;
constexpr float kSphereRadius = 2.5f;
constexpr float kNoiseRange = 1.0f;
constexpr int kEscape = 27;

}  // namespace

int main() {
  platform::StartProgram();

  platform::GraphicsSettings settings;
  settings.width = 1024;
  settings.height = 512;
  settings.rate = 60;
  settings.flags = platform::kGraphicsBackBuffer;
  settings.title = "plategen";
  std::string error;
  const auto window = platform::GraphicsWindow::Open(settings, &error);
  if (!window) {
    // A set-up failure is signed with the program's name, as planetview's is.
    platform::ReportUnderProgramName("cannot open a " + platform::IntToText(settings.width) + " x " +
                                     platform::IntToText(settings.height) + " graphics window: " + error);
    return 1;
  }
  platform::InputState& input = window->Input();

  InitNoise(kNoiseRange);

  const int32_t height = kMapWidth / 2;
  const std::string size = platform::IntToText(kMapWidth) + "x" + platform::IntToText(height);
  const platform::BankPtr map =
      CreatePlateMap(kMapWidth, height, kNoiseRange, kSphereRadius, kNoiseScale, kPlateNumber, kOctaves, 0, 0,
                     [&](int32_t x) {
                       platform::Cls();
                       platform::DrawText("Generating " + size + " Plate Heightmap: " +
                                              platform::IntToText(x * 100 / (kMapWidth - 1)) + "%",
                                          0, 0);
                       window->Flip(false);  // also takes in the key presses
                       return input.KeyHit(kEscape) == 0;
                     });
  if (!map) return 0;  // Esc: ends at once, nothing saved

  int status = 0;
  const std::string file = "plate" + platform::IntToText(kPlateNumber) + ".raw";
  std::string reason;
  if (!SaveRawBank(map, file, &reason)) {
    std::cerr << "ERROR: Cannot write " << file << ": " << reason << std::endl;
    status = 1;
  }

  // Half-size preview; RGBA with the grey value in every channel, drawn
  // without blending.
  const platform::BankPtr half = ResizeBank(map, kMapWidth, height, 0.5f);
  const platform::PixmapPtr preview = BankToPixmapRGBA(half, kMapWidth / 2, height / 2, 0);
  platform::SetBlend(platform::Blend2D::kSolid);
  if (preview) platform::DrawPixmap(*preview, 0, 0);
  window->Flip(true);

  window->WaitKey();
  return status;
}
