// The generated level-1 shop drawn by a real view through "Cam01" on
// OpenGL, 320 x 240: the floor, the counter and the platform in their
// colours where they stand, the clear colour where nothing does, and a UFO
// half arrived with its stars' additive light around it. The frame is
// written as a PNG beside the test's output.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_projection.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace shop_test {
namespace {

constexpr float C = mkdata::kShopCell;
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr RwColour32 kClearColour{0x20, 0x30, 0x40, 0xFF};

class ShopViewGlTest : public ShopViewTest {
protected:
    ShopViewGlTest() : ShopViewTest(test::ShellBackend::OpenGl) {}
    void SetUp() override {
        ShopViewTest::SetUp();
        ASSERT_TRUE(video->Resize(kWidth, kHeight));
        ASSERT_TRUE(LayerManager::Init());
        view = MakeView(0, 1, true);
        ASSERT_NE(view, nullptr);
        view->SetShown(true);
        // The generated scenery carries no lights of its own.
        ambient = RpLight_Create(RP_LIGHT_AMBIENT);
        ASSERT_NE(ambient, nullptr);
        const RwColourF white{1.0f, 1.0f, 1.0f, 1.0f};
        RpLight_SetColour(ambient, &white);
        RpWorld_AddLight(view->world, ambient);
    }
    void TearDown() override {
        if (ambient && view && view->world) RpWorld_RemoveLight(view->world, ambient);
        if (ambient) RpLight_Destroy(ambient);
        views.clear();
        LayerManager::Shutdown();
        ShopViewTest::TearDown();
    }
    // One frame: the clear, the view's render; the frame as 0xRRGGBB.
    std::vector<uint32_t> Draw() {
        RwCamera_Clear(view->currentCamera, &kClearColour, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        EXPECT_TRUE(view->Render());
        return test::ReadSurfaceRgb(view->currentCamera->frameBuffer);
    }
    struct Pixel {
        int x, y;
    };
    Pixel At(const RwVec3& point) {
        RwXform_SyncDirty();
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &point, 1, view->currentCamera, nullptr);
        return {static_cast<int>(pixel.x), static_cast<int>(pixel.y)};
    }
    static uint32_t Colour(const std::vector<uint32_t>& frame, Pixel p) {
        return frame.at(size_t(p.y) * kWidth + size_t(p.x));
    }
    // Within 2 per channel: the software rasteriser rounds the lighting.
    static bool Near(uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
        return true;
    }
    static void Save(const std::vector<uint32_t>& frame, const std::string& name) {
        Picture picture{kWidth, kHeight, 3, {}};
        for (uint32_t rgb : frame) {
            picture.pixels.push_back(uint8_t(rgb >> 16));
            picture.pixels.push_back(uint8_t(rgb >> 8));
            picture.pixels.push_back(uint8_t(rgb));
        }
        Mkdata_WritePng(name, picture);
    }

    ShopView* view = nullptr;
    RpLight* ambient = nullptr;
    // The folder the test started in, before the fixture's own.
    const std::filesystem::path output = std::filesystem::current_path();
};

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
                 {"platform top", {33.0f * C, 60.96f, 22.0f * C}, 0x9C8C70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Near(Colour(frame, At(c.point)), c.colour))
            << std::hex << Colour(frame, At(c.point));
    }
    EXPECT_EQ(Colour(frame, {10, kHeight - 2}), 0x203040u) << "nothing stands in front";

    RpClump* ufo = view->ufoModel.clump;
    ASSERT_NE(ufo, nullptr);
    const RwVec3 place{20.0f * C, 30.0f, 10.0f * C};
    RwXform_Translate(ufo->xform, &place, RW_COMBINE_REPLACE);
    RpWorld_AddClump(view->world, ufo);
    view->visitProgress = 0.5f;
    const std::vector<uint32_t> arrival = Draw();
    RpWorld_RemoveClump(view->world, ufo);
    view->visitProgress = 0.0f;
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
