// New York's rain: off after the first update, then switched at random
// intervals of game time, the sun's flare told each time; never elsewhere.

#include <cmath>

#include "engine/world/clump.h"
#include "framework/scene/scene_model.h"
#include "game/city/ambient_life.h"
#include "tests/game/city/city_fixture.h"

namespace city_test {
namespace {

class CityRainTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        CreateGameSession();
    }
    // The ambient life's flare; the rain's switch sets whether it shows.
    SunFlare& Flare() const { return *city->AmbientLife().Sun().Flare(); }
    void TearDown() override {
        city->Unload();
        DestroyGameSession();
        CityTest::TearDown();
    }
};

TEST_F(CityRainTest, SeattleAndLosAngelesNeverRain) {
    app->frameTime = 1000.0f;
    for (const int id : {0, 1}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(city->Load(id));
        EXPECT_EQ(city->Rain().Model(), nullptr);
        city->AmbientLife().SetSunFlareEnabled(false);
        for (int i = 0; i < 3; ++i) city->Update(1000.0f);
        EXPECT_FALSE(Flare().Enabled());
    }
}

TEST_F(CityRainTest, NewYorksRainStopsAtOnceThenSwitchesAfterItsSpeedScaledInterval) {
    ASSERT_TRUE(city->Load(2));
    ASSERT_NE(city->Rain().Model(), nullptr);
    EXPECT_EQ(city->Rain().Model()->particlesOn, 1);
    GetGame().session->SetSpeed(1);
    app->frameTime = 0.5f;
    city->AmbientLife().SetSunFlareEnabled(false);
    city->Update(0.5f);
    EXPECT_EQ(city->Rain().Model()->particlesOn, 0);
    EXPECT_TRUE(Flare().Enabled());
    for (const int emitting : {1, 0}) {
        const float interval = city->Rain().Timer();
        // 30 + (r & 0xFFFF) x 0.002746624: 30 to 210 seconds.
        EXPECT_GE(interval, 30.0f);
        EXPECT_LE(interval, 210.0f);
        const int frames = int(std::ceil(interval / 5.0f));
        for (int i = 1; i < frames; ++i) city->Update(0.5f);
        EXPECT_EQ(city->Rain().Model()->particlesOn, 1 - emitting);
        EXPECT_EQ(Flare().Enabled(), emitting == 1);
        city->Update(0.5f);
        EXPECT_EQ(city->Rain().Model()->particlesOn, emitting);
        EXPECT_EQ(Flare().Enabled(), emitting == 0);
    }
    // The rain follows the camera at its own offset.
    const RwVec3 at = RwXform_GetWorldMatrix(city->Rain().Model()->clump->xform)->pos;
    const RwVec3 eye = CameraPose().pos;
    EXPECT_NEAR(at.x, eye.x + city->Rain().Offset().x, 1e-3f);
    EXPECT_NEAR(at.y, eye.y + city->Rain().Offset().y, 1e-3f);
    EXPECT_NEAR(at.z, eye.z + city->Rain().Offset().z, 1e-3f);
}

}  // namespace
}  // namespace city_test
