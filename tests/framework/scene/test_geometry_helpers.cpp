/*
 * Checks the helpers that clip, intersect and measure boxes, planes, triangles and 2D segments,
 * using shapes simple enough to work out by hand. The fixture starts the engine before each test
 * and stops it afterwards, because the helpers rely on its vector maths. Tests look at the
 * returned answer first and compare output points only where a hit is reported. Computed values
 * are compared within a small tolerance.
 */
#include "framework/scene/geometry_helpers.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_driver.h"
#include "tests/support/vector_expect.h"

namespace {

// The vector maths (normalising, lengths) is the engine's.
class GeometryHelpers : public ::testing::Test {
protected:
    // If the engine does not start, the fatal check makes gtest skip the test body, though
    // TearDown still runs.
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override { test::StopEngine(); }
};

using test::ExpectVec;

const RwBounds3 kUnitBox{{1, 1, 1}, {-1, -1, -1}};

TEST_F(GeometryHelpers, SegmentBoxClip) {
    RwVec3 entry, exit;
    const RwVec3 centre{0, 0, 0}, alongX{1, 0, 0};
    ASSERT_TRUE(SegmentBoxClip(&kUnitBox, &centre, &alongX, &entry, &exit));
    ExpectVec(entry, -1, 0, 0, 1e-5f);  // behind the origin
    ExpectVec(exit, 1, 0, 0, 1e-5f);
    // The first start keeps y at 5, outside -1 to 1, however far it moves along x. From the second
    // the box lies between -6 and -4 along the direction, so both crossings are behind it.
    const RwVec3 above{0, 5, 0}, beyond{5, 0, 0};
    EXPECT_FALSE(
        SegmentBoxClip(&kUnitBox, &above, &alongX, &entry, &exit));  // parallel outside the slab
    EXPECT_FALSE(
        SegmentBoxClip(&kUnitBox, &beyond, &alongX, &entry, &exit));  // the box wholly behind
}

TEST_F(GeometryHelpers, RayBoxIntersect) {
    struct Case {
        RwVec3 origin, direction;
        int32_t answer;
        RwVec3 point;
    };
    const Case cases[] = {
        {{0.5f, 0, 0}, {1, 0, 0}, -1, {0.5f, 0, 0}},  // inside: the origin
        {{-3, 0.5f, 0}, {1, 0, 0}, 1, {-1, 0.5f, 0}},
        {{-3, -3, 0}, {1, 1, 0}, 1, {-1, -1, 0}},  // onto the edge
        {{-3, 0, 0}, {-1, 0, 0}, 0, {}},           // pointing away
        {{-3, 2, 0}, {1, 0, 0}, 0, {}},            // passing above
    };
    for (const Case& c : cases) {
        RwVec3 point{};
        EXPECT_EQ(RayBoxIntersect(&c.origin, &c.direction, &kUnitBox, &point), c.answer)
            << c.origin.x << c.origin.y;
        // On a miss there is no point to compare.
        if (c.answer != 0) ExpectVec(point, c.point.x, c.point.y, c.point.z, 1e-5f);
    }
    const RwVec3 origin{-3, 0, 0}, direction{1, 0, 0};
    // The point is optional for a caller who only wants the answer.
    EXPECT_EQ(RayBoxIntersect(&origin, &direction, &kUnitBox, nullptr), 1);
}

TEST_F(GeometryHelpers, TriangleBoxOverlap) {
    struct Case {
        RwVec3 p0, p1, p2;
        bool overlaps;
    };
    // The third triangle's long edge lies on x + y = 2.5 while the box reaches only 2, although
    // their x and y ranges overlap. The fourth lies on x + y + z = 3.1, just past the corner's 3.
    const Case cases[] = {
        {{-2, 0, 0}, {2, 0.1f, 0}, {0, 2, 0.1f}, true},   // through the middle
        {{-50, -50, 0}, {50, -50, 0}, {0, 50, 0}, true},  // around the box in its plane
        {{2.4f, 0.1f, 0},
         {0.1f, 2.4f, 0},
         {2.4f, 2.4f, 0},
         false},                                                  // apart only across an edge axis
        {{5.1f, -1, -1}, {-1, 5.1f, -1}, {-1, -1, 5.1f}, false},  // past the corner, on the plane
        {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}, false},                 // above: a box axis
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriangleBoxOverlap(&kUnitBox, &c.p0, &c.p1, &c.p2), c.overlaps) << c.p0.x;
}

TEST_F(GeometryHelpers, Planes) {
    ScenePlane ground;
    // The order of the points sets the normal: (b - a) x (c - a) points up. The plane is y - 2 =
    // 0, hence a distance of -2.
    const RwVec3 a{0, 2, 0}, b{0, 2, 1}, c{1, 2, 0};
    PlaneFromPoints(&ground, &a, &b, &c);
    EXPECT_NEAR(ground.y, 1.0f, 1e-6f);
    EXPECT_NEAR(ground.distance, -2.0f, 1e-6f);

    RwVec3 point;
    const RwVec3 origin{1, 5, 1}, down{0, -1, 0}, up{0, 1, 0}, level{1, 0, 0};
    ASSERT_TRUE(LinePlaneIntersect(&point, &origin, &down, &ground, false));
    ExpectVec(point, 1, 2, 1, 1e-5f);
    EXPECT_FALSE(LinePlaneIntersect(&point, &origin, &up, &ground, false));
    // The last argument accepts hits behind the origin, here three units back along the upward
    // direction. A parallel line fails even with it set.
    ASSERT_TRUE(LinePlaneIntersect(&point, &origin, &up, &ground, true));  // behind the origin
    ExpectVec(point, 1, 2, 1, 1e-5f);
    EXPECT_FALSE(LinePlaneIntersect(&point, &origin, &level, &ground, true));

    // These are end points, not directions. The first stops at y 2.5, half a unit above the plane.
    const RwVec3 low{1, 2.5f, 1}, through{1, 0, 1};
    EXPECT_FALSE(SegmentPlaneIntersect(&point, &origin, &low, &ground));  // stops short
    ASSERT_TRUE(SegmentPlaneIntersect(&point, &origin, &through, &ground));
    ExpectVec(point, 1, 2, 1, 1e-5f);
}

TEST_F(GeometryHelpers, PointDistances2D) {
    const RwVec2 a{0, 0}, b{4, 0};
    EXPECT_FLOAT_EQ(PointLineDistance2D(2, 3, &a, &b), 3.0f);
    EXPECT_FLOAT_EQ(PointLineDistance2D(-3, 4, &a, &b), 4.0f);
    // The nearest point of the endless line is 4 away, but the segment ends at A, 3 across and 4
    // up, giving 5.
    EXPECT_FLOAT_EQ(PointSegmentDistance2D(-3, 4, &a, &b), 5.0f);  // to A
    EXPECT_FLOAT_EQ(PointSegmentDistance2D(7, 4, &a, &b), 5.0f);   // to B
    EXPECT_FLOAT_EQ(PointSegmentDistance2D(2, -3, &a, &b), 3.0f);
}

TEST_F(GeometryHelpers, LineTriangleBarycentricIsOneSided) {
    const RwVec3 p0{0, 0, 0}, p1{4, 0, 0},
        p2{0, 0, 4};  // (P1 - P0) x (P2 - P0) points down: lines running down hit
    const RwVec3 above{1, 3, 2}, below{1, -3, 2};
    float t = 0, u = 0, v = 0;
    EXPECT_FALSE(LineTriangleBarycentric(&below, &above, &p0, &p1, &p2, &t, &u, &v));
    ASSERT_TRUE(LineTriangleBarycentric(&above, &below, &p0, &p1, &p2, &t, &u, &v));
    // The hit is at (1, 0, 2), three units from the start of a six-unit line, so t is a distance
    // and not a fraction.
    EXPECT_NEAR(t, 3.0f, 1e-5f);
    EXPECT_NEAR(u, 0.5f, 1e-5f);   // weight of P2
    EXPECT_NEAR(v, 0.25f, 1e-5f);  // weight of P1
}

}  // namespace
