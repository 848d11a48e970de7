// Airliners, trains and boats: their start places and counts on the
// generated city, the wrap of the spline parameter, the game speed, the
// boats' sway and wakes, and what a missing model, file or path leaves.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/im3d.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "game/city/ambient_round.h"
#include "tests/game/city/life/life_fixture.h"
#include "tests/support/sk_car_test_seam.h"
#include "tools/mkdata/scene_writers.h"

namespace life_test {
namespace {

// Checks the ambient movers from the arithmetic up: rounding, the wrap of the path parameter and
// the wake's strip are tried alone, then a loaded city is stepped with Update and its movers are
// read back through Life. MoversTest loads the city in SetUp, so a test that changes models or
// splines has to load it again to see the effect. References to movers are held across updates and
// fetched anew after a load. Movement scales with the session's speed factor.
TEST(AmbientRound, AddingInSinglePrecisionRoundsTo256thsBeforeTruncating) {
    struct Case {
        float value;
        // 190.99 is 48893.44 parts of 256, which rounds to 48893, or 190.988, and truncates to
        // 190. 190.99985 is 48895.96 parts, which rounds to 48896, exactly 191. A value just below
        // zero rounds to zero first.
        int expected;
    };
    // 0.749019 x 255 is noon's green: 190.99985 becomes 191.
    const Case cases[] = {{0.749019f * 255.0f, 191},
                          {190.99f, 190},
                          {0.0f, 0},
                          {255.0f, 255},
                          {12.25f, 12},
                          {-0.0001f, 0}};
    for (const Case& c : cases) EXPECT_EQ(TruncateRounded(c.value), c.expected) << c.value;
}

TEST(PathMoverAdvance, TheParameterWrapsBackIntoTheUnitRange) {
    struct Case {
        float t, speed, dt, expected;
    };
    // 0.2 + 0.01 x 250 = 2.7 passes the end twice, so taking off a single lap would not do. 0.99 +
    // 0.01 lands on the end itself and has to give 0, not 1.
    const Case cases[] = {{0.999f, 0.005f, 1.0f, 0.004f},
                          {0.5f, 0.005f, 10.0f, 0.55f},
                          {0.99f, 0.01f, 1.0f, 0.0f},
                          {0.2f, 0.01f, 250.0f, 0.7f}};
    for (const Case& c : cases) {
        const float t = PathMover_Advance(c.t, c.speed, c.dt);
        EXPECT_NEAR(t, c.expected, 1e-5f) << c.t << " + " << c.speed << " x " << c.dt;
        // The tolerance above would accept a value a shade below 0; the range check does not.
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 1.0f);
    }
}

// Points are pushed in the order of their number, which is also stored in v, so v tells which
// points a trail has kept.
WakeTrail TrailOf(int points) {
    WakeTrail trail;
    for (int i = 0; i < points; ++i)
        trail.Push({RwVec3{float(i), 0.0f, 0.0f}, RwVec3{0.0f, 0.0f, 1.0f}, float(i)});
    return trail;
}

TEST(WakeTrail, KeepsTheTwentyNewestNewestFirst) {
    const WakeTrail trail = TrailOf(25);
    ASSERT_EQ(trail.Count(), 20);
    // Of the points 0 to 24 the first five have dropped out: index 0 is the last one pushed, 24,
    // and index 19 is point 5.
    EXPECT_EQ(trail.At(0).v, 24.0f);
    EXPECT_EQ(trail.At(19).v, 5.0f);
}

TEST(WakeStrip, OnePointDrawsNothingAndNPointsMakeOneStripOfThreeNVertices) {
    // Room for a full trail of 20: 60 vertices and 140 indices, of which 7 x 20 - 8 = 132 are
    // used.
    RwInstantVertex vertices[3 * WakeTrail::kCapacity];
    uint16_t indices[7 * WakeTrail::kCapacity];
    EXPECT_FALSE(WakeStrip_Build(TrailOf(1), vertices, indices));
    for (const int n : {2, 3, 20}) {
        SCOPED_TRACE(n);
        const WakeTrail trail = TrailOf(n);
        ASSERT_TRUE(WakeStrip_Build(trail, vertices, indices));
        ASSERT_EQ(WakeStrip_Vertices(n), 3 * n);
        ASSERT_EQ(WakeStrip_Indices(n), 7 * n - 8);
        std::vector<uint16_t> expected;
        // Two neighbouring rows of three vertices take six indices, and one more repeats the last
        // index before the next pair: 6(n - 1) + (n - 2) = 7n - 8. For n = 3 that is 0 3 1 4 2 5,
        // 5, 3 6 4 7 5 8, which is 13.
        for (int k = 0; k + 1 < n; ++k) {
            for (int offset : {0, 3, 1, 4, 2, 5}) expected.push_back(uint16_t(3 * k + offset));
            if (k + 2 < n) expected.push_back(uint16_t(3 * k + 5));
        }
        EXPECT_EQ(std::vector<uint16_t>(indices, indices + WakeStrip_Indices(n)), expected);
        for (int k = 0; k < n; ++k) {
            const WakePoint& point = trail.At(k);
            // The distance from the middle to either edge grows with age: 1.5 at the newest point,
            // 1.5 + 0.7 x 19 = 14.8 at the oldest of twenty.
            const float width = 1.5f + 0.7f * float(k);
            // A quarter cosine from the newest point to the oldest: with n = 3 the middle point
            // gets 255 x 0.7071 = 180.3, so 180. The clamp is needed because the cosine of a
            // single precision quarter turn can come out just below zero, which must not reach the
            // unsigned conversion.
            const uint32_t alpha = uint32_t(TruncateRounded(
                255.0f * std::max(std::cos(float(k) * kHalfPi / float(n - 1)), 0.0f)));
            for (int i = 0; i < 3; ++i) {
                const RwInstantVertex& v = vertices[3 * k + i];
                // The trail's second vector is the z axis, so the three vertices spread along z
                // and keep the point's x.
                EXPECT_NEAR(v.position.z, float(i - 1) * width, 1e-5f);
                EXPECT_EQ(v.position.x, point.position.x);
                EXPECT_NEAR(v.position.y, 0.1f, 1e-6f);
                // The edges are white with no alpha, so the wake fades to both sides and just the
                // middle vertex carries the age.
                EXPECT_EQ(v.colour, i == 1 ? (alpha << 24) | 0xFFFFFFu : 0x00FFFFFFu);
                EXPECT_EQ(v.u, 0.125f * float(i));
                EXPECT_EQ(v.v, point.v);
            }
        }
        // The newest point is opaque in the middle, the oldest clear.
        EXPECT_EQ(vertices[1].colour >> 24, 255u);
        EXPECT_EQ(vertices[3 * (n - 1) + 1].colour >> 24, 0u);
    }
}

class MoversTest : public LifeTest {
protected:
    void SetUp() override {
        LifeTest::SetUp();
        // Needs the session and the layers from the base SetUp, so it comes last.
        ASSERT_TRUE(city->Load(0));
    }
    // A model file of named empty clumps over the generated one.
    void WriteModels(const std::string& file, const std::vector<std::string>& clumps) {
        // Wraps each clump in a group of the same name. The file is read when the city loads, so
        // the caller has to load again after writing.
        std::vector<mkdata::SceneWriter> writers;
        for (const std::string& name : clumps) {
            writers.push_back(mkdata::GroupStart(name));
            writers.push_back(mkdata::BuiltClump([name] {
                return mkdata::BuildClump({name, {}, {}, {}});
            }));
            writers.push_back(mkdata::GroupEnd());
        }
        ASSERT_TRUE(mkdata::WriteSceneFile(DataPath(OnDisk(file)), writers));
    }
};

TEST_F(MoversTest, ThreeAirliners36TrainCarsAndOneBoatStartWhereTheyShould) {
    ASSERT_EQ(Life().Airliners().size(), 3u);
    // Thirds of the path, compared exactly.
    const float starts[] = {0.0f, 0.33333334f, 0.6666667f};
    for (size_t i = 0; i < 3; ++i) {
        const PathMover& a = Life().Airliners()[i];
        EXPECT_EQ(a.t, starts[i]);
        EXPECT_EQ(a.speed, 0.005f);
        ASSERT_NE(a.clump, nullptr);
        EXPECT_EQ(RpClump_GetWorld(a.clump), city->World());
    }
    ASSERT_EQ(Life().TrainCars().size(), 36u);
    // A train starts 0.2772 after the one before: its length of 0.0272 and a gap of 0.25. The last
    // one ends at 0.8316 + 0.0272 = 0.8588, so no start place needs wrapping.
    const float trains[] = {0.0f, 0.2772f, 0.5544f, 0.8316f};
    for (int train = 0; train < 4; ++train) {
        float t = trains[train];
        for (int car = 0; car < 9; ++car) {
            // The cars lie in one list, nine to a train: car 3 of train 2 is at 21.
            const PathMover& c = Life().TrainCars()[size_t(9 * train + car)];
            EXPECT_NEAR(c.t, t, 1e-5f) << train << " " << car;
            EXPECT_EQ(c.speed, 0.01f);
            EXPECT_EQ(c.path, Life().TrainLine());
            EXPECT_NE(c.clump, nullptr);
            // The step after cars 0 and 7 is the longer one: 2 x 0.0038 + 7 x 0.0028 = 0.0272.
            t += (car == 0 || car == 7) ? 0.0038f : 0.0028f;
        }
        // Each train is 0.0272 of the line long.
        EXPECT_NEAR(t - trains[train], 0.0272f, 1e-5f);
    }
    ASSERT_EQ(Life().Boats().size(), 1u);
    const Boat& boat = Life().Boats()[0];
    // Speed and sway are held to ranges instead of exact values.
    EXPECT_GE(boat.speed, 0.005f);
    EXPECT_LE(boat.speed, 0.01f);
    EXPECT_GE(boat.swayLimit, 10.0f);
    EXPECT_LE(boat.swayLimit, 50.0f);
    EXPECT_LE(std::fabs(boat.sway), boat.swayLimit);
    EXPECT_GE(std::fabs(boat.swayRate), 0.0f);
    EXPECT_LE(std::fabs(boat.swayRate), 5.0f);
    EXPECT_EQ(boat.wake.Count(), 0);
    EXPECT_NE(Life().WakeRaster(), nullptr);
}

TEST_F(MoversTest, LoadingTheSameCityAgainKeepsTheCountsAndTheWorldsClumps) {
    // Counted before the first reload. Two rounds would show clumps left behind by Unload as a
    // growing number.
    const int clumps = WorldClumps();
    for (int round = 0; round < 2; ++round) {
        city->Unload();
        ASSERT_TRUE(city->Load(0));
        EXPECT_EQ(Life().Airliners().size(), 3u);
        EXPECT_EQ(Life().TrainCars().size(), 36u);
        EXPECT_EQ(Life().Boats().size(), 1u);
        EXPECT_EQ(Life().BoatPaths().size(), 1u);
        EXPECT_EQ(WorldClumps(), clumps);
    }
}

TEST_F(MoversTest, AtTenTimesSpeedTheMoversGoTenTimesAsFarTheSunKeepsToTheGameClock) {
    city->Update(0.0f);
    // Both steps stay well inside the unit range, so the expected places need no wrap. The day
    // fraction must not move, because no game time passes in this test.
    for (const int setting : {0, 1}) {
        Session().SetSpeed(setting);
        const float factor = Session().GetSpeedFactor();
        SCOPED_TRACE(factor);
        const float airliner = Life().Airliners()[1].t;
        const float train = Life().TrainCars()[0].t;
        const float day = Life().Sun().DayFraction();
        city->Update(1.0f);
        EXPECT_NEAR(Life().Airliners()[1].t, airliner + 0.005f * factor, 1e-5f);
        EXPECT_NEAR(Life().TrainCars()[0].t, train + 0.01f * factor, 1e-5f);
        EXPECT_NEAR(Life().Sun().DayFraction(), day, 1e-6f);
    }
}

TEST_F(MoversTest, AMoversModelFrameFollowsItsPathWithTheMotionOfTheStep) {
    const PathMover& a = Life().Airliners()[0];
    // Puts the airliner on its path first, so that the motion checked below spans the second step
    // alone.
    city->Update(1.0f);
    const RwVec3 before = a.position;
    city->Update(2.0f);
    // Evaluates the path independently at the parameter the mover ended on. The motion is the
    // difference of the two positions, and the model's world matrix has to agree with the
    // position.
    RwVec3 expected{};
    RpCurve_Evaluate(a.path, RP_CURVE_LINEAR, a.t, &expected, nullptr);
    EXPECT_NEAR(a.position.x, expected.x, 1e-2f);
    EXPECT_NEAR(a.position.z, expected.z, 1e-2f);
    EXPECT_NEAR(a.motion.x, a.position.x - before.x, 1e-4f);
    const RwVec3 placed = RwXform_GetWorldMatrix(a.clump->xform)->pos;
    EXPECT_NEAR(placed.x, a.position.x, 1e-3f);
    EXPECT_NEAR(placed.y, a.position.y, 1e-3f);
}

TEST_F(MoversTest, TheSwayStaysWithinItsLimitAndTurnsThere) {
    const Boat& boat = Life().Boats()[0];
    // Half a unit below the limit at 1 unit a second, so a one second step would end half a unit
    // above it.
    SKCarTestSeam::SwayFirstBoat(Life(), boat.swayLimit - 0.5f, 1.0f);
    city->Update(1.0f);
    // The step would pass the limit: undone, and the direction reversed.
    EXPECT_EQ(boat.sway, boat.swayLimit - 0.5f);
    EXPECT_EQ(boat.swayRate, -1.0f);
    Session().SetSpeed(2);
    // The frame lengths run from 0.05 to 0.11 s, so the sway reaches its limit at varying
    // distances instead of repeating one pattern.
    for (int i = 0; i < 400; ++i) {
        city->Update(0.05f + 0.01f * float(i % 7));
        ASSERT_LE(std::fabs(boat.sway), boat.swayLimit) << i;
    }
}

TEST_F(MoversTest, AWakePointEveryTenthOfAScaledSecondAtMostTwenty) {
    const Boat& boat = Life().Boats()[0];
    Session().SetSpeed(1);
    // 0.011 s x 10: one point each frame, the first at once.
    for (int frame = 1; frame <= 25; ++frame) {
        city->Update(0.011f);
        ASSERT_EQ(boat.wake.Count(), std::min(frame, 20)) << frame;
    }
    // The newest point lies at the boat's place in the same frame, so it is taken after the boat
    // has moved.
    EXPECT_NEAR(boat.wake.At(0).position.x, boat.position.x, 1e-4f);
    Session().SetSpeed(0);
    // A copy, since index 0 would show a new point if one were pushed.
    const RwVec3 newest = boat.wake.At(0).position;
    city->Update(0.05f);
    EXPECT_EQ(boat.wake.At(0).position.x, newest.x);  // not yet due
}

TEST_F(MoversTest, AMissingClumpLeavesThatMoverWithoutAModel) {
    // The file is there but holds no clump under the airliner's name. The movers are still made,
    // unlike when the file itself is missing.
    WriteModels("Cities/Models/obj_city_plane.rws", {"glider"});
    std::vector<std::string> cars;
    for (int i = 0; i < 9; ++i)
        if (i != 4) cars.push_back("train0" + std::to_string(i));
    WriteModels("Cities/Models/obj_city_train.rws", cars);
    city->Unload();
    ASSERT_TRUE(city->Load(0));
    ASSERT_EQ(Life().Airliners().size(), 3u);
    for (const PathMover& a : Life().Airliners()) EXPECT_EQ(a.clump, nullptr);
    ASSERT_EQ(Life().TrainCars().size(), 36u);
    int modelled = 0;
    for (size_t i = 0; i < 36; ++i) {
        // Car 4 is missing from each of the four trains, at 4, 13, 22 and 31, which leaves 36 - 4
        // = 32 with a model.
        EXPECT_EQ(Life().TrainCars()[i].clump == nullptr, i % 9 == 4) << i;
        modelled += Life().TrainCars()[i].clump != nullptr;
    }
    EXPECT_EQ(modelled, 32);
    city->Update(1.0f);  // movers without models still move
    EXPECT_GT(Life().Airliners()[0].t, 0.0f);
}

TEST_F(MoversTest, AMissingPathOrModelFileLeavesThatKindEmpty) {
    struct Case {
        const char* spline;  // taken out of the city file, or null
        const char* file;    // hidden, or null
        size_t airliners, trainCars, boats;
    };
    // Each row takes away one thing, and the counts of the other two kinds have to stay at 3, 36
    // or 1.
    const Case cases[] = {
        {"Airliner Spline", nullptr, 0, 36, 1},
        {"Train Line Spline", nullptr, 3, 0, 1},
        // A boat needs the path of its own number.
        {"boatspline1", nullptr, 3, 36, 0},
        {nullptr, "Cities/Models/obj_city_plane.rws", 0, 36, 1},
        {nullptr, "Cities/Models/obj_city_train.rws", 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spline ? c.spline : c.file);
        // Hidden before the reload, which is when the model files are looked for.
        if (c.file) HideData(OnDisk(c.file));
        ReloadWithout(c.spline ? c.spline : "");
        EXPECT_EQ(Life().Airliners().size(), c.airliners);
        EXPECT_EQ(Life().TrainCars().size(), c.trainCars);
        EXPECT_EQ(Life().Boats().size(), c.boats);
        // The wake's raster is there only when there is a boat to use it.
        EXPECT_EQ(Life().WakeRaster() != nullptr, c.boats > 0);
        // A step with one kind empty has to run through as usual.
        city->Update(0.5f);
        // Unloaded and restored within the row, so that the losses do not add up from one row to
        // the next.
        city->Unload();
        ASSERT_TRUE(RestoreData());
    }
}

}  // namespace
}  // namespace life_test
