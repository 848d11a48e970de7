#pragma once
// What a mini-game draws through in this program's OpenGL tests: the shop
// tests' application on the OpenGL device in an 800 x 600 window, with the
// layers, the language table and the 2D toolkit's context. A test's
// TearDown lets go of its game first, then calls this TearDown.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/ui_context.h"
#include "tests/support/shop/shop_fixture.h"
#include "tests/support/surface_pixels.h"

namespace games_gl_test {

inline constexpr int32_t kWidth = 800;
inline constexpr int32_t kHeight = 600;
inline constexpr uint32_t kClear = 0x102030;

class GlMiniGameTest : public shop_test::ShopTest {
protected:
    GlMiniGameTest() : ShopTest(test::ShellBackend::OpenGl) {}

    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_TRUE(video->Resize(kWidth, kHeight));
        ASSERT_TRUE(LayerManager::Init());
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(UiContext_Create());
    }
    void TearDown() override {
        scene.reset();
        UiContext_Reset();
        LayerManager::Shutdown();
        ShopTest::TearDown();
    }

    // The frame cleared through the camera, then what render draws.
    template <class Render>
    std::vector<uint32_t> Draw(RwCamera* through, Render render) {
        const RwColour32 clear{0x10, 0x20, 0x30, 0xFF};
        if (!RwCamera_BeginUpdate(through)) return {};
        RwCamera_Clear(through, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        RwCamera_EndUpdate(through);
        render();
        return test::ReadSurfaceRgb(video->GetFrameRaster());
    }

    // Where the test runs, before the fixture moves into its data directory.
    const std::filesystem::path output = std::filesystem::current_path();
    std::unique_ptr<shop_test::TestShopScene> scene;
};

// The same over the first shop seen through the menu camera.
class GlMenuCameraGameTest : public GlMiniGameTest {
protected:
    void SetUp() override {
        GlMiniGameTest::SetUp();
        if (HasFatalFailure()) return;
        scene = MakeScene(ShopAt(1, 0));
        camera = CreateMenuCamera();
        ASSERT_NE(camera, nullptr);
        scene->Cameras().Show(camera);
    }
    void TearDown() override {
        if (scene) scene->Cameras().Show(nullptr);
        DestroyWindowCamera(camera);
        GlMiniGameTest::TearDown();
    }

    RwCamera* camera = nullptr;
};

}  // namespace games_gl_test
