#pragma once

// A loaded shop view on screen, clicked through the mouse of an enabled
// input manager: where a point of the shop shows and what a click there
// meets first.

#include <gtest/gtest.h>

#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/scene_projection.h"
#include "tests/game/shop/shop_view_fixture.h"

namespace shop_test {

class ShopViewMouseTest : public ShopViewTest {
protected:
    struct Pixel {
        int x, y;
    };

    // The view of site 0 at that level, shown, with the mouse free to reach
    // any pixel of it. Call under ASSERT_NO_FATAL_FAILURE.
    void ShowWithMouse(int level) {
        view = MakeView(0, level, true);
        ASSERT_NE(view, nullptr);
        view->SetShown(true);
        ASSERT_TRUE(input.SetEnabled(true));
        mouse = input.GetMouse();
        ASSERT_NE(mouse, nullptr);
        mouse->SetClampRect(-10000, -10000, 10000, 10000);
    }
    // The pixel that shows the point through the view's current camera.
    Pixel At(const RwVec3& point) const {
        RwXform_SyncDirty();
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &point, 1, view->Cameras().Current(), nullptr);
        return {static_cast<int>(pixel.x), static_cast<int>(pixel.y)};
    }
    // The clump a click on the pixel meets first.
    RpClump* ClumpAt(Pixel p) {
        int v1 = 0, v2 = 0, code = 0;
        CollisionHit hit{};
        view->Pick(p.x, p.y, &v1, &v2, &code, &hit);
        return hit.object ? hit.object->clump : nullptr;
    }

    InputManager input{&window};
    MouseDevice* mouse = nullptr;
    ShopView* view = nullptr;
};

}  // namespace shop_test
