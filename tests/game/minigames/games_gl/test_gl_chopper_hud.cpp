// The chopper game's heads-up display drawn by OpenGL in an 800 x 600
// window through the menu camera, at fixed values: the radar with its sweep
// turned half round, three UFO dots (one clamped to the radar's edge), the
// health bar at 0.5 (yellow) in its frame and the green "38" of 37.2 s left
// centred at the bottom. The pictures are the generated solid colours, the
// timer the generated glyphs. Kept as "chopper_hud_gl.png".

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/app/text_table.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_state.h"
#include "game/minigames/chopper_game.h"
#include "tests/game/minigames/games_gl/gl_mini_game_fixture.h"
#include "tests/support/chopper_game_test_seam.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/chopper_data.h"

namespace chopper_gl_test {
namespace {

using namespace games_gl_test;

constexpr float kH = float(kHeight);
constexpr float kW = float(kWidth);

// The radar, the enemy dot and the sweep as 0xRRGGBB.
uint32_t Picture(int index) { return kMkdataChopperRgba[index] >> 8; }

class GlChopperHudTest : public GlMenuCameraGameTest {
protected:
    void TearDown() override {
        game.reset();
        if (ufoFile) ufoFile->Release();
        GlMenuCameraGameTest::TearDown();
    }

    std::unique_ptr<ChopperGame> game;
    RWSfile* ufoFile = nullptr;
};

TEST_F(GlChopperHudTest, TheRadarDotsBarAndTimerAtTheirPlaces) {
    game = std::make_unique<ChopperGame>();
    RwTex* radarPicture = RwTex_Read("MiniGames/Textures/tex_mini_radar", nullptr);
    RwTex* dotPicture = RwTex_Read("MiniGames/Textures/tex_mini_enemydot", nullptr);
    RwTex* sweepPicture = RwTex_Read("MiniGames/Textures/tex_mini_radarsweep", nullptr);
    const int timerFont = Font_Load("Misc/Textures/tx8_font_impact59");
    ChopperGameTestSeam::GiveTheHud(*game, radarPicture, dotPicture, sweepPicture, timerFont);
    ASSERT_TRUE(radarPicture && dotPicture && sweepPicture);
    ASSERT_NE(timerFont, 0);
    ufoFile = RWSfile::Load("MiniGames/Models/obj_mini_ufo.rws", 0);
    ASSERT_NE(ufoFile, nullptr);

    // The helicopter at P facing +z: its right axis is +x.
    const RwVec3 p{40.0f, 30.0f, -60.0f};
    const RwVec3 ahead{p.x, p.y, p.z + 1.0f};
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix heading{};
    BuildLookAtMatrix(&heading, &p, &ahead, &up);
    ChopperGameTestSeam::PlaceTheRadar(*game, heading);
    // A dot is at (128 - dx x 0.36, H - 132 - dz x 0.36), the offset cut
    // to 300 first; 5 x 5.
    const RwVec3 offsets[] = {
        {-100.0f, 5.0f, 0.0f}, {0.0f, -20.0f, 250.0f}, {30.0f, 0.0f, -1000.0f}};
    for (const RwVec3& d : offsets) {
        auto ufo = std::make_unique<TargetUfo>();
        ASSERT_TRUE(ufo->Init(ufoFile->FindClump("ufo"), nullptr, nullptr));
        const RwVec3 at = RwVec3_Add(p, d);
        RwXform_Translate(ufo->clump->xform, &at, RW_COMBINE_REPLACE);
        game->Targets().push_back(std::move(ufo));
    }
    ChopperGameTestSeam::LeaveHealth(*game, 0.5f);
    ChopperGameTestSeam::LeaveSeconds(*game, 37.2f);
    // The sweep lies left of and above the centre.
    ChopperGameTestSeam::TurnTheSweep(*game, 180.0f);

    const std::vector<uint32_t> frame = GlMiniGameTest::Draw(camera, [&] {
        if (!RwCamera_BeginUpdate(camera)) return;
        game->DrawHud(camera);
        RwCamera_EndUpdate(camera);
    });
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((output / "chopper_hud_gl.png").string(), frame, kWidth, kHeight));
    auto at = [&](float x, float y) { return frame[size_t(y) * size_t(kWidth) + size_t(x)]; };

    const uint32_t radar = Picture(0);
    const uint32_t dot = test::RgbOver(Picture(1), radar, 128);
    const uint32_t frameBack = test::RgbOver(0x000000, kClear, 128);
    const uint32_t yellow = test::RgbOver(0xFFFF00, frameBack, 128);
    // Dots: (164, H - 132), (128, H - 222), and the far one cut to 300:
    // (-9.0, 299.9) x 0.36 truncated to (-3, 107).
    struct Probe {
        const char* what;
        float x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {"the radar", 20.0f, kH - 250.0f, radar},
        {"the radar's right edge", 256.0f, kH - 250.0f, radar},
        {"right of the radar", 260.0f, kH - 250.0f, kClear},
        {"the sweep", 70.0f, kH - 164.0f, test::RgbOver(Picture(2), radar, 128)},
        {"right of the sweep's corner", 134.0f, kH - 164.0f, radar},
        {"the dot to the right", 166.0f, kH - 130.0f, dot},
        {"past that dot", 171.0f, kH - 130.0f, radar},
        {"the dot ahead", 130.0f, kH - 220.0f, dot},
        {"the far dot behind", 127.0f, kH - 23.0f, dot},
        {"beside the far dot", 122.0f, kH - 23.0f, radar},
        {"the bar's frame above the fill", 130.0f, kH - 400.0f, frameBack},
        {"the bar's frame beside the fill", 111.0f, kH - 300.0f, frameBack},
        {"the fill, health 0.5", 130.0f, kH - 300.0f, yellow},
        {"the fill's top row", 130.0f, kH - 368.0f, yellow},
        {"the row above the fill", 130.0f, kH - 369.0f, frameBack},
        {"the fill's bottom row", 130.0f, kH - 271.0f, yellow},
        {"left of the bar", 108.0f, kH - 300.0f, kClear},
    };
    for (const Probe& probe : probes)
        EXPECT_TRUE(test::RgbNear(at(probe.x, probe.y), probe.rgb, 2)) << probe.what;

    // "38" in green, centred, its line's foot on the window's bottom: green
    // glyph pixels inside its box, none in the strips beside it.
    const int previous = Font_Select(game->TimerFont());
    Text_SetScale(1.0f);
    const std::u16string shown = Unicode::GetText(9732, 38);
    const float w = Text_GetWidth(shown.c_str());
    const float h = Text_GetHeight(shown.c_str(), nullptr);
    Font_Select(previous);
    ASSERT_EQ(shown, u"38");
    const float left = kW / 2.0f - w / 2.0f;
    auto green = [&](float x0, float x1) {
        int count = 0;
        for (float y = kH - h; y < kH; ++y)
            for (float x = x0; x < x1; ++x) count += test::RgbWithin(at(x, y), 0x00FF00, 2);
        return count;
    };
    EXPECT_GT(green(left, left + w), int(w * h / 20.0f));
    EXPECT_EQ(green(left - 20.0f, left - 1.0f), 0);
    EXPECT_EQ(green(left + w + 1.0f, left + w + 20.0f), 0);
}

}  // namespace
}  // namespace chopper_gl_test
