#pragma once
// For suites on the real GUI toolkit: it starts once per process (the first
// test that needs it calls GuiApp::Start) and stops at the process's end.

#include <gtest/gtest.h>

#include "platform/gui/gui_app.h"

class GuiToolkitEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { platform::gui::GuiApp::Stop(); }
};

inline const auto* const kGuiToolkit = ::testing::AddGlobalTestEnvironment(new GuiToolkitEnvironment());
