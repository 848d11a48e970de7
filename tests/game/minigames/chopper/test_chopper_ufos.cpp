// The target UFOs on their city's path (start, wrap, bob, spin, the break
// into debris and the removal after it) and the intro fleet (its block of
// start points, its sounds, flocking, arrival and hover).

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/angles.h"
#include "engine/plugins/curve.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_names.h"
#include "game/city/city_traffic.h"
#include "game/minigames/chopper_ufos.h"
#include "tests/game/minigames/chopper/chopper_fixture.h"
#include "tools/mkdata/city_life.h"

namespace chopper_test {
namespace {

// A closed square of side 400 on the ground.
CubicSpline Line() {
    const RwVec3 points[] = {{0, 0, 0}, {400, 0, 0}, {400, 0, 400}, {0, 0, 400}};
    CubicSpline path;
    path.BuildSmooth(points, 4, true);
    return path;
}

// Fixture for the saucers on the square path. It owns them in `ufos` and drops them before the
// base tears down, since destroying a saucer takes its clump out of `world` and stops its copy of
// the loop sound.
class TargetUfoTest : public ChopperTest {
protected:
    // A target flying the square path from that parameter at that height.
    TargetUfo& Launch(float parameter, float height) {
        // Held by pointer, so a reference returned earlier stays valid when a later Launch makes
        // the vector grow.
        ufos.push_back(std::make_unique<TargetUfo>());
        TargetUfo& ufo = *ufos.back();
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
        // compile in a function returning a reference.
        EXPECT_TRUE(ufo.Init(ufoFile->FindClump("ufo"), &loop, world));
        // Sets the parameter and height outright, so that tests of the flight don't depend on the
        // random draws StartOnPath makes.
        ufo.FlyPathFrom(Line(), parameter, height, TargetUfo::kPathSpeed);
        return ufo;
    }
    void TearDown() override {
        ufos.clear();
        ChopperTest::TearDown();
    }
    TargetUfos ufos;
};

TEST_F(TargetUfoTest, ThePathIsTheCurrentCitysCarSplineAndNeedsTheFileAndTheCurve) {
    for (int city = 0; city < 3; ++city) {
        // The city's index goes into the first point's x, so the path read back tells which city's
        // file it came from.
        const std::vector<RwVec3> points = {
            {float(city), 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
        ASSERT_TRUE(
            mkdata::WriteSceneFile(DataPath(OnDisk(CarSplineFileName(city))),
                                   mkdata::city::CurveGroup("carspline", points, RP_CURVE_CLOSED)));
    }
    EXPECT_EQ(CarSplineFileName(1), "Cities/Models/obj_city_carsplineLosAngeles.rws");
    for (int city = 0; city < 3; ++city) {
        SCOPED_TRACE(city);
        CubicSpline path;
        ASSERT_TRUE(ChopperUfos_LoadPath(city, &path));
        ASSERT_EQ(path.GetControlPoints().size(), 4u);
        EXPECT_EQ(path.GetControlPoints().front().position.x, float(city));
        EXPECT_TRUE(path.IsLooping());
    }

    CubicSpline path;
    // No city word: "Cities/Models/obj_city_carspline.rws", which is not there.
    EXPECT_FALSE(ChopperUfos_LoadPath(3, &path));
    EXPECT_FALSE(ChopperUfos_LoadPath(-1, &path));
    RemoveData(OnDisk(CarSplineFileName(2)));
    EXPECT_FALSE(ChopperUfos_LoadPath(2, &path));
    // The file for city 0 exists again, but its curve is named "roads" instead of "carspline", so
    // the load must fail on the name and not on a missing file.
    const std::vector<RwVec3> points = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    ASSERT_TRUE(mkdata::WriteSceneFile(DataPath(OnDisk(CarSplineFileName(0))),
                                       mkdata::city::CurveGroup("roads", points, RP_CURVE_CLOSED)));
    EXPECT_FALSE(ChopperUfos_LoadPath(0, &path));
}

// The car spline's points pass the roads' check: one not finite, or further
// out than any city, leaves the game without its path.
TEST_F(TargetUfoTest, APathWithAPointNotFiniteOrFarOutIsNone) {
    // The bad values cover all three axes, and the bad point comes third of four: a check of the
    // first point alone would let it through.
    for (const RwVec3 point : {RwVec3{std::numeric_limits<float>::quiet_NaN(), 0, 0},
                               RwVec3{0, std::numeric_limits<float>::infinity(), 0},
                               RwVec3{0, 0, -1e7f}, RwVec3{2e5f, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << point.x << " " << point.y << " " << point.z);
        const std::vector<RwVec3> points = {{0, 0, 0}, {100, 0, 0}, point, {0, 0, 100}};
        ASSERT_TRUE(
            mkdata::WriteSceneFile(DataPath(OnDisk(CarSplineFileName(0))),
                                   mkdata::city::CurveGroup("carspline", points, RP_CURVE_CLOSED)));
        CubicSpline path;
        EXPECT_FALSE(ChopperUfos_LoadPath(0, &path));
        // The good points before the bad one must not be left behind in the caller's path.
        EXPECT_TRUE(path.GetControlPoints().empty());
    }
}

TEST_F(TargetUfoTest, StartsAtADrawnParameterAndHeightWithItsOwnLoopingSoundInTheWorld) {
    struct Case {
        uint32_t parameterDraw, heightDraw;
        float parameter, height;
    };
    // The expected values follow from the draws as parameter = (draw mod 1000) / 1000 and height =
    // 5 + draw mod 50. So 1234 gives 0.234, and 777 gives 5 + 27 = 32. The last case shows both
    // wrapping to their lowest value.
    const Case cases[] = {
        {0, 0, 0.0f, 5.0f}, {1234, 777, 0.234f, 32.0f}, {999, 49, 0.999f, 54.0f}, {1000, 50, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameterDraw);
        // The order matters: the parameter takes the first draw, the height the second.
        draws() = {c.parameterDraw, c.heightDraw};
        TargetUfo ufo;
        ufo.StartOnPath(Line());
        EXPECT_NEAR(ufo.Parameter(), c.parameter, 1e-6f);
        EXPECT_EQ(ufo.Height(), c.height);
        EXPECT_EQ(ufo.PathSpeed(), 0.002f);
    }

    TargetUfo& ufo = Launch(0.0f, 10.0f);
    EXPECT_EQ(RpClump_GetWorld(ufo.clump), world);
    ASSERT_EQ(loop.copies.size(), 1u);
    EXPECT_EQ(ufo.LoopSound(), loop.copies[0].get());
    EXPECT_TRUE(loop.copies[0]->looped);
    // The shared sound itself stays silent; each saucer plays a copy, so that it can be placed and
    // stopped on its own.
    EXPECT_FALSE(loop.playing);
    ufos.clear();
    // The copy can still be looked at here because `loop.copies` keeps it alive after the saucer
    // has let go of it.
    EXPECT_FALSE(loop.copies[0]->playing);
    EXPECT_EQ(loop.copies[0]->referenceCount, 0);
    EXPECT_EQ(ClumpsIn(world), 0);
}

TEST_F(TargetUfoTest, FliesThePathBobbingAndSpinningAndStartsAgainAfterALap) {
    const CubicSpline path = Line();
    struct Case {
        float start, dt, parameter, bob;
    };
    // A bob of 1 every 0.01 of the parameter: a quarter of one is the top.
    const Case cases[] = {{0.0005f, 1.0f, 0.0025f, 1.0f},
                          {0.0055f, 1.0f, 0.0075f, -1.0f},
                          {0.5f, 0.0f, 0.5f, 0.0f},
                          {0.9999f, 1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        TargetUfo& ufo = Launch(c.start, 20.0f);
        const RwVec3 before = ufo.Position();
        ufo.Fly(c.dt);
        EXPECT_NEAR(ufo.Parameter(), c.parameter, 1e-5f);
        RwVec3 expected{};
        path.Evaluate(c.parameter, &expected);
        // The height replaces the path's own y instead of adding to it; the bob goes on top.
        expected.y = 20.0f + c.bob;
        ExpectNear(ufo.Position(), expected);
        const LoopSound& sound = *static_cast<LoopSound*>(ufo.LoopSound());
        ExpectNear(sound.position, expected);
        // The moving cases last one second, so the distance covered equals the velocity in units a
        // second.
        ExpectNear(sound.velocity, RwVec3_Sub(expected, before));
    }

    // 720 degrees a second about the vertical: half a turn in a quarter second.
    TargetUfo& ufo = Launch(0.25f, 20.0f);
    ufo.Fly(0.25f);
    ExpectNear(RwXform_GetWorldMatrix(ufo.clump->xform)->right, {-1, 0, 0});
    ExpectNear(RwXform_GetWorldMatrix(ufo.clump->xform)->up, {0, 1, 0});
    ufo.Fly(0.25f);
    ExpectNear(RwXform_GetWorldMatrix(ufo.clump->xform)->right, {1, 0, 0});
}

TEST_F(TargetUfoTest, AHitBreaksItIntoNamedPiecesThatLeaveTheVectorOnlyOnceDone) {
    // The second saucer stays whole, to show that clearing away the broken one leaves its
    // neighbour alone.
    TargetUfo& ufo = Launch(0.3f, 30.0f);
    Launch(0.6f, 30.0f);
    // A tenth of a second turns the saucer by 72 degrees, so the comparison of the right axes
    // below would notice debris that failed to take over the rotation.
    ChopperUfos_Update(ufos, 0.1f);
    RpClump* live = ufo.clump;
    const RwXformMatrix at = *RwXform_GetWorldMatrix(live->xform);

    // Without a debris model the break must fail and leave the live clump in place, still in the
    // world.
    EXPECT_FALSE(ufo.Break(nullptr, world));
    EXPECT_EQ(ufo.clump, live);
    EXPECT_EQ(RpClump_GetWorld(live), world);
    ASSERT_TRUE(ufo.Break(ufoFile->FindClump("ufodead"), world));
    EXPECT_STREQ(GetClumpName(ufo.clump), "ufodead");
    EXPECT_EQ(RpClump_GetWorld(ufo.clump), world);
    // Still two clumps: the debris has replaced the live model, and the other saucer is untouched.
    EXPECT_EQ(ClumpsIn(world), 2);
    ExpectNear(RwXform_GetWorldMatrix(ufo.clump->xform)->pos, at.pos);
    ExpectNear(RwXform_GetWorldMatrix(ufo.clump->xform)->right, at.right);
    EXPECT_TRUE(ufo.IsDying());
    EXPECT_EQ(ufo.DebrisCountdown(), 2.0f);
    std::vector<std::string> names;
    for (const auto& [name, piece] : ufo.Debris()) {
        names.push_back(name);
        EXPECT_STREQ(GetXformName(piece->Drawable()->object.xform), name.c_str());
        EXPECT_EQ(RpDrawable_GetWorld(piece->Smoke().GetAtomic()), world) << name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"base", "dome", "ring"}));

    // The pieces fly for about two seconds; the sound plays on meanwhile.
    const float parameter = ufo.Parameter();
    float elapsed = 0.0f;
    // The five second cap ends the loop if the saucer is never done; the upper bound below then
    // fails the test instead of hanging it.
    while (!ufo.IsDone() && elapsed < 5.0f) {
        ChopperUfos_Update(ufos, 0.1f);
        elapsed += 0.1f;
    }
    // Twenty steps of 0.1 make 2.0. The bounds leave room for a step or two more, as rounding in
    // the summed time may delay the end.
    EXPECT_GT(elapsed, 1.95f);
    EXPECT_LT(elapsed, 2.25f);
    // A dying saucer stays where it was hit on the path.
    EXPECT_EQ(ufo.Parameter(), parameter);
    EXPECT_TRUE(ufo.LoopSound()->IsPlaying());
    for (const auto& [name, piece] : ufo.Debris()) EXPECT_FALSE(piece->Smoke().IsEnabled()) << name;
    // The update that finishes the debris keeps the saucer in the vector; the next one erases it.
    // `ufo` dangles from then on, so the checks after that go through `ufos` and the sound's copy.
    ASSERT_EQ(ufos.size(), 2u);

    ChopperUfos_Update(ufos, 0.1f);
    ASSERT_EQ(ufos.size(), 1u);
    EXPECT_FALSE(ufos[0]->IsDying());
    EXPECT_EQ(ClumpsIn(world), 1);
    EXPECT_FALSE(loop.copies[0]->playing);
    EXPECT_EQ(loop.copies[0]->referenceCount, 0);
}

// Fixture for the intro fleet. Its saucers hold pointers to `fleet` and `clock`, so a test steers
// their time by writing `clock`, and the saucers are cleared while both still exist.
class FleetTest : public ChopperTest {
protected:
    void TearDown() override {
        fleet.clear();
        ChopperTest::TearDown();
    }
    // Two fleet UFOs and more at those places, bound for the target,
    // flocking together.
    IntroUfo& Flock(const std::vector<RwVec3>& places, const RwVec3& target = {1000, 0, 0}) {
        for (const RwVec3& place : places) {
            fleet.push_back(std::make_unique<IntroUfo>());
            EXPECT_TRUE(fleet.back()->Init(ufoFile, place, target, nullptr, &clock));
            // Each one gets the vector's address, so those that joined early also see the peers
            // added later.
            fleet.back()->JoinFleet(&fleet);
        }
        return *fleet.front();
    }
    // Starts at 1, not 0, so that an arrival time of 0 can be told apart from a real arrival.
    float clock = 1.0f;
    IntroFleet fleet;
};

TEST_F(FleetTest, NinetyStartPointsInTenByThreeByThreeInTheCamerasAxesEveryEighthHeard) {
    // A camera turned to look along world x.
    const FleetLayout layout{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {1000, 20, 2000}, {0, 50, 0}};
    ASSERT_TRUE(ChopperUfos_BuildFleet(layout, ufoFile, &loop, &clock, &fleet));
    ASSERT_EQ(fleet.size(), size_t(kFleetSize));
    auto at = [&](int i) { return fleet[size_t(i)]->Position(); };
    // origin - right x 400 - up x 50 - forward x 600.
    ExpectNear(at(0), {400, -30, 2400});
    // The index runs along right first (10), then up (3), then forward (3), 100 units apart.
    // Number 89 is 9, 2 and 2 steps along: z 2400 - 900 = 1500, y -30 + 200 = 170, x 400 - 200 =
    // 200, as forward is counted backwards.
    ExpectNear(RwVec3_Sub(at(1), at(0)), {0, 0, -100});
    ExpectNear(RwVec3_Sub(at(10), at(0)), {0, 100, 0});
    ExpectNear(RwVec3_Sub(at(30), at(0)), {-100, 0, 0});
    ExpectNear(at(89), {200, 170, 1500});

    int heard = 0;
    for (int i = 0; i < kFleetSize; ++i) {
        const IntroUfo& ufo = *fleet[size_t(i)];
        EXPECT_EQ(ufo.LoopSound() != nullptr, i % 8 == 0) << i;
        heard += ufo.LoopSound() ? 1 : 0;
        EXPECT_EQ(ufo.Fleet(), &fleet);
        EXPECT_EQ(ufo.Clock(), &clock);
        // Each target lies 200 units from the observer, on a sphere round it.
        const RwVec3 off = RwVec3_Sub(ufo.Target(), layout.observer);
        EXPECT_NEAR(RwVec3_Length(&off), 200.0f, 1e-2f) << i;
        EXPECT_EQ(RpClump_GetWorld(ufo.clump), nullptr);
        // Lying flat: its up axis along the world's z.
        EXPECT_NEAR(std::fabs(RwXform_GetWorldMatrix(ufo.clump->xform)->up.z), 1.0f, 1e-4f);
    }
    // Numbers 0, 8, 16 up to 88 make twelve.
    EXPECT_EQ(heard, 12);
    ASSERT_EQ(loop.copies.size(), 12u);
    const LoopSound& copy = *loop.copies[0];
    EXPECT_TRUE(copy.looped);
    EXPECT_EQ(copy.volume, 1.0f);
    EXPECT_EQ(copy.farDistance, 800.0f);
    EXPECT_EQ(copy.nearDistance, 150.0f);

    // With the model gone, a failed build must also empty the fleet left from the first one.
    ufoFile->clumpMap.erase("ufo");
    EXPECT_FALSE(ChopperUfos_BuildFleet(layout, ufoFile, &loop, &clock, &fleet));
    EXPECT_TRUE(fleet.empty());
}

TEST_F(FleetTest, CrowdedTheSpeedHalvesDownTo50AloneItDoublesUpTo200) {
    // One peer inside five radii, another within 200.
    IntroUfo& ufo = Flock({{0, 0, 0}, {0.5f, 0, 0}, {150, 0, 0}});
    // Makes sure that five radii are more than 1 unit, so the peer at 0.5 really counts as
    // crowding.
    ASSERT_GT(ufo.Radius(), 0.2f);
    // From 200 the speed halves to 100, then 50, and is held there.
    for (float expected : {100.0f, 50.0f, 50.0f}) {
        ufo.Flock();
        EXPECT_EQ(ufo.CruiseSpeed(), expected);
    }
    // The peers moved 400 on: beyond 200 units, it is alone.
    const RwVec3 away{400, 0, 0};
    // Starts at 1 to leave the saucer under test where it is; the peers end up 400.5 and 550 away.
    for (size_t i = 1; i < fleet.size(); ++i)
        RwXform_Translate(fleet[i]->clump->xform, &away, RW_COMBINE_POST);
    for (float expected : {100.0f, 200.0f, 200.0f}) {
        ufo.Flock();
        EXPECT_EQ(ufo.CruiseSpeed(), expected);
    }
}

TEST_F(FleetTest, FliesAtItsSpeedUntilWithin127OfItsTargetThenBobs10EveryPiSeconds) {
    // 140 away: the first step ends 120 from it.
    IntroUfo& ufo = Flock({{0, 0, 0}}, {140, 0, 0});
    // At 200 units a second a tenth of a second covers 20. The distance is tested before the move,
    // so ending 120 away doesn't yet count as an arrival.
    ufo.Update(0.1f);
    ExpectNear(ufo.Position(), {20, 0, 0}, 1e-2f);
    EXPECT_EQ(ufo.ArrivalTime(), 0.0f);

    ufo.Update(0.1f);
    // This update finds it within 127 and notes the clock and the place, yet still flies its 20
    // units. The hover then starts from the noted place at x 20, not from 40.
    EXPECT_EQ(ufo.ArrivalTime(), 1.0f);
    ExpectNear(ufo.HoverBase(), {20, 0, 0}, 1e-2f);
    ExpectNear(ufo.Position(), {40, 0, 0}, 1e-2f);

    const RwVec3 base = ufo.HoverBase();
    struct Case {
        float clock, lift;
    };
    // The lift is 10 times the sine of the time since arrival: 10 at pi/2, 5 at pi/6. Just before
    // pi it is about 0.01, within the tolerance.
    const Case cases[] = {
        {1.0f + kPi / 2, 10.0f}, {1.0f + kPi / 6, 5.0f}, {1.0f + kPi - 0.001f, 0}};
    for (const Case& c : cases) {
        // The hover follows the clock, not the step passed to Update.
        clock = c.clock;
        ufo.Update(0.05f);
        ExpectNear(ufo.Position(), {base.x, base.y + c.lift, base.z}, 2e-2f);
    }
    // At pi it starts again from where it is.
    clock = 1.0f + kPi;
    ufo.Update(0.05f);
    EXPECT_EQ(ufo.ArrivalTime(), clock);
    const RwVec3 again = ufo.HoverBase();
    // Half of pi after the restart it is at the top again, measured from the new base and the new
    // arrival time.
    clock += kPi / 2;
    ufo.Update(0.05f);
    ExpectNear(ufo.Position(), {again.x, again.y + 10.0f, again.z}, 2e-2f);
}

}  // namespace
}  // namespace chopper_test
