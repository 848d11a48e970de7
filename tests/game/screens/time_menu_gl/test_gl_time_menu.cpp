// The time menu drawn by OpenGL in an 800 x 600 window at 13:00 with cash
// below a thousand dollars at the pulse's pure red and a green pop-up just
// added: the cash's pixels are pure red over the clear colour, the pop-up's
// reach pure green, the dial shows its own colour between the hands and
// the first shadow darkens it by the fan's computed alpha. The frame is
// written as "time_menu_gl.png" beside the test program.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "framework/app/main_framework.h"
#include "framework/app/text_table.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/screens/time_menu.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_game_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/model/shop_situations.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/time_menu_data.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr float kPageTop = float(kHeight) - 130.0f;
constexpr float kOne = 46800.0f;  // 13:00: the first hand at 30 degrees

int Channel(uint32_t pixel, int shift) { return int(pixel >> shift & 0xFF); }

// The dial's point in that direction and distance from the window's corner.
struct Point {
    float x, y;
};
Point Towards(float degrees, float reach) {
    const float a = degrees * kPi / 180.0f;
    return {reach * std::sin(a), reach * std::cos(a)};
}

// The pivot's barycentric weight at p in the triangle (pivot, a, b).
float PivotWeight(Point p, Point a, Point b) {
    const Point pivot{-8.0f, -8.0f};
    const float area = (a.x - pivot.x) * (b.y - pivot.y) - (b.x - pivot.x) * (a.y - pivot.y);
    const float opposite = (a.x - p.x) * (b.y - p.y) - (b.x - p.x) * (a.y - p.y);
    return opposite / area;
}

class GlTimeMenuTest : public test::GlGameMenuFixture {
protected:
    GlTimeMenuTest() : GlGameMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(Mkdata_WriteTimeMenu(tree.root()));
        ASSERT_TRUE(Mkdata_WriteFonts(tree.root()));
        ASSERT_TRUE(Mkdata_WriteLanguageTable(tree.root()));
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(StartToolkit());
        StartGame(kWidth, kHeight);
    }
    void TearDown() override {
        menu.reset();
        GlGameMenuFixture::TearDown();
    }

    std::unique_ptr<TimeMenu> menu;
};

TEST_F(GlTimeMenuTest, OneOClockLowCashAtPureRedAGreenPopupAndTheDialLitBetweenTheHands) {
    ASSERT_TRUE(UiContext_Create());
    menu = std::make_unique<TimeMenu>();
    ASSERT_TRUE(menu->Init());
    menu->active = menu->visible = true;
    model_kit::ReachCash(*GetGame().company, 50000);
    GetGame().session->SetTime(kOne);
    // cos(10 t) = -1: green and blue at 0.
    app->totalTime = kPi / 10.0f;
    menu->AddMoneyPopup(1500, nullptr);
    menu->Advance(0.0f);
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(menu->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "time_menu_gl.png").string(), frame, kWidth, kHeight));
    const auto at = [&](float x, float y) {
        return frame[size_t(int32_t(y) * kWidth + int32_t(x))];
    };
    const uint32_t clear = test::kFrameClearRgb;

    // The cash: every pixel a blend of pure red over the clear colour, the
    // covered ones pure red.
    int pureRed = 0;
    for (float y = kPageTop + 104.0f; y < kPageTop + 122.0f; ++y)
        for (float x = 140.0f; x < 240.0f; ++x) {
            const uint32_t p = at(x, y);
            const float a =
                float(Channel(p, 16) - Channel(clear, 16)) / float(255 - Channel(clear, 16));
            EXPECT_NEAR(Channel(p, 8), Channel(clear, 8) * (1.0f - a), 3.0f) << x << ", " << y;
            EXPECT_NEAR(Channel(p, 0), Channel(clear, 0) * (1.0f - a), 3.0f) << x << ", " << y;
            if (Channel(p, 16) >= 253 && Channel(p, 8) <= 2 && Channel(p, 0) <= 2) ++pureRed;
        }
    EXPECT_GT(pureRed, 0);

    // The pop-up, just added at 85 above the page's top edge.
    int pureGreen = 0;
    for (float y = kPageTop + 85.0f; y < kPageTop + 100.0f; ++y)
        for (float x = 150.0f; x < 230.0f; ++x) {
            const uint32_t p = at(x, y);
            if (Channel(p, 16) <= 2 && std::abs(Channel(p, 8) - 204) <= 2 && Channel(p, 0) <= 2)
                ++pureGreen;
        }
    EXPECT_GT(pureGreen, 0);

    // Lit between the hands (30 to 60 degrees): the dial's own colour.
    const auto dial = kMkdataDialColour;
    for (float reach : {30.0f, 50.0f, 70.0f}) {
        const Point p = Towards(45.0f, reach);
        const uint32_t pixel = at(p.x, p.y);
        SCOPED_TRACE(reach);
        EXPECT_NEAR(Channel(pixel, 16), dial[0], 2);
        EXPECT_NEAR(Channel(pixel, 8), dial[1], 2);
        EXPECT_NEAR(Channel(pixel, 0), dial[2], 2);
    }
    // Under the first shadow (its rims at 12 and 30 degrees round 15): the
    // dial darkened by the pivot's share of black.
    for (float reach : {30.0f, 50.0f}) {
        const Point p = Towards(15.0f, reach);
        const Point centre{std::floor(p.x) + 0.5f, std::floor(p.y) + 0.5f};
        const float black = PivotWeight(centre, Towards(12.0f, 81.0f), Towards(30.0f, 81.0f));
        const uint32_t pixel = at(p.x, p.y);
        SCOPED_TRACE(reach);
        EXPECT_NEAR(Channel(pixel, 16), dial[0] * (1.0f - black), 2.5f);
        EXPECT_NEAR(Channel(pixel, 8), dial[1] * (1.0f - black), 2.5f);
        EXPECT_NEAR(Channel(pixel, 0), dial[2] * (1.0f - black), 2.5f);
    }
}

}  // namespace
