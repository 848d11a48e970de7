// Where the tooltip line is drawn: centred a little right of the middle of
// the screen near its foot, never left of x 290, and nothing during a
// mini-game or without a text.

#include <algorithm>
#include <memory>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "framework/app/camera_frame.h"
#include "framework/scene/layer_manager.h"
#include "game/fakes/mini_game_host.h"
#include "game/shop/shop_process.h"
#include "tests/game/city/district_fixture.h"
#include "tests/support/engine_call_log.h"

namespace district_test {
namespace {

class HoverTextTest : public DistrictTest {
protected:
    static constexpr int kWidth = 1024, kHeight = 768;

    void SetUp() override {
        DistrictTest::SetUp();
        // The text goes through the 2D layer, drawn as the camera ends.
        ASSERT_TRUE(LayerManager::Init());
        camera = CreateCameraOnFrame();
        ASSERT_NE(camera, nullptr);
        camera->frameBuffer = RwSurface_Create(kWidth, kHeight, 0, RW_SURFACE_CAMERA);
        camera->depthBuffer = RwSurface_Create(kWidth, kHeight, 0, RW_SURFACE_DEPTH);
        ASSERT_TRUE(InitDistricts());
    }
    void TearDown() override {
        districts.Unload();  // while the layers still run
        if (camera) {
            for (RwSurface* raster : {camera->frameBuffer, camera->depthBuffer})
                if (raster) RwSurface_Destroy(raster);
            camera->frameBuffer = camera->depthBuffer = nullptr;
            DestroyCameraAndFrame(camera);
        }
        LayerManager::Shutdown();
        DistrictTest::TearDown();
    }

    // The box of every 2D vertex the line drew; empty when nothing was.
    struct Box {
        bool drawn = false;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    Box Drawn() {
        test::EngineCallLog log;
        EXPECT_TRUE(RwCamera_BeginUpdate(camera));
        districts.DrawHoverText(camera);
        RwCamera_EndUpdate(camera);
        Box box;
        for (const test::EngineCall* draw : log.Draws()) {
            for (const RwDxIm2DVertex& v : draw->vertices) {
                box.drawn = true;
                box.x0 = std::min(box.x0, v.x);
                box.x1 = std::max(box.x1, v.x);
                box.y0 = std::min(box.y0, v.y);
                box.y1 = std::max(box.y1, v.y);
            }
        }
        return box;
    }

    RwCamera* camera = nullptr;
};

TEST_F(HoverTextTest, TheLineSitsNearTheFootRightOfTheMiddle) {
    districts.SetHoverText(u"Food");
    const Box shortLine = Drawn();
    ASSERT_TRUE(shortLine.drawn);
    // Its middle at 0.47 of the width, 35 pixels on.
    EXPECT_NEAR((shortLine.x0 + shortLine.x1) / 2, kWidth * 0.47f + 35.0f, 3.0f);
    EXPECT_NEAR((shortLine.y0 + shortLine.y1) / 2, kHeight - 56.0f, 4.0f);

    districts.SetHoverText(std::u16string(120, u'W'));
    const Box longLine = Drawn();
    ASSERT_TRUE(longLine.drawn);
    EXPECT_NEAR(longLine.x0, 290.0f, 2.0f);
}

TEST_F(HoverTextTest, NothingWithoutATextOrDuringAMiniGame) {
    EXPECT_FALSE(Drawn().drawn);
    districts.SetHoverText(u"Food");
    FakeMiniGameHost host;
    GetShopProcess().runningHost = &host;
    const Box box = Drawn();
    GetShopProcess().runningHost = nullptr;
    EXPECT_FALSE(box.drawn);
}

}  // namespace
}  // namespace district_test
