// The letterbox of a game's cut-scene 2 s after it began and the fade to
// black at alpha 128, drawn by OpenGL in an 800 x 600 window over the clear
// colour: the bars are black, the picture between them the clear colour
// darkened by the fade. The frame is written as "mini_game_bars_gl.png"
// beside the test program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/main_framework.h"
#include "game/minigames/mini_game.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tests/support/gl/gl_window.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;

class BareGame : public MiniGameFrame {
public:
    bool Update(float) override { return true; }
    bool Render() override { return true; }
    bool IsFinished() override { return false; }
};

class GlLetterboxTest : public test::GlMenuFixture {
protected:
    GlLetterboxTest() : GlMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(StartToolkit());
        StartApplication(std::make_unique<test::GlWindowVideo>(engine.camera, kWidth, kHeight));
    }
};

TEST_F(GlLetterboxTest, BarsAfterTwoSecondsUnderAHalfFade) {
    BareGame game;
    app->totalTime = 12.0f;
    // 255 / 10 s x 5 s = 127.5, which rounds to 128.
    app->frameTime = 5.0f;
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(RwCamera_BeginUpdate(engine.camera));
    game.DrawLetterbox(engine.camera, 10.0f);
    EXPECT_FALSE(game.FadeOut(engine.camera, 10.0f));
    RwCamera_EndUpdate(engine.camera);
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "mini_game_bars_gl.png").string(), frame, kWidth, kHeight));

    const float bar = (float(kHeight) - float(kWidth) * MiniGameFrame::kBarAspect) / 2.0f;
    const auto darkened = [](uint32_t rgb, int shift) {
        const int c = int(rgb >> shift & 0xFF);
        return uint32_t(c * (255 - 128) / 255.0f + 0.5f) << shift;
    };
    const uint32_t faded = darkened(test::kFrameClearRgb, 16) | darkened(test::kFrameClearRgb, 8) |
                           darkened(test::kFrameClearRgb, 0);
    const auto expected = [&](int32_t, int32_t y) -> uint32_t {
        const float centre = float(y) + 0.5f;
        if (std::abs(centre - bar) < test::kFrameMargin ||
            std::abs(centre - (float(kHeight) - bar)) < test::kFrameMargin)
            return test::kAnyPixel;
        if (centre < bar || centre > float(kHeight) - bar) return 0x000000;
        return faded;
    };
    int misses = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t want = expected(x, y);
            if (want == test::kAnyPixel) continue;
            const uint32_t got = frame[size_t(y * kWidth + x)];
            for (int shift : {16, 8, 0}) {
                const int d = int(got >> shift & 0xFF) - int(want >> shift & 0xFF);
                if ((d > 2 || d < -2) && ++misses <= 5)
                    ADD_FAILURE() << x << ", " << y << ": " << std::hex << got << " not " << want;
            }
        }
    EXPECT_EQ(misses, 0);
}

}  // namespace
