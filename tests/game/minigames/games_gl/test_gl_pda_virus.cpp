// The organiser virus's play drawn by OpenGL in an 800 x 600 window through
// the shop's camera: the organiser picture, the screen area in the virus's
// dark red (55, 0, 0), and the cannon, ship, live targets, a shot and an
// explosion as 48 x 48 sprites in their pictures' solid colours with their
// top-left corners at their places. Kept as "pda_virus_play_gl.png".

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "game/minigames/pda_virus.h"
#include "tests/game/minigames/games_gl/gl_mini_game_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/pda_virus_test_seam.h"
#include "tests/support/rgb_near.h"
#include "tests/support/surface_pixels.h"
#include "tests/support/virus_battle_test_seam.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/mini_games_data.h"

namespace pda_virus_gl_test {
namespace {

using namespace games_gl_test;

constexpr uint32_t kScreenRed = 0x370000;

uint32_t Sprite(int texture) { return kMkdataPdaVirusRgba[texture] >> 8; }

class GlPdaVirusTest : public games_gl_test::GlMenuCameraGameTest {
protected:
    void TearDown() override {
        virus.reset();
        GlMenuCameraGameTest::TearDown();
    }

    std::vector<uint32_t> Draw() {
        return GlMiniGameTest::Draw(camera, [&] { virus->Render(); });
    }
    void Save(const std::vector<uint32_t>& frame, const char* name) const {
        EXPECT_TRUE(test::WriteFramePng((output / name).string(), frame, kWidth, kHeight));
    }

    std::unique_ptr<PdaVirus> virus;
};

TEST_F(GlPdaVirusTest, ThePlayShowsTheScreenAreaAndEverySpriteAtItsPlace) {
    virus = std::make_unique<PdaVirus>();
    virus->SetScene(scene.get());
    ASSERT_TRUE(virus->SetUp(true));
    PdaVirusTestSeam::StartPlaying(*virus);
    VirusBattle& battle = virus->Battle();
    VirusBattleTestSeam::TargetShotDown(battle, 1);
    VirusBattleTestSeam::InFlight(battle, {VirusBattle::kCannonShot, 300.0f, 320.0f, -280.0f, 10});
    VirusBattleTestSeam::InFlight(battle, {VirusBattle::kExplosion, 600.0f, 320.0f, 0.0f, 10});

    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    Save(frame, "pda_virus_play_gl.png");
    auto at = [&](int x, int y) { return frame[size_t(y) * size_t(kWidth) + size_t(x)]; };
    struct Probe {
        const char* what;
        int x, y;
        uint32_t rgb;
    };
    // The cannon at (400, 430), the ship at (400, 80), target k at
    // (80 + 64 (k % 8), 135 + 64 (k / 8)).
    const Probe probes[] = {
        {"the picture left of the screen", 30, 300, Sprite(0)},
        {"the picture below the screen", 400, 560, Sprite(0)},
        {"the screen's top-left corner", 63, 55, kScreenRed},
        {"the screen's bottom-right corner", 735, 504, kScreenRed},
        {"just right of the screen", 739, 300, Sprite(0)},
        {"the cannon", 424, 454, Sprite(1)},
        {"the cannon's top-left pixel", 401, 431, Sprite(1)},
        {"just left of the cannon", 398, 454, kScreenRed},
        {"the ship", 424, 104, Sprite(3)},
        {"the first target", 104, 159, Sprite(6)},
        {"the second target, dead", 168, 159, kScreenRed},
        {"the last target", 80 + 7 * 64 + 24, 135 + 2 * 64 + 24, Sprite(6)},
        {"the cannon's shot", 324, 344, Sprite(5)},
        {"the explosion", 624, 344, Sprite(2)},
        {"between the rows", 104, 135 + 48 + 8, kScreenRed},
    };
    for (const Probe& p : probes) EXPECT_TRUE(test::RgbNear(at(p.x, p.y), p.rgb, 2)) << p.what;
}

}  // namespace
}  // namespace pda_virus_gl_test
