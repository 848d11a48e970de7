// A customer captured by the saucer, half dissolved, drawn by a real view on
// OpenGL 320 x 240: the capture changes the shop's frame only on the
// customer's own figure, never over the rest of its rectangle.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/world_membership.h"
#include "game/fakes/fake_characters.h"
#include "tests/game/shop/gl/shop_view_gl_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

using Frame = std::vector<uint32_t>;

// Pixels where the two frames differ.
std::vector<bool> Changed(const Frame& a, const Frame& b) {
    std::vector<bool> changed(a.size());
    for (size_t i = 0; i < a.size(); ++i) changed[i] = a[i] != b[i];
    return changed;
}

// The pixels within one of a marked one: the picture's filtering softens its
// edge by a pixel.
std::vector<bool> Grown(const std::vector<bool>& marked, int width) {
    std::vector<bool> grown(marked.size());
    const int height = int(marked.size()) / width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height &&
                        marked[size_t(ny) * size_t(width) + size_t(nx)])
                        grown[size_t(y) * size_t(width) + size_t(x)] = true;
                }
    return grown;
}

TEST_F(ShopViewGlTest, ACapturedCustomerChangesOnlyItsOwnFigure) {
    ASSERT_TRUE(view->CreateCaptureTargets());
    FakePatron customer;
    ActorTestSeam::ShownAs(customer, view->Ufo().Clump());
    const RwVec3 place{20.0f * C, 30.0f, 10.0f * C};
    RwXform_Translate(customer.clump->xform, &place, RW_COMBINE_REPLACE);
    const Frame shop = Draw();
    RpWorld_AddClump(view->World(), customer.clump);
    const std::vector<bool> figure = Grown(Changed(shop, Draw()), kWidth);
    RpWorld_RemoveClump(view->World(), customer.clump);
    // Early on, while most of the figure still shows.
    ShopSceneTestSeam::UfoCapturing(*view, &customer, 0.2f);
    const Frame captured = Draw();
    ShopSceneTestSeam::UfoCapturing(*view, nullptr, 0.0f);
    ActorTestSeam::ShownAs(customer, nullptr);
    Save(captured, (output / "shop_capture_gl.png").string());

    const std::vector<bool> changed = Changed(shop, captured);
    int onFigure = 0;
    int elsewhere = 0;
    for (size_t i = 0; i < changed.size(); ++i) {
        if (!changed[i]) continue;
        ++(figure[i] ? onFigure : elsewhere);
    }
    EXPECT_GT(onFigure, 0) << "the figure shows";
    EXPECT_EQ(elsewhere, 0) << "pixels changed off the figure";
}

}  // namespace
}  // namespace shop_test
