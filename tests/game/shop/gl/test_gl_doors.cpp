// The generated shop's entrance through "Cam01" on OpenGL: the left sliding
// leaf shows its colour while closed, and once the doors are held open the
// same pixel shows the floor behind it. Both frames are kept as PNGs.

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/shop/gl/shop_view_gl_fixture.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {
namespace {

TEST_F(ShopViewGlTest, TheEntranceLeafHidesTheFloorUntilItSlidesOpen) {
    const uint32_t leaf = mkdata::kShopDoorColour >> 8;
    const uint32_t floor = 0x9C8C70;
    // On the left leaf's outer face, halfway up.
    const RwVec3 onLeaf{mkdata::kShopEntranceDoor.x - 6.0f, 15.0f,
                        mkdata::kShopEntranceDoor.z - 0.5f};
    const std::vector<uint32_t> closed = Draw();
    ASSERT_EQ(closed.size(), size_t(kWidth * kHeight));
    Save(closed, (output / "shop_doors_closed.png").string());
    const Pixel pixel = At(onLeaf);
    EXPECT_TRUE(Near(Colour(closed, pixel), leaf)) << std::hex << Colour(closed, pixel);

    view->Doors().HoldOpen(true);
    view->UpdateDoors(0.0f);
    const std::vector<uint32_t> open = Draw();
    Save(open, (output / "shop_doors_open.png").string());
    EXPECT_TRUE(Near(Colour(open, pixel), floor)) << std::hex << Colour(open, pixel);
}

}  // namespace
}  // namespace shop_test
