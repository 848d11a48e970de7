#pragma once
// A real view of the generated level-1 shop drawn on OpenGL, 320 x 240,
// through its first camera under the scene's own white ambient light: one
// frame drawn and read back, points projected to pixels, colours compared,
// frames kept as PNG pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_projection.h"
#include "game/shop/actor.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace shop_test {

class ShopViewGlTest : public ShopViewTest {
protected:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;

    ShopViewGlTest() : ShopViewTest(test::ShellBackend::OpenGl) {}
    void SetUp() override {
        ShopViewTest::SetUp();
        ASSERT_TRUE(video->Resize(kWidth, kHeight));
        ASSERT_TRUE(LayerManager::Init());
        view = MakeView(0, 1, true);
        ASSERT_NE(view, nullptr);
        view->SetShown(true);
    }
    void TearDown() override {
        views.clear();
        LayerManager::Shutdown();
        ShopViewTest::TearDown();
    }
    // One frame: the clear, the view's render; the frame as 0xRRGGBB.
    std::vector<uint32_t> Draw() {
        RwCamera_Clear(view->Cameras().Current(), &test::kFrameClear,
                       RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        EXPECT_TRUE(view->Render());
        return test::ReadSurfaceRgb(view->Cameras().Current()->frameBuffer);
    }
    struct Pixel {
        int x, y;
    };
    Pixel At(const RwVec3& point) {
        RwXform_SyncDirty();
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &point, 1, view->Cameras().Current(), nullptr);
        return {static_cast<int>(pixel.x), static_cast<int>(pixel.y)};
    }
    static uint32_t Colour(const std::vector<uint32_t>& frame, Pixel p) {
        return frame.at(size_t(p.y) * kWidth + size_t(p.x));
    }
    // Within 2 per channel by default: the software rasteriser rounds the
    // lighting.
    static bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
        return true;
    }
    struct Box {
        int left, top, right, bottom;
        bool Overlaps(const Box& o) const {
            return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
        }
    };
    // The screen rectangle of an upright box around the figure (its radius
    // about its feet), from its
    // feet to its head, clipped to the frame.
    Box Projected(Actor* customer, float aboveHead = 0.0f) {
        const RwVec3 feet = customer->Position();
        const float top = customer->GetBoneMatrix(0)->pos.y + aboveHead;
        Box box{kWidth, kHeight, -1, -1};
        for (const float dx : {-Actor::kRadius, Actor::kRadius})
            for (const float dz : {-Actor::kRadius, Actor::kRadius})
                for (const float y : {feet.y, top}) {
                    const Pixel p = At(RwVec3{feet.x + dx, y, feet.z + dz});
                    box.left = std::min(box.left, p.x);
                    box.top = std::min(box.top, p.y);
                    box.right = std::max(box.right, p.x);
                    box.bottom = std::max(box.bottom, p.y);
                }
        box.left = std::max(box.left, 0);
        box.top = std::max(box.top, 0);
        box.right = std::min(box.right, kWidth - 1);
        box.bottom = std::min(box.bottom, kHeight - 1);
        return box;
    }
    // Pixels of the box within 12 per channel of the colour: the lighting
    // of the figure's faces rounds.
    static int Count(const std::vector<uint32_t>& frame, const Box& box, uint32_t rgb) {
        int count = 0;
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                count += Near(Colour(frame, {x, y}), rgb, 12) ? 1 : 0;
        return count;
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
    // The folder the test started in, before the fixture's own.
    const std::filesystem::path output = std::filesystem::current_path();
};

}  // namespace shop_test
