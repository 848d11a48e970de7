// An appliance with a dirt overlay on the generated level-1 shop, drawn on
// OpenGL through the view: where it stands, the picture at dirt 0.5 lies
// halfway between the same pixel at dirt 0 and at dirt 1. The frames are
// kept as "shop_appliance_dirt_gl_N.png" (N the dirt in tenths).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "game/model/game_tables.h"
#include "game/model/table_records.h"
#include "game/shop/appliance.h"
#include "tests/game/shop/gl/shop_view_gl_fixture.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {
namespace {

// Half the overlay's colour over half the model's, rounded either way.
constexpr int kHalfwayTolerance = 3;

int Channel(uint32_t rgb, int shift) { return int(rgb >> shift & 0xFF); }

TEST_F(ShopViewGlTest, AHalfDirtyOverlayLiesHalfwayBetweenCleanAndDirty) {
    ASSERT_TRUE(view->InstallAppliance(FindFacilityByType(kMkdataOverlayFacility)));
    Appliance* appliance = view->FindAppliance(kMkdataOverlayFacility);
    ASSERT_NE(appliance, nullptr);
    ASSERT_NE(appliance->DirtModel(), nullptr);
    // Its locator at the back lies behind the counter: it is moved in front
    // of the first camera, model and overlay together.
    const RwVec3 base{16.5f * C, 0.354f, 16.5f * C};
    for (RpClump* clump : {appliance->Model(), appliance->DirtModel()})
        RwXform_Translate(clump->xform, &base, RW_COMBINE_REPLACE);
    RwXform_SyncDirty();
    const Pixel middle = At({base.x, base.y + 4.0f, base.z});
    ASSERT_TRUE(middle.x >= 0 && middle.x < kWidth && middle.y >= 0 && middle.y < kHeight)
        << middle.x << "," << middle.y;
    uint32_t seen[3] = {};
    const float dirts[3] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        appliance->SetDirt(dirts[i]);
        const std::vector<uint32_t> frame = Draw();
        ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
        Save(frame,
             (output / ("shop_appliance_dirt_gl_" + std::to_string(int(dirts[i] * 10)) + ".png"))
                 .string());
        seen[i] = Colour(frame, middle);
    }
    EXPECT_TRUE(Near(seen[0], kMkdataOverlayModelColour, 12)) << std::hex << seen[0];
    EXPECT_TRUE(Near(seen[2], kMkdataOverlayDirtColour, 12)) << std::hex << seen[2];
    for (const int shift : {16, 8, 0}) {
        const int halfway = (Channel(seen[0], shift) + Channel(seen[2], shift)) / 2;
        EXPECT_NEAR(Channel(seen[1], shift), halfway, kHalfwayTolerance)
            << "channel at bit " << shift << ": " << std::hex << seen[0] << " " << seen[1] << " "
            << seen[2];
    }
}

}  // namespace
}  // namespace shop_test
