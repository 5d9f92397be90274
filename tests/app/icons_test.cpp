// The icon strips the build makes for the program: 25 toolbar icons with
// blanks exactly at the two separators, and the six menu icons.

#include <gtest/gtest.h>

#include "app/app_tables.h"
#include "platform/gui/icon_strip.h"

namespace gui = platform::gui;

namespace {

TEST(IconFiles, ToolbarStripHasAnIconPerItemAndBlanksForTheSeparators) {
  const gui::IconStripPtr strip = gui::IconStrip::Load(ORBISCAPE_BIN_DIR "/icons/toolbar.png");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->Count(), kToolbarItemCount);
  EXPECT_EQ(strip->IconSize(), 16);
  for (int item = 0; item < strip->Count(); ++item) {
    EXPECT_EQ(strip->Blank(item), item == 11 || item == 21) << "icon " << item;
  }
  // Every pictogram is drawn on a transparent ground.
  EXPECT_EQ(strip->Icon(0)->ReadPixel(0, 15) >> 24, 0u);
}

TEST(IconFiles, MenuStripHasTheSixMenuAndListIcons) {
  const gui::IconStripPtr strip = gui::IconStrip::Load(ORBISCAPE_BIN_DIR "/icons/menu.png");
  ASSERT_NE(strip, nullptr);
  EXPECT_GE(strip->Count(), 6);
  for (int icon = 0; icon < 6; ++icon) EXPECT_FALSE(strip->Blank(icon)) << "icon " << icon;
  // Each preset's icon and each menu item's icon is in the strip.
  for (const TPresetEntry& preset : kPresets) EXPECT_LT(preset.icon, strip->Count());
  for (const TMenuEntry& item : kMenuItems) EXPECT_LT(item.icon, strip->Count());
  // Rocky, gas and the Deathstar's icons differ.
  const auto rocky = strip->Icon(3), gas = strip->Icon(4);
  int differ = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) differ += rocky->ReadPixel(x, y) != gas->ReadPixel(x, y);
  }
  EXPECT_GT(differ, 50);
}

}  // namespace
