/*
 * Checks the intersection routines, from single primitives up to queries over a world. The first
 * tests call the triangle, sphere and clipping functions directly with tables of shapes and
 * expected results. WorldHitsTest then builds a world of two overlapping sectors, adds drawables
 * with bounding spheres, and gathers what RpWorld_ForAllDrawableHits reports for each kind of
 * primitive. Distances are mostly relative: a fraction of the line, or a share of the radii
 * involved.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "engine/world/drawable.h"
#include "engine/world/hit_tree.h"
#include "engine/world/intersect.h"
#include "engine/world/segment.h"
#include "engine/world/world.h"
#include "engine/world/world_hits.h"
#include "engine/world/world_membership.h"
#include "tests/engine/world/world_builder.h"
#include "tests/engine/world/world_test.h"

namespace {

// Room for rounding in computed floats. Values that should be passed through unchanged are
// compared exactly instead.
constexpr float kNear = 1e-5f;

// The unit right triangle in z = 0; its front faces +z.
const RwVec3 kA{0, 0, 0}, kB{1, 0, 0}, kC{0, 1, 0};

TEST(LineTriangleTest, HitsOnlyTheFrontWithinTheEdgeTolerance) {
    struct Case {
        const char* what;
        RwVec3 start;
        RwVec3 delta;
        bool hit;
    };
    // The segment is given as a start and the vector to its end. The hits go from z = 1 to z = -1
    // and cross the triangle's plane at t = 0.5. At the hypotenuse, where x + y = 1, an offset of
    // 4e-6 in both axes overshoots by 8e-6 and still counts, while 1e-4 overshoots by 2e-4 and
    // does not.
    const Case cases[] = {
        {"front", {0.25f, 0.25f, 1}, {0, 0, -2}, true},
        {"back", {0.25f, 0.25f, -1}, {0, 0, 2}, false},
        {"grazing the hypotenuse within 1e-5", {0.5f + 4e-6f, 0.5f + 4e-6f, 1}, {0, 0, -2}, true},
        {"beside the hypotenuse", {0.5f + 1e-4f, 0.5f + 1e-4f, 1}, {0, 0, -2}, false},
        {"grazing the corner", {-4e-6f, -4e-6f, 1}, {0, 0, -2}, true},
        {"ending short of the plane", {0.25f, 0.25f, 3}, {0, 0, -2}, false},
        {"starting behind the plane", {0.25f, 0.25f, -0.5f}, {0, 0, -2}, false},
        {"parallel", {0.25f, 0.25f, 1}, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // An impossible value for a hit, so a result that is never written fails the check for
        // 0.5.
        float t = -1.0f;
        EXPECT_EQ(RpHitTest_LineTriangle(&c.start, &c.delta, &kA, &kB, &kC, &t), c.hit ? 1 : 0)
            << c.what;
        if (c.hit) {
            EXPECT_NEAR(t, 0.5f, kNear) << c.what;
        }
    }
}

TEST(BoxTriangleTest, FindsVerticesEdgesAndPiercingInteriors) {
    const RwBounds3 box = test::Cube(0, 1);
    struct Case {
        const char* what;
        RwVec3 a, b, c;
        bool overlap;
    };
    // The cases go from cheap to hard. In the pierced ones, no vertex or edge touches the box, so
    // only a test of the triangle's interior finds the overlap, and swapping two corners must not
    // change it. In the last case the bounds of box and triangle overlap, but the long edge runs
    // along x + y = -3 while the box has x + y of 0 or more.
    const Case cases[] = {
        {"a vertex inside", {0.5f, 0.5f, 0.5f}, {5, 5, 5}, {5, 6, 5}, true},
        {"a vertex on a face", {1, 0.5f, 0.5f}, {5, 5, 5}, {5, 6, 5}, true},
        {"all beyond one face", {2, 0, 0}, {3, 1, 0}, {2, 5, 5}, false},
        {"an edge through the box", {-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, {-1, 5, 5}, true},
        {"the interior pierced by the diagonal",
         {-10, -10, 0.5f},
         {10, -10, 0.5f},
         {0, 10, 0.5f},
         true},
        {"the diagonal pierces the other way round",
         {-10, -10, 0.5f},
         {0, 10, 0.5f},
         {10, -10, 0.5f},
         true},
        {"beside a corner", {-5, 2, 0.5f}, {2, -5, 0.5f}, {-5, -5, 0.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RpHitTest_BoxTriangle(&box, &c.a, &c.b, &c.c), c.overlap ? 1 : 0) << c.what;
}

TEST(TriangleFrameTest, GivesBarycentricWeightsAndPlaneDistance) {
    const RwVec3 a{0, 0, 1}, b{2, 0, 1}, c{0, 2, 1};
    float frame[16];
    float area = 0.0f;
    ASSERT_EQ(RpHitTest_TriangleFrame(frame, &area, &a, &b, &c), 1);
    // The legs are 2 long, so the triangle covers 2 square units; the value returned for it is 4.
    // Code that uses it should not take it for the plain surface.
    EXPECT_NEAR(area, 4.0f, kNear);
    // Multiplies the point as a row vector by the 4x4 frame, with the offset in the last row. The
    // four results are the weights of a, b and c, then the signed distance from the plane.
    auto apply = [&](RwVec3 p) {
        std::vector<float> out(4);
        for (int col = 0; col < 4; ++col)
            out[col] =
                p.x * frame[col] + p.y * frame[4 + col] + p.z * frame[8 + col] + frame[12 + col];
        return out;
    };
    // For (0.5, 0.5, 3) the weights of b and c are 0.5 / 2 = 0.25 each, a gets the remaining 0.5,
    // and the plane at z = 1 is 2 away. For (2, 2, 0) the weight of a is -1, which marks a point
    // outside the triangle, and the distance is negative below the plane.
    const std::pair<RwVec3, std::vector<float>> points[] = {
        {a, {1, 0, 0, 0}},           {b, {0, 1, 0, 0}},
        {c, {0, 0, 1, 0}},           {{0.5f, 0.5f, 3}, {0.5f, 0.25f, 0.25f, 2}},
        {{2, 2, 0}, {-1, 1, 1, -1}},
    };
    for (const auto& [p, expected] : points) {
        const std::vector<float> got = apply(p);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], kNear) << i;
    }

    // Collinear corners.
    const RwVec3 o{0, 0, 0}, d{1, 1, 1}, e{2, 2, 2};
    // A marker that must be gone afterwards: on failure the frame is cleared, not left with old
    // values.
    frame[5] = 7.0f;
    EXPECT_EQ(RpHitTest_TriangleFrame(frame, &area, &o, &d, &e), 0);
    EXPECT_EQ(area, 0.0f);
    EXPECT_EQ(frame[5], 0.0f);
}

TEST(SegmentTest, SphereHitIsNotLimitedByTheEnd) {
    const RwLine line{{0, 0, 0}, {2, 0, 0}};
    struct Case {
        const char* what;
        RwSphere sphere;
        bool hit;
        float parameter;
    };
    // The parameter is where the sphere's centre projects onto the line, not where the surface is
    // entered, in units of the segment's length of 2. A centre at x = 10 gives 5, and one at x =
    // -0.5 gives -0.25, still a hit because the start lies inside the sphere.
    const Case cases[] = {
        {"across the segment", {{1, 0.5f, 0}, 1}, true, 0.5f},
        {"beyond the end: the ray goes on", {{10, 0.5f, 0}, 1}, true, 5.0f},
        {"around the start", {{-0.5f, 0, 0}, 1}, true, -0.25f},
        {"behind the start", {{-5, 0, 0}, 1}, false, 0},
        {"beside the ray", {{1, 3, 0}, 1}, false, 0},
    };
    for (const Case& c : cases) {
        float t = 99.0f;
        EXPECT_EQ(RwSegment_IntersectSphere(&line, &c.sphere, &t), c.hit ? 1 : 0) << c.what;
        if (c.hit) {
            EXPECT_NEAR(t, c.parameter, kNear) << c.what;
        }
    }
}

TEST(SegmentTest, ClipsToPlanesAndBoxes) {
    const RwPlane floor{{0, 1, 0}, 1};  // in front: y >= 1
    // The line is a copy, so each call starts fresh. make_pair takes it by reference and copies it
    // only once the clip has run, so the pair holds the clipped ends.
    auto clip = [&](RwLine line) {
        return std::make_pair(RwSegment_ClipToPlane(&line, &floor) != nullptr, line);
    };
    auto [kept, line] = clip({{0, 2, 0}, {4, 3, 0}});
    EXPECT_TRUE(kept);
    EXPECT_EQ(line.start.y, 2.0f);
    EXPECT_EQ(line.end.x, 4.0f);
    // y runs from -1 to 3 and meets the plane at y = 1 halfway, so the start moves to x = 2. The
    // next case crosses the other way and moves the end instead.
    std::tie(kept, line) = clip({{0, -1, 0}, {4, 3, 0}});
    EXPECT_TRUE(kept);
    EXPECT_NEAR(line.start.x, 2.0f, kNear);
    EXPECT_NEAR(line.start.y, 1.0f, kNear);
    std::tie(kept, line) = clip({{0, 3, 0}, {4, -1, 0}});
    EXPECT_TRUE(kept);
    EXPECT_NEAR(line.end.x, 2.0f, kNear);
    EXPECT_EQ(line.start.y, 3.0f);
    std::tie(kept, line) = clip({{0, 0, 0}, {4, -1, 0}});
    EXPECT_FALSE(kept);

    const RwBounds3 box = test::Cube(0, 1);
    // The ends are moved in place and the same pointer comes back. Null means that nothing of the
    // line is inside, as for the line at y = 2 below.
    RwLine through{{-1, 0.5f, 0.5f}, {3, 0.5f, 0.5f}};
    ASSERT_EQ(RwSegment_ClipToBox(&through, &box), &through);
    EXPECT_NEAR(through.start.x, 0.0f, kNear);
    EXPECT_NEAR(through.end.x, 1.0f, kNear);
    RwLine beside{{-1, 2, 0.5f}, {3, 2, 0.5f}};
    EXPECT_EQ(RwSegment_ClipToBox(&beside, &box), nullptr);
}

// The world fixture is needed here only for TakeFault.
class NullSegmentTest : public test::WorldTest {};

TEST_F(NullSegmentTest, NullArgumentsRaiseTheirFault) {
    RwLine line{};
    const RwPlane plane{{0, 1, 0}, 0};
    EXPECT_EQ(RwSegment_ClipToPlane(nullptr, &plane), nullptr);
    EXPECT_EQ(TakeFault().code, 0x80000016u);
    EXPECT_EQ(RwSegment_ClipToBox(&line, nullptr), nullptr);
    EXPECT_EQ(TakeFault().code, 0x80000016u);
}

// A world split at x = 0 (each side reaching 1 beyond it) with drawables
// hung in it.
class WorldHitsTest : public test::WorldTest {
protected:
    void AttachExtra() override { ASSERT_TRUE(RpHitTree_AttachPlugin()); }
    void SetUp() override {
        test::WorldTest::SetUp();
        const RwBounds3 box = test::Cube(-10, 10);
        world = RpWorld_Create(&box);
        ASSERT_NE(world, nullptr);
        // The low-x sector reaches up to x = 1 and the high-x sector down to x = -1. A drawable
        // near the middle can therefore belong to both.
        test::SplitSector(world, RpSectorNode_Sector(world->root), RP_SPLIT_X, 0.0f, 1.0f, -1.0f);
    }
    // Drawables leave the world before they are destroyed, and the world goes last, so it is not
    // left holding a destroyed drawable.
    void TearDown() override {
        for (RpDrawable* d : drawables) {
            RpWorld_RemoveDrawable(world, d);
            test::DestroyDrawable(d);
        }
        RpWorld_Destroy(world);
        test::WorldTest::TearDown();
    }

    RpDrawable* Add(RwVec3 position, float radius) {
        RpDrawable* d = test::MakeDrawable(position, radius);
        RpWorld_AddDrawable(world, d);
        drawables.push_back(d);
        return d;
    }

    struct Hit {
        RpDrawable* drawable;
        float distance;
    };

    // The callback captures nothing, so its state travels through the data pointer. With stopAfter
    // at 0 the query runs to its end, because the count is at least 1 when it is compared.
    std::vector<Hit> Query(RpHitPrimitive primitive, int stopAfter = 0) {
        struct Log {
            std::vector<Hit> hits;
            int stopAfter;
        } log{{}, stopAfter};
        RpWorld_ForAllDrawableHits(
            world, &primitive,
            [](RpHitPrimitive*, RpWorldSector*, RpDrawable* d, float distance,
               void* data) -> RpDrawable* {
                auto* l = static_cast<Log*>(data);
                l->hits.push_back(Hit{d, distance});
                return int(l->hits.size()) == l->stopAfter ? nullptr : d;
            },
            &log);
        return log.hits;
    }

    static RpHitPrimitive Line(RwVec3 start, RwVec3 end) {
        RpHitPrimitive p{};
        p.data.line = RwLine{start, end};
        p.kind = RP_HIT_LINE;
        return p;
    }

    RpWorld* world = nullptr;
    std::vector<RpDrawable*> drawables;
};

TEST_F(WorldHitsTest, LineReportsEachDrawableOnceAcrossSectors) {
    RpDrawable* middle = Add({0, 0, 0}, 1.5f);  // tied to both sectors
    RpDrawable* ahead = Add({3, 0, 0}, 0.5f);
    Add({0, 5, 0}, 1.0f);  // off the line
    RpDrawable* hidden = Add({-3, 0, 0}, 0.5f);
    // This sphere lies right on the line, so only the cleared flag keeps it out of the results.
    hidden->object.flags &= ~RP_DRAWABLE_COLLIDE;

    const std::vector<Hit> hits = Query(Line({-5, 0, 0}, {5, 0, 0}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].drawable, middle);
    // The line is 10 long and starts at x = -5, so the centre at x = 0 gives 5 / 10 and the one at
    // x = 3 gives 8 / 10.
    EXPECT_NEAR(hits[0].distance, 0.5f, kNear);
    EXPECT_EQ(hits[1].drawable, ahead);
    EXPECT_NEAR(hits[1].distance, 0.8f, kNear);

    EXPECT_EQ(Query(Line({-5, 0, 0}, {5, 0, 0}), 1).size(), 1u) << "a null answer ends the query";
    // A sphere past the end counts only when the end is inside it.
    EXPECT_EQ(Query(Line({-5, 0, 0}, {2, 0, 0})).size(), 1u);
    // The second sphere covers x from 2.5 to 3.5. A line ending at x = 2 stops short of it, while
    // one ending at 2.6 stops inside, although the centre still lies beyond the end.
    EXPECT_EQ(Query(Line({-5, 0, 0}, {2.6f, 0, 0})).size(), 2u);
}

TEST_F(WorldHitsTest, SphereBoxPointAndDrawableQueries) {
    RpDrawable* middle = Add({0, 0, 0}, 1.0f);
    RpDrawable* nearby = Add({1.5f, 0, 0}, 1.0f);
    RpDrawable* distant = Add({-6, 0, 0}, 1.0f);

    RpHitPrimitive self{};
    self.data.drawable = middle;
    self.kind = RP_HIT_DRAWABLE;
    const std::vector<Hit> touching = Query(self);
    ASSERT_EQ(touching.size(), 1u) << "never itself";
    EXPECT_EQ(touching[0].drawable, nearby);
    // The centres are 1.5 apart and the radii add up to 2, so the distance is 1.5 / 2. A value of
    // 1 would mean that the spheres just touch.
    EXPECT_NEAR(touching[0].distance, 0.75f, kNear);

    RpHitPrimitive point{};
    point.data.point = RwVec3{-6.5f, 0, 0};
    point.kind = RP_HIT_POINT;
    const std::vector<Hit> atPoint = Query(point);
    ASSERT_EQ(atPoint.size(), 1u);
    EXPECT_EQ(atPoint[0].drawable, distant);
    // The point is 0.5 from the centre of a sphere with radius 1.
    EXPECT_NEAR(atPoint[0].distance, 0.5f, kNear);

    RpHitPrimitive box{};
    // Starts at x = 2.2, inside the reach of the sphere around x = 1.5, which ends at 2.5, but
    // beyond the middle one, which ends at 1. Here the reported distance is 0.
    box.data.box = test::Box({2.2f, -1, -1}, {4, 1, 1});
    box.kind = RP_HIT_BOX;
    const std::vector<Hit> inBox = Query(box);
    ASSERT_EQ(inBox.size(), 1u);
    EXPECT_EQ(inBox[0].drawable, nearby);
    EXPECT_EQ(inBox[0].distance, 0.0f);

    RpHitPrimitive sphere{};
    // Large enough to enclose all three drawables, including those in different sectors.
    sphere.data.sphere = RwSphere{{0, 0, 0}, 20};
    sphere.kind = RP_HIT_SPHERE;
    EXPECT_EQ(Query(sphere).size(), 3u);
}

}  // namespace
