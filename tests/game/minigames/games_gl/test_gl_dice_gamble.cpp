// The dice game's display die drawn by OpenGL in an 800 x 600 window: the
// shop through the game camera, then the die, seen square-on through a
// parallel view of its bounding sphere, in the corner of side 800 / 8 = 100
// at (670, 20). The cube of side 2 fills 2 / (2 sqrt 3) of the corner
// about its centre, in its unlit colour; around it the shop shows through,
// as it is drawn without the die.
// Kept as "dice_display_die_gl.png".

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "framework/scene/scene_xforms.h"
#include "game/minigames/dice_gamble.h"
#include "game/minigames/mini_game_camera.h"
#include "tests/game/minigames/games_gl/gl_mini_game_fixture.h"
#include "tests/support/geezer_gamble_test_seam.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/mini_games_data.h"

namespace dice_gl_test {
namespace {

using namespace games_gl_test;

const RenderTargetRect kCorner = GeezerGamble::DisplayDieCorner(kWidth);

class GlDiceTest : public games_gl_test::GlMiniGameTest {
protected:
    void SetUp() override {
        GlMiniGameTest::SetUp();
        if (HasFatalFailure()) return;
        scene = LoadedScene(1);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        game.reset();
        GlMiniGameTest::TearDown();
    }

    // The frame cleared, then the game's picture.
    std::vector<uint32_t> Draw() {
        return GlMiniGameTest::Draw(game->Camera(), [&] { game->Render(); });
    }

    std::unique_ptr<GeezerGamble> game;
};

TEST_F(GlDiceTest, TheDisplayDieFillsTheMiddleOfItsCorner) {
    game = std::make_unique<GeezerGamble>();
    game->SetScene(scene.get());
    RwXformMatrix look{};
    const RwVec3 eye{0.0f, 60.0f, 0.0f};
    const RwVec3 at{100.0f, 0.0f, 100.0f};
    BuildLookAtMatrix(&look, &eye, &at, nullptr);
    GeezerGambleTestSeam::BetThrough(*game, MiniGames_CreateCamera(look, scene->World()));
    ASSERT_NE(game->Camera(), nullptr);
    RpClump* die = GeezerDie_LoadClump();
    ASSERT_NE(die, nullptr);
    ASSERT_TRUE(GeezerGambleTestSeam::CornerPicture(*game).CreateWithClip(kCorner, 1.0f, 100.0f));

    // The same picture without the die: what must show around it.
    const std::vector<uint32_t> shop = Draw();
    GeezerGambleTestSeam::ShowDisplayDie(*game, die);
    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    ASSERT_EQ(shop.size(), frame.size());
    EXPECT_TRUE(
        test::WriteFramePng((output / "dice_display_die_gl.png").string(), frame, kWidth, kHeight));
    auto pixel = [](const std::vector<uint32_t>& picture, int x, int y) {
        return picture[size_t(y) * size_t(kWidth) + size_t(x)];
    };
    const uint32_t colour = kMkdataDieRgba >> 8;
    const float half = kCorner.width * 0.5f / std::sqrt(3.0f);
    const int cx = kCorner.x + kCorner.width / 2;
    const int cy = kCorner.y + kCorner.width / 2;
    const int inside = int(std::floor(half)) - 2;
    const int outside = int(std::ceil(half)) + 2;
    struct Probe {
        const char* what;
        int x, y;
        bool onDie;
    };
    const Probe probes[] = {
        {"the centre", cx, cy, true},
        {"just inside the left edge", cx - inside, cy, true},
        {"just inside the bottom right", cx + inside, cy + inside, true},
        {"just left of the die", cx - outside, cy, false},
        {"just above the die", cx, cy - outside, false},
        {"the corner's top left", kCorner.x + 1, kCorner.y + 1, false},
        {"outside the corner", kCorner.x - 10, cy, false},
    };
    for (const Probe& p : probes) {
        const uint32_t expected = p.onDie ? colour : pixel(shop, p.x, p.y);
        EXPECT_TRUE(test::RgbNear(pixel(frame, p.x, p.y), expected, 2)) << p.what;
    }
    EXPECT_FALSE(test::RgbNear(pixel(shop, cx, cy), colour, 2));
}

}  // namespace
}  // namespace dice_gl_test
