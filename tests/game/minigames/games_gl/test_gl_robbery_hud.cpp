// The robbery's heads-up display drawn by OpenGL in an 800 x 600 window
// through the shop's camera, at fixed values: the robbers bar half full in
// half red, half green, the power bar full in yellow, each in its black
// frame, three plate icons 12 pixels apart and the headshot counter, the
// pictures in their solid colours. Kept as "robbery_hud_gl.png".

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_state.h"
#include "game/minigames/robbery.h"
#include "tests/game/minigames/games_gl/gl_mini_game_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/robbery_test_seam.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/robbery_data.h"

namespace robbery_gl_test {
namespace {

using namespace games_gl_test;

constexpr uint32_t kBlack = 0x000000;

uint32_t Picture(int index) { return kMkdataRobberyRgba[index] >> 8; }

class GlRobberyHudTest : public games_gl_test::GlMenuCameraGameTest {
protected:
    void TearDown() override {
        robbery.reset();
        GlMenuCameraGameTest::TearDown();
    }

    std::vector<uint32_t> Draw() {
        return GlMiniGameTest::Draw(camera, [&] { robbery->Render(); });
    }

    std::unique_ptr<Robbery> robbery;
};

TEST_F(GlRobberyHudTest, TheBarsPlatesAndCounterAtTheirPlaces) {
    robbery = std::make_unique<Robbery>();
    robbery->SetScene(scene.get());
    ASSERT_TRUE(robbery->SetUp(true));
    RobberyTestSeam::PlayShowing(*robbery, 20, 10, 1.0f, 3);
    // The reticle behind the camera is not drawn.
    const RwXformMatrix* eye = RwXform_GetWorldMatrix(camera->object.xform);
    RobberyTestSeam::AimAt(*robbery, RwVec3_Sub(eye->pos, RwVec3_Scale(eye->at, 100.0f)));

    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((output / "robbery_hud_gl.png").string(), frame, kWidth, kHeight));
    auto at = [&](float x, float y) { return frame[size_t(y) * size_t(kWidth) + size_t(x)]; };
    // The places follow the HUD font's measures: h the line height, m the
    // left margin.
    const int previous = Font_Select(RobberyTestSeam::HudFont(*robbery));
    Text_SetScale(1.0f);
    const float h = Text_GetHeight(Unicode::GetText(7430).c_str(), nullptr);
    const float m = Text_GetWidth(Unicode::GetText(7436).c_str());
    const float barX = m + Text_GetWidth(Unicode::GetText(7434).c_str()) + 20.0f;
    Font_Select(previous);
    const float s = Text_GetUiScale();
    const float robbersMid = h + 4.0f + (h - 4.0f) / 2.0f;
    const float powerMid = 2.0f * h + 12.0f + (h - 4.0f) / 2.0f;
    const float platesMid = 3.0f * h + 18.0f + 16.0f * s;
    const float lastPlateRight = m + 24.0f + 32.0f * s;
    const float counterX = m + 32.0f;
    const float counterY = 2.0f * h + 62.0f + 64.0f * s;
    struct Probe {
        const char* what;
        float x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {"the robbers bar's fill, f = 0.5", barX + 50.0f * s, robbersMid, 0x7F7F00},
        {"the robbers bar past its fill", barX + 150.0f * s, robbersMid, kClear},
        {"the robbers bar's frame", barX - 2.0f, robbersMid, kBlack},
        {"the robbers bar's far frame", barX + 200.0f * s + 1.0f, robbersMid, kBlack},
        {"the power bar, full", barX + 50.0f * s, powerMid, 0xFFFF00},
        {"the power bar's end", barX + 100.0f * s - 2.0f, powerMid, 0xFFFF00},
        {"the power bar's far frame", barX + 100.0f * s + 1.0f, powerMid, kBlack},
        {"the first plate", m + 2.0f, platesMid, Picture(4)},
        {"the last plate's right edge", lastPlateRight - 2.0f, platesMid, Picture(4)},
        {"past the last plate", lastPlateRight + 2.0f, platesMid, kClear},
        {"the headshot counter", counterX, counterY, Picture(3)},
        {"the counter's left edge", counterX - 30.0f, counterY, Picture(3)},
        {"left of the counter", counterX - 34.0f, counterY, kClear},
    };
    for (const Probe& p : probes) EXPECT_TRUE(test::RgbNear(at(p.x, p.y), p.rgb, 2)) << p.what;
}

}  // namespace
}  // namespace robbery_gl_test
