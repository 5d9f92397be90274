// The rule for layers drawn from an image: shown only when switched on and
// its image is there, whatever it showed before (no GL context needed).

#include "generator/image_layer.h"

#include <gtest/gtest.h>

#include "engine/commands.h"
#include "engine/global.h"

namespace {

TEST(ImageLayer, ALayerWhoseImageIsMissingIsHidden) {
  InitEngine();
  const TTexturePtr image = std::make_shared<TTexture>();
  struct Case {
    bool shown;
    bool has_image;
    bool visible;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    for (const bool hidden_before : {false, true}) {
      SCOPED_TRACE(testing::Message() << "shown " << c.shown << ", image " << c.has_image << ", hidden before "
                                      << hidden_before);
      const TPivotPtr layer = CreatePivot(nullptr);
      if (hidden_before) HideEntity(layer);
      ShowImageLayer(layer, c.shown, c.has_image ? image : nullptr);
      EXPECT_EQ(layer->Hidden() == 0, c.visible);
      FreeEntity(layer);
    }
  }
  ShowImageLayer(nullptr, true, image);  // no layer: nothing
}

}  // namespace
