#pragma once
// The main program's fixed tables: its title and About text, the 24
// presets with their list icons, the 25 toolbar items with their tool tips
// and hot keys, the menu bar, and the screenshot sizes of the menu.

#include <array>
#include <cstdint>
#include <string>

inline constexpr const char* kAppTitle = "Orbiscape 1.0";
// The About box: the version line, an empty line and the authorship line.
inline constexpr const char* kAboutText = "Orbiscape 1.0 [12.05.2012]\n\nMade by the Orbiscape developers.";

// --- Presets ---------------------------------------------------------------
inline constexpr int32_t kPresetCount = 24;

struct TPresetEntry {
  const char* name;  // also the section name in config/presets.ini
  int32_t icon;      // icon of "icons/menu.png"
};

inline constexpr std::array<TPresetEntry, kPresetCount> kPresets = {{
    {"Acid", 3},        {"Arid", 3},           {"Desert", 3},     {"Enceladus", 3},   {"Frozen", 3},
    {"Ganymede", 3},    {"Mars", 3},           {"Molten", 3},     {"Moon", 3},        {"Ocean", 3},
    {"Temperate", 3},   {"TransNeptunian", 3}, {"Venus", 3},      {"Volcano", 3},     {"Jupiter", 4},
    {"Saturn", 4},      {"Uranus", 4},         {"Neptune", 4},    {"Brown Dwarf", 4}, {"Blue Giant", 4},
    {"Brown Giant", 4}, {"Cyan Giant", 4},     {"Grey Giant", 4}, {"Deathstar", 5},
}};

// The preset the program starts with and selects in the list.
inline constexpr const char* kStartPreset = "Temperate";

// --- Toolbar ---------------------------------------------------------------
inline constexpr int32_t kToolbarItemCount = 25;

struct TToolbarEntry {
  const char* tip;
  int32_t hot_key;  // virtual-key code; 0 = none
  bool toggle;      // shows a pressed state
};

// Item i has icon i of "icons/toolbar.png"; items 11 and 21 are separators.
inline constexpr std::array<TToolbarEntry, kToolbarItemCount> kToolbar = {{
    {"New Planet (SPACE)", 32, false}, {"Reset All (BACKSPACE)", 8, false},
    {"Save Textures (E)", 69, false},  {"Save Screenshot (RETURN)", 13, false},
    {"Wireframe (W)", 87, true},       {"Show Minimap (Q)", 81, true},
    {"Show Position (L)", 76, false},  {"Resize Minimap (TAB)", 9, true},
    {"Informations (I)", 73, true},    {"View Mode (V)", 86, true},
    {"Flight Mode (F)", 70, true},     {" ", 0, false},
    {"Clouds (C)", 67, true},          {"Cloudshadow (S)", 83, true},
    {"Nightmap (N)", 78, true},        {"Glow (G)", 71, true},
    {"Atmosphere (A)", 65, true},      {"Shadowmap (M)", 77, true},
    {"Rings (R)", 82, true},           {"Details (D)", 68, true},
    {"Rotation (T)", 84, true},        {" ", 0, false},
    {"2048x1024 (1)", 49, true},       {"1024x512 (2)", 50, true},
    {"512x256 (3)", 51, true},
}};

// Toolbar item numbers the program refers to by name.
inline constexpr int32_t kItemNewPlanet = 0;
inline constexpr int32_t kItemResetAll = 1;
inline constexpr int32_t kItemSaveTextures = 2;
inline constexpr int32_t kItemScreenshot = 3;
inline constexpr int32_t kItemRings = 18;

// --- Menus -----------------------------------------------------------------
// Tags: the data of the menu-action events.
inline constexpr int32_t kTagExit = 1;
inline constexpr int32_t kTagAbout = 2;
inline constexpr int32_t kTagFirstScreenshot = 3;  // 3..8
inline constexpr int32_t kTagFirstPreset = 1000;   // 1000..1023

struct TMenuEntry {
  const char* menu;  // the top-level menu the item is in
  const char* text;
  int32_t tag;
  int32_t icon;     // icon of "icons/menu.png"
  int32_t hot_key;  // virtual-key code; 0 = none
};

// The items other than the presets, in menu-bar order ("Presets" comes
// between "File" and "Screenshot" and holds one item per preset).
inline constexpr std::array<TMenuEntry, 8> kMenuItems = {{
    {"File", "Exit", kTagExit, 1, 27},
    {"Screenshot", "4:3   1024x768", 3, 2, 52},
    {"Screenshot", "4:3  1280x1024", 4, 2, 53},
    {"Screenshot", "Wide  1280x800", 5, 2, 54},
    {"Screenshot", "Wide  1366x768", 6, 2, 55},
    {"Screenshot", "Wide  1600x900", 7, 2, 56},
    {"Screenshot", "Wide 1920x1200", 8, 2, 57},
    {"Help", "About", kTagAbout, 0, 0},
}};

inline constexpr std::array<const char*, 4> kMenuNames = {"File", "Presets", "Screenshot", "Help"};

// Screenshot sizes of the tags 3..8.
struct TScreenSize {
  int32_t width, height;
};
inline constexpr std::array<TScreenSize, 6> kScreenshotSizes = {{
    {1024, 768},
    {1280, 1024},
    {1280, 800},
    {1366, 768},
    {1600, 900},
    {1920, 1200},
}};
