// The generated level-1 shop drawn by a real view through "Cam01" on
// OpenGL, 320 x 240: the floor, the counter and the platform in their
// colours where they stand, the street before the open front, and a UFO
// half arrived with its stars' additive light around it. The frame is
// written as a PNG beside the test's output.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "tests/game/shop/gl/shop_view_gl_fixture.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tools/mkdata/palette.h"

namespace shop_test {
namespace {

TEST_F(ShopViewGlTest, TheShopThroughCam01AndAUfoHalfArrived) {
    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    const struct {
        const char* what;
        RwVec3 point;
        uint32_t colour;
    } cases[] = {{"floor", {20.5f * C, 0.0f, 8.5f * C}, 0x9C8C70},
                 {"counter front", {16.0f * C, 20.0f, 20.0f * C}, 0x804020},
                 {"register", {11.5f * C, 45.0f, 20.5f * C}, 0x303030},
                 {"platform top", {33.0f * C, Inches(24), 22.0f * C}, 0x9C8C70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Near(Colour(frame, At(c.point)), c.colour))
            << std::hex << Colour(frame, At(c.point));
    }
    EXPECT_TRUE(Near(Colour(frame, {10, kHeight - 2}), mkdata::palette::kShopStreet))
        << "the street in front: " << std::hex << Colour(frame, {10, kHeight - 2});

    RpClump* ufo = view->Ufo().Clump();
    ASSERT_NE(ufo, nullptr);
    const RwVec3 place{20.0f * C, 30.0f, 10.0f * C};
    RwXform_Translate(ufo->xform, &place, RW_COMBINE_REPLACE);
    RpWorld_AddClump(view->World(), ufo);
    ShopSceneTestSeam::UfoArriving(*view, 0.5f);
    const std::vector<uint32_t> arrival = Draw();
    RpWorld_RemoveClump(view->World(), ufo);
    ShopSceneTestSeam::UfoArriving(*view, 0.0f);
    Save(arrival, (output / "shop_view_cam01.png").string());
    // The additive stars only brighten, and only around the saucer.
    const Pixel centre = At(place);
    int brighter = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t before = Colour(frame, {x, y});
            const uint32_t after = Colour(arrival, {x, y});
            if (before == after) continue;
            EXPECT_LE(std::abs(x - centre.x) + std::abs(y - centre.y), 40) << x << " " << y;
            int sum = 0;
            for (int shift = 0; shift < 24; shift += 8)
                sum += int(after >> shift & 0xFF) - int(before >> shift & 0xFF);
            brighter += sum > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(brighter, 20);
}

}  // namespace
}  // namespace shop_test
