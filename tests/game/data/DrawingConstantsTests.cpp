/*
 * Covers the lookup of the paint layer by name: 8 while that layer is named Paint, a
 * std::runtime_error quoting the name once it is blanked, then 8 again.
 */
#include "game/data/DrawingConstants.h"

#include <gtest/gtest.h>

#include "platform/core/Node.h"

namespace {

TEST(LayerTools, PaintIsTheHostsPaintLayerAndAMissingOneIsAClearError) {
  EXPECT_EQ(game::LayerTools::PaintLayer(), 8);
  host::SetLayerName(8, "");
  try {
    (void)game::LayerTools::PaintLayer();
    ADD_FAILURE() << "a host without the layer was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"Paint\""), std::string::npos) << e.what();
  }
  host::SetLayerName(8, "Paint");
  EXPECT_EQ(game::LayerTools::PaintLayer(), 8);
}

}  // namespace
