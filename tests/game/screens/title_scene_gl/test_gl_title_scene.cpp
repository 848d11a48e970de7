// The title's beach drawn by OpenGL in an 800 x 600 window from the
// generated files: the sky's colour above the horizon, the sand's below it,
// the girl's clothes at the middle of her figure and the seagulls over the
// sand to her right. The frame is written as "title_scene_gl.png" beside
// the test program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/texture_hooks.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/texture_style_guide.h"
#include "game/screens/title_scene.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/title_scene_data.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr uint32_t kClothes = 0xE02060;
constexpr uint32_t kSeagull = 0xF8F8F8;

bool Near(uint32_t pixel, uint32_t rgb, int tolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// Every draw the engine's generator would make, scripted as 0.
uint32_t NoDraw() { return 0; }

class GlTitleSceneTest : public test::GlMenuFixture {
protected:
    GlTitleSceneTest() : GlMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        std::filesystem::current_path(tree.root());
        ASSERT_TRUE(engine.Start(AttachScenePieces));
        ASSERT_TRUE(test::MountTree(tree));
        RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
        ASSERT_TRUE(Mkdata_WriteTitleScene(tree.root()));
        ASSERT_TRUE(Mkdata_WriteStyleGuides(tree.root()));
        InstallTextureHooks();
        ASSERT_TRUE(TextureStyleGuide::Load());
        ASSERT_NE(MaterialStyleGuide::Load("Misc/materialstyleguide.xml"), nullptr);
        ASSERT_TRUE(StartToolkit());
        StartApplication(std::make_unique<test::GlWindowVideo>(engine.camera, kWidth, kHeight));
    }
    void TearDown() override {
        scene.reset();
        GlMenuFixture::TearDown();
    }
    // The scene files' plug-ins, the world's being attached already.
    static bool AttachScenePieces() { return mkdata::AttachScenePlugins(); }

    std::unique_ptr<TitleScene> scene;
};

TEST_F(GlTitleSceneTest, SkySandGirlAndSeagulls) {
    scene = std::make_unique<TitleScene>(win32::SYSTEMTIME{2007, 6, 0, 14, 12, 0, 0, 0}, NoDraw);
    ASSERT_TRUE(scene->SetUp());
    for (int i = 0; i < 5; ++i) scene->Update(0.05f, 0.05f * float(i + 1));
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    scene->Render(0.05f, 0.25f, false);
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "title_scene_gl.png").string(), frame, kWidth, kHeight));
    const auto at = [&](int32_t x, int32_t y) { return frame[size_t(y * kWidth + x)]; };

    for (int32_t x : {40, 400, 760}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(Near(at(x, 40), kMkdataTitleSkyRgba >> 8, 2)) << std::hex << at(x, 40);
        EXPECT_TRUE(Near(at(x, 590), kMkdataTitleSandRgba >> 8, 2)) << std::hex << at(x, 590);
    }
    EXPECT_TRUE(Near(at(400, 330), kClothes, 2)) << std::hex << at(400, 330);
    int seagull = 0;
    for (int32_t y = 300; y < 450; ++y)
        for (int32_t x = 450; x < 800; ++x) seagull += Near(at(x, y), kSeagull, 2) ? 1 : 0;
    EXPECT_GT(seagull, 0);
}

}  // namespace
