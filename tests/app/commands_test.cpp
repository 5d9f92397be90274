// The main program's commands without a window: the tables behind the
// toolbar and menus, the switches and pressed states, toolbar items, hot
// keys and menu items as the event loop dispatches them.

#include "app/commands.h"

#include <set>

#include "app/menus.h"
#include "app_test_support.h"
#include "platform/draw2d.h"
#include "platform/gui/gui_app.h"

namespace gui = platform::gui;

namespace {

// The key named at the end of a tool tip, "(X)", as a virtual-key code.
int KeyOfTip(const std::string& tip) {
  const size_t open = tip.rfind('(');
  if (open == std::string::npos) return 0;
  const std::string name = tip.substr(open + 1, tip.size() - open - 2);
  if (name == "SPACE") return 32;
  if (name == "BACKSPACE") return 8;
  if (name == "RETURN") return 13;
  if (name == "TAB") return 9;
  return name.size() == 1 ? name[0] : -1;
}

TEST(AppTables, EveryToolTipNamesItsHotKeyAndTheKeysAreDistinct) {
  std::set<int> keys;
  for (int item = 0; item < kToolbarItemCount; ++item) {
    const TToolbarEntry& e = kToolbar[static_cast<size_t>(item)];
    if (item == 11 || item == 21) {
      EXPECT_EQ(std::string(e.tip), " ");
      EXPECT_EQ(e.hot_key, 0);
      continue;
    }
    EXPECT_EQ(KeyOfTip(e.tip), e.hot_key) << e.tip;
    keys.insert(e.hot_key);
  }
  EXPECT_EQ(keys.size(), 23u);
}

TEST(AppTables, ScreenshotItemsNameTheirSizeAndKey) {
  int count = 0;
  for (const TMenuEntry& e : kMenuItems) {
    if (std::string(e.menu) != "Screenshot") continue;
    const TScreenSize& size = kScreenshotSizes[static_cast<size_t>(e.tag - kTagFirstScreenshot)];
    const std::string text = e.text;
    EXPECT_EQ(text.substr(text.size() - std::to_string(size.width).size() - 1 - std::to_string(size.height).size()),
              std::to_string(size.width) + "x" + std::to_string(size.height));
    EXPECT_EQ(text.size(), 14u) << "the sizes line up: " << text;
    EXPECT_EQ(e.hot_key, '4' + e.tag - kTagFirstScreenshot);
    ++count;
  }
  EXPECT_EQ(count, 6);
}

TEST_F(AppLogicTest, MenuTreeHasTheFourMenusInOrderWithTagsIconsAndHotKeys) {
  const gui::MenuPtr root = gui::Menu::CreateRoot();
  auto strip = gui::IconStrip::FromPixmap(platform::Pixmap::Create(96, 16, platform::kFormatRGBA8888));
  CreateMenus(root, strip);
  ASSERT_EQ(root->Items().size(), 4u);
  std::vector<std::string> names;
  for (const auto& m : root->Items()) {
    names.push_back(m->Text());
    EXPECT_EQ(m->Tag(), 0);
    EXPECT_EQ(m->Icon(), nullptr);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"File", "Presets", "Screenshot", "Help"}));
  const auto& presets = root->Items()[1]->Items();
  ASSERT_EQ(presets.size(), 24u);
  EXPECT_EQ(presets[18]->Text(), "Brown Dwarf");
  EXPECT_EQ(presets[18]->Tag(), 1018);
  EXPECT_NE(presets[18]->Icon(), nullptr);
  EXPECT_EQ(root->Items()[0]->Items()[0]->Text(), "Exit");
  EXPECT_EQ(root->Items()[0]->Items()[0]->HotKey(), 27);
  EXPECT_EQ(root->Items()[2]->Items()[5]->Text(), "Wide 1920x1200");
  EXPECT_EQ(root->Items()[3]->Items()[0]->Tag(), kTagAbout);
  // A strip without the icon gives no picture.
  const gui::MenuPtr bare = CreateIconMenu("x", nullptr, 5, 9, strip, 0, 0);
  EXPECT_EQ(bare->Icon(), nullptr);

  // The menu hot keys post the item's menu action.
  const gui::Event* esc = gui::GuiApp::HotKeys().Find(27, 0);
  ASSERT_NE(esc, nullptr);
  EXPECT_EQ(esc->id, gui::kEventMenuAction);
  EXPECT_EQ(esc->data, kTagExit);
  EXPECT_EQ(HandleEvent(*esc), TLoopStep::kEnd);
  const gui::Event* seven = gui::GuiApp::HotKeys().Find('7', 0);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->data, 6);
  EXPECT_EQ(HandleEvent(*seven), TLoopStep::kContinue);
  EXPECT_EQ(ScreenshotWidth, 1366);
  EXPECT_EQ(ScreenshotHeight, 768);
}

TEST_F(AppLogicTest, ResetOptionsClearsTheLayerSwitchesSetsViewModeAndLeavesSwitch15) {
  for (int i = 0; i < 16; ++i) SetOption(i, 1);
  ResetOptions();
  for (int i = 0; i <= 13; ++i) EXPECT_EQ(GetOption(i), 0) << i;
  EXPECT_EQ(GetOption(14), 1);
  EXPECT_EQ(GetOption(15), 1);
}

TEST_F(AppLogicTest, PressedStatesFollowTheSwitchesAndTheDetailLevel) {
  ResetOptions();
  UpdateToolbarStates(*CurrentPlanet);
  // After a reset every layer is on, view mode, small minimap shown,
  // overlay shown, rotation on; the rings follow switch 5 = 0.
  const std::map<int, bool> expected = {
      {4, false}, {5, true},  {7, false}, {8, true},   {9, true},  {10, false}, {12, true},  {13, true}, {14, true},
      {15, true}, {16, true}, {17, true}, {18, false}, {19, true}, {20, true},  {22, false}, {23, true}, {24, false},
  };
  EXPECT_EQ(shell_.pressed, expected) << "items 0-3, 6, 11 and 21 are never touched";

  SetOption(6, 1);
  SetOption(8, 1);
  SetOption(14, 0);
  SetOption(5, 2);  // rings shown, but not the value 1
  CurrentPlanet->LOD = 2048;
  UpdateToolbarStates(*CurrentPlanet);
  EXPECT_TRUE(shell_.pressed[4]);
  EXPECT_FALSE(shell_.pressed[5]);
  EXPECT_FALSE(shell_.pressed[9]);
  EXPECT_TRUE(shell_.pressed[10]);
  EXPECT_FALSE(shell_.pressed[18]);
  EXPECT_TRUE(shell_.pressed[22]);
  EXPECT_FALSE(shell_.pressed[23]);

  // Another level leaves the three level items as they were.
  shell_.pressed.clear();
  CurrentPlanet->LOD = 700;
  UpdateToolbarStates(*CurrentPlanet);
  EXPECT_EQ(shell_.pressed.count(22) + shell_.pressed.count(23) + shell_.pressed.count(24), 0u);
}

// A layer item: its switch, and what shows whether the layer is on.
struct LayerCase {
  int item, option;
  std::function<bool(const TPlanet&)> layer_on;
};

TEST_F(AppLogicTest, LayerItemsToggleTheirSwitchAndTheirLayerBackAndForth) {
  ResetOptions();
  const TPlanet& p = *CurrentPlanet;
  const LayerCase cases[] = {
      {12, 1, [](const TPlanet& q) { return !Hidden(q.PlanetClouds); }},
      {13, 11, [](const TPlanet& q) { return !Hidden(q.CloudShadow); }},
      {14, 0, [](const TPlanet& q) { return Layer(q.Planet, 1) == "night"; }},
      {15, 3, [](const TPlanet& q) { return !Hidden(q.PlanetGlow1) && !Hidden(q.PlanetGlow2); }},
      {16, 2, [](const TPlanet& q) { return !Hidden(q.Atmosphere); }},
      {17, 4,
       [](const TPlanet& q) {
         return Layer(q.Planet, 0) == "mask" && Layer(q.PlanetClouds, 1) == "mask" && GetEntityBrush(q.Planet)->fx == 1;
       }},
      {19, 12, [](const TPlanet& q) { return Layer(q.Planet, 3) == "detail"; }},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.item);
    RunToolbarCommand(c.item);
    EXPECT_EQ(GetOption(c.option), 1);
    EXPECT_FALSE(c.layer_on(p));
    RunToolbarCommand(c.item);
    EXPECT_EQ(GetOption(c.option), 0);
    EXPECT_TRUE(c.layer_on(p));
  }
  // The shadow-map item's "off" side: the plain mask and FX 2.
  RunToolbarCommand(17);
  EXPECT_EQ(Layer(p.Planet, 0), "mask base");
  EXPECT_EQ(Layer(p.PlanetClouds, 1), "mask base");
  EXPECT_EQ(GetEntityBrush(p.Planet)->fx, 2);
  EXPECT_EQ(Layer(p.Planet, 3), "detail");
  RunToolbarCommand(19);
  EXPECT_EQ(Layer(p.Planet, 3), "detail base");
  RunToolbarCommand(14);
  EXPECT_EQ(Layer(p.Planet, 1), "night base");
}

TEST_F(AppLogicTest, LayersWhoseImageIsMissingStayHiddenWhenSwitchedOn) {
  // Clouds, cloud shadow and glows drawn without their image would be white
  // blobs: switched off and on again they stay hidden, in the view and in
  // the minimap.
  ResetOptions();
  TPlanet& p = *CurrentPlanet;
  p.CloudTexture = p.CloudShadowTexture = p.AtmoTexture = p.PlanetGlowTexture = nullptr;
  for (int item : {12, 13, 15}) {
    RunToolbarCommand(item);
    RunToolbarCommand(item);
  }
  EXPECT_EQ(GetOption(1), 0);
  EXPECT_TRUE(Hidden(p.PlanetClouds));
  EXPECT_TRUE(Hidden(p.CloudShadow));
  EXPECT_TRUE(Hidden(p.PlanetGlow1));
  EXPECT_TRUE(Hidden(p.PlanetGlow2));
  UpdateMinimap(p, 320, 160, 16);
  EXPECT_TRUE(Hidden(MinimapClouds));
  EXPECT_TRUE(Hidden(MinimapCloudShadow));
  EXPECT_FALSE(Hidden(MinimapMap));
}

TEST_F(AppLogicTest, SwitchItemsModesRingsMinimapAndReset) {
  ResetOptions();
  TPlanet& p = *CurrentPlanet;
  for (const auto& [item, option] : std::vector<std::pair<int, int>>{{4, 6}, {7, 7}, {8, 10}, {20, 13}}) {
    RunToolbarCommand(item);
    EXPECT_EQ(GetOption(option), 1) << item;
  }
  RunToolbarCommand(10);
  EXPECT_EQ(GetOption(14), 0);
  RunToolbarCommand(9);
  EXPECT_EQ(GetOption(14), 1);

  // Rings: the switch and RingStatus go together.
  p.RingStatus = 0;
  RunToolbarCommand(18);
  EXPECT_EQ(GetOption(5), 1);
  EXPECT_EQ(p.RingStatus, 1);
  EXPECT_FALSE(Hidden(p.PlanetRings));
  RunToolbarCommand(18);
  EXPECT_EQ(p.RingStatus, 0);
  EXPECT_TRUE(Hidden(p.PlanetRings));

  // Minimap off hides all four quads, on shows them.
  RunToolbarCommand(5);
  EXPECT_EQ(GetOption(8), 1);
  for (const auto& quad : {MinimapMap, MinimapCloudShadow, MinimapClouds, MinimapRings}) EXPECT_TRUE(Hidden(quad));
  RunToolbarCommand(5);
  for (const auto& quad : {MinimapMap, MinimapCloudShadow, MinimapClouds, MinimapRings}) EXPECT_FALSE(Hidden(quad));

  // Reset All: switches back, layers back, minimap shown, camera home and
  // facing the planet; the planet is not rebuilt (same seed).
  RunToolbarCommand(5);
  RunToolbarCommand(12);
  RunToolbarCommand(10);
  PositionEntity(MainCamera, 3.0f, 4.0f, 5.0f, 0);
  RunToolbarCommand(1);
  EXPECT_EQ(GetOption(8), 0);
  EXPECT_EQ(GetOption(1), 0);
  EXPECT_EQ(GetOption(14), 1);
  EXPECT_EQ(GetOption(6), 0);
  EXPECT_FALSE(Hidden(p.PlanetClouds));
  EXPECT_FALSE(Hidden(MinimapMap));
  EXPECT_NEAR(EntityX(MainCamera, 0), -2.0f, 1e-5f);
  EXPECT_NEAR(EntityY(MainCamera, 0), -1.0f, 1e-5f);
  EXPECT_NEAR(EntityZ(MainCamera, 0), -1.5f, 1e-5f);
  ExpectFacing(MainCamera, p.Planet, 1e-4f);
  EXPECT_EQ(p.Seed, 7);

  // "Show Position", the separators and unknown items change nothing.
  for (int item : {6, 11, 21, -1, 25}) RunToolbarCommand(item);
  for (int i = 0; i <= 13; ++i) EXPECT_EQ(GetOption(i), 0);
}

TEST_F(AppLogicTest, HotKeysActLikeToolbarClicksIncludingThePressedStates) {
  ResetOptions();
  RegisterToolbarHotKeys(shell_.ToolbarSource());
  int count = 0;
  for (int key = 1; key < 256; ++key) {
    const gui::Event* e = gui::GuiApp::HotKeys().Find(key, 0);
    if (!e || e->id != gui::kEventGadgetAction) continue;
    EXPECT_EQ(e->source, shell_.ToolbarSource());
    EXPECT_EQ(kToolbar[static_cast<size_t>(e->data)].hot_key, key);
    ++count;
  }
  EXPECT_EQ(count, 23);

  const gui::Event w = *gui::GuiApp::HotKeys().Find('W', 0);
  EXPECT_EQ(HandleEvent(w), TLoopStep::kContinue);
  EXPECT_EQ(GetOption(6), 1);
  EXPECT_TRUE(shell_.pressed[4]);
  EXPECT_TRUE(shell_.pressed[23]);  // all states refreshed, LOD 1024

  // "Show Position" only refreshes the states.
  shell_.pressed.clear();
  HandleEvent(*gui::GuiApp::HotKeys().Find('L', 0));
  EXPECT_EQ(shell_.pressed.size(), 18u);
}

TEST_F(AppLogicTest, HotKeysPressedWithinOneFrameAllRun) {
  // W then Q while a frame is drawn, then T twice: the toolkit posts them
  // one after the other into the queue, and the loop carries out each.
  ResetOptions();
  RegisterToolbarHotKeys(shell_.ToolbarSource());
  gui::EventQueue queue;
  queue.Post({gui::kEventTimerTick, nullptr, 0});
  for (const int key : {'W', 'Q', 'T', 'T'}) queue.Post(*gui::GuiApp::HotKeys().Find(key, 0));
  gui::Event event;
  while (queue.Poll(&event)) shell_.script.push_back(event);
  EXPECT_EQ(RunEventLoop(), 0);
  EXPECT_EQ(GetOption(6), 1) << "wireframe (W) was lost";
  EXPECT_EQ(GetOption(8), 1) << "minimap off (Q) was lost";
  EXPECT_EQ(GetOption(13), 0) << "rotation (T) toggled twice";
  EXPECT_TRUE(Hidden(MinimapMap));
  EXPECT_TRUE(shell_.pressed.at(4));
  EXPECT_FALSE(shell_.pressed.at(5));
}

TEST_F(AppLogicTest, ActionsOfOtherGadgetsAreIgnored) {
  ResetOptions();
  HandleEvent({gui::kEventGadgetAction, shell_.PresetListSource(), 4});
  HandleEvent({gui::kEventGadgetAction, nullptr, 4});
  EXPECT_EQ(GetOption(6), 0);
  EXPECT_TRUE(shell_.pressed.empty());
}

TEST_F(AppLogicTest, ScreenshotMenuItemsChooseTheSizeAndAskForTheShotAsTheNextEvent) {
  for (int tag = 3; tag <= 8; ++tag) {
    shell_.posted.clear();
    EXPECT_EQ(RunMenuCommand(tag), TLoopStep::kContinue);
    const TScreenSize& size = kScreenshotSizes[static_cast<size_t>(tag - 3)];
    EXPECT_EQ(ScreenshotWidth, size.width);
    EXPECT_EQ(ScreenshotHeight, size.height);
    ASSERT_EQ(shell_.posted.size(), 1u);
    EXPECT_EQ(shell_.posted[0], (gui::Event{gui::kEventGadgetAction, shell_.ToolbarSource(), kItemScreenshot}));
  }
  EXPECT_TRUE(shell_.selected_presets.empty());
}

TEST_F(AppLogicTest, AboutExitAndUnknownMenuTags) {
  EXPECT_EQ(RunMenuCommand(kTagAbout), TLoopStep::kContinue);
  ASSERT_EQ(shell_.abouts.size(), 1u);
  const std::string about = shell_.abouts[0];
  EXPECT_EQ(about.substr(0, about.find('\n')), "Orbiscape 1.0 [12.05.2012]");
  EXPECT_EQ(about.substr(about.find('\n'), 2), "\n\n") << "an empty line before the authorship line";
  EXPECT_EQ(RunMenuCommand(kTagExit), TLoopStep::kEnd);
  for (int tag : {0, 9, 999, 1024, 5000}) {
    EXPECT_EQ(RunMenuCommand(tag), TLoopStep::kContinue);
  }
  EXPECT_TRUE(shell_.posted.empty());
  EXPECT_TRUE(shell_.selected_presets.empty());
  EXPECT_EQ(CurrentPlanet->Preset, "Temperate");
}

TEST_F(AppLogicTest, LoopHandlesSizeTicksSelectionsAndEndsOnCloseOrTerminate) {
  // A size event gives the engine the canvas pane's client size and the
  // camera its viewport.
  shell_.canvas_pane_client_width = 700;
  shell_.canvas_pane_client_height = 420;
  HandleEvent({gui::kEventWindowSize, shell_.WindowSource(), 0});
  EXPECT_EQ(TGlobal::width, 700);
  EXPECT_EQ(TGlobal::height, 420);
  EXPECT_EQ(MainCamera->vwidth, 700);
  EXPECT_EQ(MainCamera->vheight, 420);

  // The 2D layer draws one unit per pixel of the new size, whatever an
  // earlier screenshot left.
  platform::SetVirtualResolution(846, 560);
  shell_.canvas_pane_client_width = 1900;
  shell_.canvas_pane_client_height = 1080;
  HandleEvent({gui::kEventWindowSize, shell_.WindowSource(), 0});
  EXPECT_EQ(platform::VirtualWidth(), 1900);
  EXPECT_EQ(platform::VirtualHeight(), 1080);
  platform::ResetDrawSettings();

  HandleEvent({gui::kEventTimerTick, nullptr, 1});
  EXPECT_EQ(shell_.redraws, 1);
  // Selections outside the 24 presets load nothing.
  HandleEvent({gui::kEventGadgetSelect, shell_.PresetListSource(), 24});
  HandleEvent({gui::kEventGadgetSelect, shell_.PresetListSource(), -1});
  EXPECT_EQ(CurrentPlanet->Preset, "Temperate");
  HandleEvent({0x9999, nullptr, 0});  // unknown ids are ignored

  EXPECT_EQ(HandleEvent({gui::kEventWindowClose, shell_.WindowSource(), 0}), TLoopStep::kEnd);
  EXPECT_EQ(HandleEvent({gui::kEventAppTerminate, nullptr, 0}), TLoopStep::kEnd);

  // The loop focuses the canvas before every wait and returns 0.
  shell_.script = {{gui::kEventTimerTick, nullptr, 1},
                   {gui::kEventTimerTick, nullptr, 2},
                   {gui::kEventWindowClose, shell_.WindowSource(), 0},
                   {gui::kEventTimerTick, nullptr, 3}};
  shell_.focus_calls = 0;
  shell_.redraws = 0;
  EXPECT_EQ(RunEventLoop(), 0);
  EXPECT_EQ(shell_.focus_calls, 3);
  EXPECT_EQ(shell_.redraws, 2);
  EXPECT_EQ(shell_.script.size(), 1u) << "nothing is handled after the close";
}

}  // namespace
