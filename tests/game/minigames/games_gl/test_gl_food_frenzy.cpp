// The food frenzy's console drawn by OpenGL in an 800 x 600 window through
// the game's camera: the console picture in its solid colour along the
// bottom left, 256 x 106, and the selector over the second slot at alpha
// 200, blended over it. Kept as "food_frenzy_console_gl.png".

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "game/minigames/food_frenzy.h"
#include "tests/game/minigames/games_gl/gl_mini_game_fixture.h"
#include "tests/support/food_frenzy_test_seam.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/counter_games_data.h"

namespace food_frenzy_gl_test {
namespace {

using namespace games_gl_test;

constexpr int kSelectorAlpha = 200;

uint32_t Rgb(uint32_t rgba) { return rgba >> 8; }

// The selector over the console at its alpha, channel by channel.
uint32_t Blended() {
    const uint32_t top = Rgb(kMkdataFrenzySelectorRgba);
    const uint32_t under = Rgb(kMkdataFrenzyConsoleRgba);
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const int a = int((top >> shift) & 0xFF);
        const int b = int((under >> shift) & 0xFF);
        const int c = (a * kSelectorAlpha + b * (255 - kSelectorAlpha) + 127) / 255;
        out |= uint32_t(c) << shift;
    }
    return out;
}

class GlFoodFrenzyTest : public games_gl_test::GlMenuCameraGameTest {
protected:
    void TearDown() override {
        frenzy.reset();
        GlMenuCameraGameTest::TearDown();
    }

    std::unique_ptr<FoodFrenzy> frenzy;
};

TEST_F(GlFoodFrenzyTest, TheConsoleLiesBottomLeftWithTheSelectorBlendedOverItsSlot) {
    frenzy = std::make_unique<FoodFrenzy>();
    frenzy->SetScene(scene.get());
    // The game releases both pictures.
    RwTex* consolePicture = RwTex_Read("MiniGames/Textures/tx1_fff_console", nullptr);
    RwTex* selectorPicture = RwTex_Read("MiniGames/Textures/tx1_fff_selector", nullptr);
    FoodFrenzyTestSeam::PlayWithConsole(*frenzy, camera, consolePicture, selectorPicture, 1);
    ASSERT_NE(consolePicture, nullptr);
    ASSERT_NE(selectorPicture, nullptr);

    const std::vector<uint32_t> frame = Draw(camera, [&] { frenzy->Render(); });
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(test::WriteFramePng((output / "food_frenzy_console_gl.png").string(), frame, kWidth,
                                    kHeight));
    auto at = [&](int x, int y) { return frame[size_t(y) * size_t(kWidth) + size_t(x)]; };
    const uint32_t console = Rgb(kMkdataFrenzyConsoleRgba);
    // The console from (0, 494) to (256, 600); the selector from
    // (1 x 75 + 18, 600 - 86) = (93, 514), 69 x 69.
    const struct {
        const char* what;
        int x, y;
        uint32_t rgb;
    } probes[] = {
        {"the console's top-left pixel", 0, 494, console},
        {"the console left of the selector", 60, 550, console},
        {"the console right of the selector", 200, 550, console},
        {"the console's bottom-right pixel", 255, 599, console},
        {"the console above the selector", 120, 505, console},
        {"the selector's top-left pixel", 93, 514, Blended()},
        {"the selector", 127, 548, Blended()},
        {"the selector's bottom-right pixel", 161, 582, Blended()},
        {"just below the selector", 127, 584, console},
        {"above the console", 128, 480, kClear},
        {"right of the console", 300, 550, kClear},
    };
    for (const auto& p : probes) EXPECT_TRUE(test::RgbNear(at(p.x, p.y), p.rgb, 2)) << p.what;
}

}  // namespace
}  // namespace food_frenzy_gl_test
