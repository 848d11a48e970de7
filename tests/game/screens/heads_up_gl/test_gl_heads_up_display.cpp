// The heads-up display drawn by OpenGL over a cleared 1024 x 768 frame: a
// happy girl on the grill with a full second gauge and half her statistics.
// The panel keeps its colour where nothing lies over it, her portrait shows
// through its window, the happy face and the kitchen icon sit at their
// places, the name is printed in white, and each bar runs from red at its
// left end to its green at its right end, linearly between. The frame is
// written as "heads_up_gl.png" beside the test program.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_characters.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/screens/heads_up_display.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shop/test_shop_scene.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/heads_up_data.h"

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;
constexpr int kTolerance = 2;

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

class GlHeadsUpTest : public test::GlMenuFixture {
protected:
    GlHeadsUpTest() : GlMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(Mkdata_WriteHeadsUpDisplay(tree.root()));
        ASSERT_TRUE(Mkdata_WriteFonts(tree.root()));
        ASSERT_TRUE(StartToolkit());
        FakeGame_InstallGameServices();
        StartApplication(std::make_unique<test::GlWindowVideo>(engine.camera, kWidth, kHeight));
        ASSERT_TRUE(UiContext_Create());
        GetGame().company = std::make_unique<Company>(CompanyState{});
        girl.id = 1;
        girl.name = u"Girl 01";
        girl.headsup = Mkdata_HeadsUpName(1);
        auto* member = new FakeZinnet(&girl);
        WorkerTestSeam::GiveRecordId(*member, girl.id);
        member->AssignDuty(WorkerDuty::Grill);
        view.scene.Staff().Add(member);
        view.scene.Staff().AppointLeadGirl(member);
        shop.SetView(&view);
        GetGame().company->SetCurrentShop(&shop);
    }
    void TearDown() override {
        hud.reset();
        shop.SetView(nullptr);
        GetGame().company.reset();
        SetGameServices(nullptr);
        GlMenuFixture::TearDown();
    }

    GirlDef girl;
    Shop shop;
    shop_test::TestSceneView view;
    std::unique_ptr<HeadsUpDisplay> hud;
};

TEST_F(GlHeadsUpTest, PanelPortraitFaceIconNameAndBarsFromRedToGreen) {
    girl.morale = 250.0f;
    girl.secondGauge = 300.0f;
    for (uint32_t& stat : girl.stats) stat = 50;  // sum 300: 25 units to (0, 127, 0)
    hud = std::make_unique<HeadsUpDisplay>();
    ASSERT_TRUE(hud->Init());
    hud->SetShown(true);
    hud->Update(1.0f);
    ASSERT_EQ(hud->Alpha(), 255.0f);

    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(hud->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "heads_up_gl.png").string(), frame, kWidth, kHeight));
    const auto at = [&](int32_t x, int32_t y) { return frame[size_t(y * kWidth + x)]; };

    // Outside the panel the clear colour, on it the panel's where nothing
    // else lies, the portrait through its window.
    EXPECT_TRUE(test::RgbNear(at(kWidth - 262, 100), test::kFrameClearRgb, kTolerance));
    EXPECT_TRUE(test::RgbNear(at(kWidth - 240, 270), kMkdataHudPanelColour, kTolerance));
    EXPECT_TRUE(
        test::RgbNear(at(kWidth - 152 + 32, 48 + 48), Mkdata_HeadsUpPortraitColour(1), kTolerance));
    // The face at (W - 60, 45), 48 square; the kitchen icon at (W - 60, 94), 50 square.
    EXPECT_TRUE(test::RgbNear(at(kWidth - 60 + 1, 46), kMkdataHappyFaceColour, kTolerance));
    EXPECT_TRUE(test::RgbNear(at(kWidth - 60 + 46, 91), kMkdataHappyFaceColour, kTolerance));
    EXPECT_TRUE(test::RgbNear(at(kWidth - 60 + 25, 94 + 25), kMkdataHudKitchenColour, kTolerance));

    // The name: some white on the panel round x = W - 82 at y = 168.
    int white = 0;
    for (int32_t y = 166; y < 184; ++y)
        for (int32_t x = kWidth - 122; x < kWidth - 42; ++x)
            white += (at(x, y) & 0xF0F0F0) == 0xF0F0F0;
    EXPECT_GT(white, 0);

    // Each bar from (255, 0, 0) at its left edge to (0, green, 0) at its
    // right, sampled at whole coordinates (where the device puts a pixel's
    // sample); past its end the panel again.
    const struct { int32_t top, width, green; } bars[] = {{195, 50, 255}, {222, 25, 127}};
    const int32_t left = kWidth - 72;
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.top);
        for (int32_t x = left; x < left + bar.width; ++x) {
            const float t = float(x - left) / float(bar.width);
            const uint32_t expected =
                Rgb(int(255.0f * (1.0f - t) + 0.5f), int(float(bar.green) * t + 0.5f), 0);
            EXPECT_TRUE(test::RgbNear(at(x, bar.top + 6), expected, kTolerance)) << x;
        }
        EXPECT_TRUE(test::RgbNear(at(left + bar.width + 1, bar.top + 6), kMkdataHudPanelColour,
                                  kTolerance));
    }
}

}  // namespace
