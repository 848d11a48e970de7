// The sun's light by the game hour: the colours at noon and at night, no
// jump at the switch hours, the day's wrap, and a city without a sun path
// keeping its own light named "sun".

#include <strings.h>

#include <cmath>

#include "engine/core/xform.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_names.h"
#include "tests/game/city/life/life_fixture.h"

namespace life_test {
namespace {

// Session time is in seconds, so an hour of the day is multiplied by this before SetTime: noon is
// 43200.
constexpr float kHour = 3600.0f;

// Alpha is not compared. The text given in what tells a failure message which colour was off.
void ExpectColour(const RwColourF& c, float r, float g, float b, const char* what) {
    EXPECT_NEAR(c.red, r, 1e-5f) << what;
    EXPECT_NEAR(c.green, g, 1e-5f) << what;
    EXPECT_NEAR(c.blue, b, 1e-5f) << what;
}

TEST(SunLighting, NoColourJumpsAtTheSwitchHours) {
    const auto near = [](const RwColourF& a, const RwColourF& b) {
        return std::fabs(a.red - b.red) < 0.01f && std::fabs(a.green - b.green) < 0.01f &&
               std::fabs(a.blue - b.blue) < 0.01f;
    };
    // Each hour is sampled 0.0005 h to either side, so the two samples lie 0.001 h, or 3.6 game
    // seconds, apart. A ramp that meets at the switch barely moves in that time, while a step of
    // 0.01 or more in a channel fails.
    for (const float hour : {5.3f, 5.5f, 6.5f, 17.5f, 18.5f, 18.7f}) {
        SCOPED_TRACE(hour);
        const SunLighting before = SunLighting_AtHour(hour - 0.0005f);
        const SunLighting after = SunLighting_AtHour(hour + 0.0005f);
        EXPECT_TRUE(near(before.sun, after.sun));
        EXPECT_TRUE(near(before.ambient, after.ambient));
        EXPECT_TRUE(near(before.sky, after.sky));
        EXPECT_NEAR(before.glare, after.glare, 0.01f);
    }
}

using CitySunTest = LifeTest;

TEST_F(CitySunTest, NoonIsWhiteUnderADeepSkyAndNightIsDark) {
    ASSERT_TRUE(city->Load(0));
    struct Case {
        float hour;
        float sun, ambient;
        RwColour32 clear;
        float glare;
    };
    // The single sun value is expected in all three channels, which makes the light white at noon
    // and black at 3:00. The ambient value is checked on red alone.
    const Case cases[] = {{12.0f, 1.0f, 0.5f, {0, 191, 255, 0}, 0.5f},
                          {3.0f, 0.0f, 0.0240195f, {12, 12, 61, 0}, 0.0f}};
    const CitySun& sun = Life().Sun();
    ASSERT_NE(sun.SunLight(), nullptr);
    ASSERT_NE(sun.AmbientLight(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        Session().SetTime(c.hour * kHour);
        // The time must be set first: an update of zero length still brings the lights, the clear
        // colour and the glare to the session's hour.
        Life().Update(0.0f);
        ExpectColour(sun.SunLight()->colour, c.sun, c.sun, c.sun, "sun");
        EXPECT_NEAR(sun.AmbientLight()->colour.red, c.ambient, 1e-6f);
        const RwColour32 clear = app->clearColour;
        EXPECT_EQ(clear.red, c.clear.red);
        EXPECT_EQ(clear.green, c.clear.green);
        EXPECT_EQ(clear.blue, c.clear.blue);
        EXPECT_EQ(clear.alpha, 0);
        // Exact comparison works here because 0.5 and 0 have exact float values.
        EXPECT_EQ(sun.Flare()->Glare(), c.glare);
    }
    // The light looks from its place on the path at the city's middle.
    Session().SetTime(12.0f * kHour);
    Life().Update(0.0f);
    const RwXformMatrix* m = RwXform_GetWorldMatrix(sun.SunLight()->object.xform);
    const float length = std::sqrt(RwVec3_Dot(m->pos, m->pos));
    ASSERT_GT(length, 0.0f);
    // With the position scaled to unit length, a dot product of -1 means the view axis points
    // straight back at the origin. The length is asserted above zero first, as it is the divisor.
    EXPECT_NEAR(RwVec3_Dot(m->at, m->pos) / length, -1.0f, 1e-4f);
}

TEST_F(CitySunTest, DayThreeAtSevenLightsAsDayOneAtSeven) {
    ASSERT_TRUE(city->Load(0));
    const CitySun& sun = Life().Sun();
    struct Seen {
        RwColourF light;
        RwColour32 clear;
        RwVec3 place;
        float day;
    };
    // The values are copied out, so the second call cannot overwrite what the first one saw.
    const auto at = [&](float t) {
        Session().SetTime(t);
        Life().Update(0.0f);
        return Seen{sun.SunLight()->colour, app->clearColour,
                    RwXform_GetWorldMatrix(sun.SunLight()->object.xform)->pos, sun.DayFraction()};
    };
    const Seen first = at(7.0f * kHour);
    // Two whole days plus seven hours is 198000 s, against 25200 s for the first sample.
    const Seen third = at(2.0f * 86400.0f + 7.0f * kHour);
    EXPECT_NEAR(third.day, first.day, 1e-5f);
    ExpectColour(third.light, first.light.red, first.light.green, first.light.blue, "sun");
    EXPECT_EQ(third.clear.green, first.clear.green);
    EXPECT_EQ(third.clear.red, first.clear.red);
    EXPECT_NEAR(third.place.x, first.place.x, 0.05f);
    EXPECT_NEAR(third.place.y, first.place.y, 0.05f);
    EXPECT_NEAR(third.place.z, first.place.z, 0.05f);
}

TEST_F(CitySunTest, WithoutASunPathTheFilesLightNamedSunIsKeptAsItIs) {
    RWSfile* file = RWSfile::Load("Cities/Models/wld_city_seattle.rws", 0);
    ASSERT_NE(file, nullptr);
    // The path is taken out of the loaded file before the city loads, and this reference is held
    // to the end, so the city builds from the altered file.
    file->curveMap.erase("sunspline");
    RpLight* light = RpLight_Create(RP_LIGHT_DIRECTIONAL);
    RwXform* frame = RwXform_Create();
    // The capital letter matters: the light is still found, so the name is matched without regard
    // to case.
    SetXformName(frame, "Sun");
    RwAttachable_SetXform(&light->object, frame);
    const RwColourF colour{0.25f, 0.5f, 0.75f, 1.0f};
    RpLight_SetColour(light, &colour);
    RpWorld_AddLight(file->worlds.front(), light);

    ASSERT_TRUE(city->Load(0));
    const CitySun& sun = Life().Sun();
    EXPECT_EQ(sun.SunLight(), light);
    EXPECT_EQ(sun.AmbientLight(), nullptr);
    EXPECT_EQ(city->AmbientLife().GetSunLight(), light);
    Session().SetTime(12.0f * kHour);
    Life().Update(0.0f);
    // A sun driven by a path would be 1, 1, 1 at noon. Three unequal channels show that the update
    // wrote nothing to this light.
    ExpectColour(light->colour, 0.25f, 0.5f, 0.75f, "kept");
    const RwColour32 clear = app->clearColour;
    // The clear colour also differs from the 0, 191, 255, 0 of a noon with a path, so no sky
    // colour was applied.
    EXPECT_EQ(clear.red, 239);
    EXPECT_EQ(clear.green, 243);
    EXPECT_EQ(clear.blue, 221);
    EXPECT_EQ(clear.alpha, 255);
    city->Unload();
    // The world's light outlives the city's sun.
    EXPECT_EQ(RpLight_GetWorld(light), file->worlds.front());
    // The light leaves the world and lets go of its frame before either is destroyed, so nothing
    // keeps a pointer to freed memory. The file's reference goes last because its world held the
    // light.
    RpWorld_RemoveLight(file->worlds.front(), light);
    RwAttachable_SetXform(&light->object, nullptr);
    RpLight_Destroy(light);
    RwXform_Destroy(frame);
    file->Release();
}

TEST_F(CitySunTest, ASunPathsLightsAreTheSunsOwnAndLeaveWithIt) {
    ASSERT_TRUE(city->Load(0));
    RpLight* made = Life().Sun().SunLight();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(RpLight_GetWorld(made), city->World());
    EXPECT_EQ(RpLight_GetWorld(Life().Sun().AmbientLight()), city->World());
    // The two are the sun and the ambient light, both made for the path.
    EXPECT_EQ(WorldLights(), 2);
    Life().Release();
    // The city is still loaded here, so the lights left through the release and not through an
    // unload. The pointer in made is not used after this.
    EXPECT_EQ(WorldLights(), 0);
    EXPECT_EQ(Life().Sun().Flare(), nullptr);
}

}  // namespace
}  // namespace life_test
